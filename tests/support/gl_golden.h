// A displayless OpenGL device (EGL over Mesa's llvmpipe) for golden-image suites: one context and
// device per suite, put back to a known drawing state before each test. Programs that use it are
// declared with runner_gl_test (tests/CMakeLists.txt), which names the golden folder (GOLDEN_DIR)
// and adds the sanitizer suppressions the driver needs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "tests/support/golden_image.h"

namespace test_support {

// Size: the square frame's side in pixels. Base: the fixture the suite builds on (a world of
// instances, say); its SetUp runs first and its TearDown last.
template <int Size, class Base = ::testing::Test>
class GLGolden : public Base {
protected:
    static constexpr int kSize = Size;

    static void SetUpTestSuite() {
        context_ = new EGLHeadlessContext;
        if (!context_->Create()) return;
        device_ = GLDevice::Create(kSize, kSize).release();
    }
    static void TearDownTestSuite() {
        delete device_;
        device_ = nullptr;
        // The context stays current to the end of the process, with its driver loaded, so that
        // what the driver keeps is still named by its library when the leak checker looks.
    }

    // A suite that adds its own set-up calls this first and returns when the test is skipped.
    void SetUp() override {
        Base::SetUp();
        if (!device_) GTEST_SKIP() << "no OpenGL 3.3 core context through EGL on this machine";
        Graphics_SetDevice(device_);
        GR_NewDeviceGeneration();
        StateManager::Reset();
        MatrixStore_Reset();
        View2D_Reset();
        VertexBuilder_Reset();
        GR_RenderTargets_Reset();
        RenderStateManager::Reset();
        RenderStateManager::SetDefaults(false);  // point sampling: texels land exactly
        GR_CreateWhiteTexture();
        Graphics_SetBackBufferSize(kSize, kSize);
        Graphics_SetScreenSize(kSize, kSize);
        GR_SetRenderTarget(0, nullptr);
        Draw_Clear(0x202020);
    }
    // A suite that adds its own tear-down undoes its state first, then calls this.
    void TearDown() override {
        if (device_) {
            VertexBuilder_Reset();
            Texture_DeleteAll();
            GR_Texture_DeleteAllRecords();
            Graphics_SetDevice(nullptr);
        }
        Base::TearDown();
    }

    static std::vector<uint8_t> Read() {
        VertexBuilder_Flush();
        std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
        EXPECT_TRUE(device_->ReadPixels(0, 0, kSize, kSize, pixels.data()));
        return pixels;
    }
    static const uint8_t* Pixel(const std::vector<uint8_t>& pixels, int x, int y) {
        return &pixels[size_t(y * kSize + x) * 4];
    }
    // tolerance: the largest difference allowed in any channel.
    static void ExpectGolden(const std::string& name, const std::vector<uint8_t>& pixels, int tolerance) {
        ExpectGoldenImage(GOLDEN_DIR, name, pixels, kSize, tolerance);
    }

    // A 16 x 16 page in quadrants: red, green, blue, and white with alpha 128; through the path
    // the data file's "TXTR" reader takes. The PNG bytes live in the fixture.
    int32_t MakeQuadrantPage() {
        std::vector<uint8_t> rgba(16 * 16 * 4);
        const uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int quadrant = (y >= 8) * 2 + (x >= 8);
                std::copy(colours[quadrant], colours[quadrant] + 4, &rgba[size_t(y * 16 + x) * 4]);
            }
        return PageFromPixels(rgba, 16, 16);
    }
    // A texture page made from RGBA pixels through the PNG path of the "TXTR" reader.
    int32_t PageFromPixels(const std::vector<uint8_t>& rgba, int width, int height) {
        uint8_t* png = nullptr;
        uint32_t length = 0;
        EXPECT_TRUE(PNG_Encode(rgba.data(), width, height, &png, &length));
        pngBytes_.emplace_back(png, png + length);
        std::free(png);
        const std::vector<uint8_t>& bytes = pngBytes_.back();
        TextureEntry entry{0, 0, 0, bytes.data(), uint32_t(bytes.size()), int16_t(width), int16_t(height), 0};
        return Texture_CreateFromChunkEntry(entry);
    }

    static inline EGLHeadlessContext* context_ = nullptr;
    static inline GLDevice* device_ = nullptr;

private:
    std::vector<std::vector<uint8_t>> pngBytes_;
};

}  // namespace test_support
