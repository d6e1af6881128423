// Drawing on OpenGL through EGL with no display (Mesa's llvmpipe), compared with small golden
// PNGs in tests/graphics/golden. RUNNER_UPDATE_GOLDEN=1 writes them instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runner/datafile/texture_page_chunks.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/device_frame.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/vertex_format.h"
#include "runner/graphics/view_2d.h"
#include "tests/graphics/shader_blob.h"
#include "tests/support/gl_golden.h"

namespace {

class GLGoldenTest : public test_support::GLGolden<64> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        page_ = MakeQuadrantPage();
    }

    int32_t page_ = -1;
};

TEST_F(GLGoldenTest, TexturedQuadsFromAPageLandTopLeftFirst) {
    // Blending off: the white quadrant's alpha is written as it is.
    RenderStateManager::SetRenderState(12, 0);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1));
    TexturePageEntry quarter{8, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page_)};  // the green quadrant
    ASSERT_TRUE(TPE_DrawExt(&quarter, 0, 0, 24, 2, 2, 3, 0, 0xFFFFFF, 1));
    ASSERT_TRUE(Texture_DrawExt(page_, 8, 8, 48, 48, 1, 1, 3.1415927f / 2, 0xFFFFFF, 1));
    const auto pixels = Read();
    // Exact: point sampling at texel centres and no blending leave nothing to round.
    const uint8_t* red = Pixel(pixels, 3, 3);
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    const uint8_t* green = Pixel(pixels, 30, 20);
    EXPECT_EQ(green[1], 255);
    const uint8_t* blue = Pixel(pixels, 4, 15);
    EXPECT_EQ(blue[2], 255);
    // Turned a quarter counter-clockwise about its centre: the red quadrant is now bottom-left.
    const uint8_t* turned = Pixel(pixels, 43, 52);
    EXPECT_EQ(turned[0], 255);
    EXPECT_EQ(turned[2], 0);
    ExpectGolden("textured_quads", pixels, 0);
}

TEST_F(GLGoldenTest, ColouredAndBlendedQuads) {
    Draw_Clear(0x0000FF);  // red
    RenderStateManager::SetBlendMode(0);
    // Tinted green over red, half transparent; then additive.
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 0, 0, 2, 2, 0, 0x00FF00, 0.5f));
    RenderStateManager::SetBlendMode(1);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 32, 32, 2, 2, 0, 0xFFFFFF, 1));
    const auto pixels = Read();
    const uint8_t* mixed = Pixel(pixels, 4, 4);  // red texel tinted green: black at alpha 0.5 over red
    EXPECT_NEAR(mixed[0], 128, 1);
    EXPECT_EQ(mixed[1], 0);
    const uint8_t* added = Pixel(pixels, 50, 36);  // green added to red
    EXPECT_EQ(added[0], 255);
    EXPECT_EQ(added[1], 255);
    // One step of tolerance: the blend unit's rounding of a half may differ between Mesa versions.
    ExpectGolden("blended_quads", pixels, 1);
}

TEST_F(GLGoldenTest, APartialClearChangesOnlyTheViewport) {
    Graphics_SetViewport(8, 16, 20, 10);
    Draw_Clear(0xFF0000);  // blue
    Graphics_SetViewport(0, 0, kSize, kSize);
    const auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, 8, 16)[2], 255);
    EXPECT_EQ(Pixel(pixels, 27, 25)[2], 255);
    EXPECT_EQ(Pixel(pixels, 28, 25)[2], 0x20);
    EXPECT_EQ(Pixel(pixels, 8, 15)[2], 0x20);
}

TEST_F(GLGoldenTest, AUserFormatDrawsThroughTheColourPair) {
    VertexFormat_Begin();
    VertexFormat_Add(2, 1);  // position, two floats
    VertexFormat_Add(5, 2);  // colour
    const uint32_t id = VertexFormat_End();
    struct Vertex {
        float x, y;
        uint32_t colour;
    };
    auto* v = static_cast<Vertex*>(VertexBuilder_AllocVerts(kPrimTriangleStrip, nullptr, int32_t(id), 4));
    const float corners[4][2] = {{10, 10}, {30, 10}, {10, 20}, {30, 20}};
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 0xFF00FF00u};
    const auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, 20, 15)[1], 255);
    EXPECT_EQ(Pixel(pixels, 20, 15)[0], 0);
    EXPECT_EQ(Pixel(pixels, 20, 25)[1], 0x20);
    VertexFormat_DeleteAll();
}

TEST_F(GLGoldenTest, AUserProgramDrawsTheBatchWithItsUniformsAndTheBuiltinsAfterIt) {
    // Positions arrive in clip space, y up to the top as everywhere else in drawing.
    ShaderBlob vertex, pixel;
    vertex.buffers = {{"VSConstants", 0, 16}};
    vertex.vars = {{"tint", 0, 0, 16, 3, 4, 1, 0}};
    vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}};
    vertex.code =
        "#version 330 core\nlayout(std140) uniform VSConstants { vec4 tint; };\n"
        "layout(location = 0) in vec2 inPos;\nlayout(location = 1) in vec4 inColour;\nout vec4 colour;\n"
        "void main() { colour = inColour * tint; gl_Position = vec4(inPos, 0.5, 1.0); }\n";
    pixel.code = "#version 330 core\nin vec4 colour;\nout vec4 result;\nvoid main() { result = colour; }\n";
    const std::vector<uint8_t> vs = vertex.Build(), ps = pixel.Build();
    ShaderRecord record;
    record.name = "shd_tint";
    record.vertexBlob = vs.data();
    record.vertexBlobSize = vs.size();
    record.pixelBlob = ps.data();
    record.pixelBlobSize = ps.size();
    ASSERT_TRUE(Shader_Compile(record)) << record.error;
    Shader_SetCurrent(&record);
    const int32_t tint = Shader_GetUniform(&record, "tint");
    const double half[4] = {0, 1, 0, 1};  // green only
    ASSERT_TRUE(Shader_SetUniformFloats(tint, 4, half));
    RenderStateManager::SetRenderState(12, 0);

    VertexFormat_Begin();
    VertexFormat_Add(2, 1);
    VertexFormat_Add(5, 2);
    const uint32_t format = VertexFormat_End();
    struct Vertex {
        float x, y;
        uint32_t colour;
    };
    // The top-left quarter of the target.
    auto* v = static_cast<Vertex*>(VertexBuilder_AllocVerts(kPrimTriangleStrip, nullptr, int32_t(format), 4));
    const float corners[4][2] = {{-1, 1}, {0, 1}, {-1, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 0xFFFFFFFFu};
    VertexBuilder_Flush();

    // Then the built-in pair again, for a quad in pixels at the bottom right.
    Shader_SetCurrent(nullptr);
    auto* c = static_cast<VertexColour*>(VertexBuilder_AllocVerts(kPrimTriangleStrip, nullptr, kFormatColour, 4));
    const float box[4][2] = {{40, 40}, {60, 40}, {40, 60}, {60, 60}};
    for (int i = 0; i < 4; ++i) c[i] = {box[i][0], box[i][1], 0, 0xFF0000FFu};
    const auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, 10, 10)[0], 0);
    EXPECT_EQ(Pixel(pixels, 10, 10)[1], 255);
    EXPECT_EQ(Pixel(pixels, 50, 10)[1], 0x20);  // outside the program's quad
    EXPECT_EQ(Pixel(pixels, 50, 50)[0], 255);
    EXPECT_EQ(Pixel(pixels, 50, 50)[1], 0);
    Shader_DeleteAll();
    VertexFormat_DeleteAll();
}

TEST_F(GLGoldenTest, TheCompositeShowsTheFrameTopUpOnTheWindow) {
    // A render target stands in for the window's framebuffer, whose first row is its bottom.
    GPUTexture* window = device_->CreateTexture(32, 32, 1, true, false);
    ASSERT_NE(window, nullptr);
    device_->SetWindowPresent([](void*) {}, nullptr, 32, 32, GLDevice::TargetFramebuffer(window));
    RenderStateManager::SetRenderState(12, 0);
    auto* c = static_cast<VertexColour*>(VertexBuilder_AllocVerts(kPrimTriangleStrip, nullptr, kFormatColour, 4));
    const float top[4][2] = {{0, 0}, {64, 0}, {0, 32}, {64, 32}};
    for (int i = 0; i < 4; ++i) c[i] = {top[i][0], top[i][1], 0, 0xFF0000FFu};
    VertexBuilder_Flush();
    GR_D3D_CompositeFrame();
    device_->Present();
    device_->SetRenderTarget(window);
    std::vector<uint8_t> shown(32 * 32 * 4);
    ASSERT_TRUE(device_->ReadPixels(0, 0, 32, 32, shown.data()));
    GR_ApplyRenderTargets();
    EXPECT_EQ(shown[(28 * 32 + 16) * 4], 255);    // near the window's top: red
    EXPECT_EQ(shown[(4 * 32 + 16) * 4], 0x20);    // near its bottom: the clear colour
    // Drawing goes on into the frame afterwards.
    const auto frame = Read();
    EXPECT_EQ(Pixel(frame, 10, 10)[0], 255);
    device_->SetWindowPresent(nullptr, nullptr, 0, 0);
    device_->ReleaseTexture(window);
}

TEST_F(GLGoldenTest, ARebuiltDeviceDrawsTheSamePicture) {
    RenderStateManager::SetRenderState(12, 0);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1));
    const auto before = Read();
    ASSERT_TRUE(GR_D3D_RecreateDeviceObjects(
        [](void*) -> GraphicsDevice* {
            delete device_;
            device_ = GLDevice::Create(kSize, kSize).release();
            return device_;
        },
        nullptr));
    ASSERT_NE(device_, nullptr);
    Draw_Clear(0x202020);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1));
    const auto after = Read();
    EXPECT_EQ(after, before);
    EXPECT_EQ(Pixel(after, 3, 3)[0], 255);
}

TEST_F(GLGoldenTest, ALostContextIsReplacedAndTexturesComeBackFromTheirPixels) {
    RenderStateManager::SetRenderState(12, 0);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1));
    const auto before = Read();
    // The context goes first, everything made on it with it: the release and the old device's
    // end that follow talk to no context at all.
    context_->Destroy();
    ASSERT_TRUE(GR_D3D_RecreateDeviceObjects(
        [](void*) -> GraphicsDevice* {
            delete device_;
            device_ = nullptr;
            if (!context_->Create()) return nullptr;
            device_ = GLDevice::Create(kSize, kSize).release();
            return device_;
        },
        nullptr));
    ASSERT_NE(device_, nullptr);
    Draw_Clear(0x202020);
    ASSERT_TRUE(Texture_DrawExt(page_, 0, 0, 2, 2, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_EQ(Read(), before);
}

}  // namespace

TEST_F(GLGoldenTest, UserProgramsCompileOrNameTheStageThatFailed) {
    const std::string vertex =
        "#version 330 core\nlayout(std140) uniform VSConstants { vec4 tint; };\nin vec3 in_Position;\n"
        "out vec4 colour;\nvoid main() { colour = tint; gl_Position = vec4(in_Position, 1.0); }\n";
    const std::string pixel = "#version 330 core\nin vec4 colour;\nout vec4 result;\nvoid main() { result = colour; }\n";
    const std::string broken = "#version 330 core\nvoid main() { this is not a program }\n";
    // Each stage compiles alone; the pair disagrees on the type of the value passed between them.
    // (Linking a vertex text as the pixel stage instead crashes this Mesa driver inside its linker.)
    const std::string mismatched =
        "#version 330 core\nin vec2 colour;\nout vec4 result;\nvoid main() { result = vec4(colour, 0.0, 1.0); }\n";
    const GraphicsDevice::ProgramBlock blocks[] = {{"VSConstants", 0, 0}, {"Missing", 1, 3}, {"OutOfRange", 1, 99}};
    struct Case { const std::string *vs, *ps; int32_t failedStage; } cases[] = {
        {&vertex, &pixel, -1}, {&broken, &pixel, 0}, {&vertex, &broken, 1},
        {&vertex, &mismatched, 1},  // refused at link: counted against the pixel stage
    };
    for (const Case& c : cases) {
        int32_t failed = -1;
        std::string log;
        const uint32_t program = device_->CreateProgram(c.vs->data(), c.vs->size(), c.ps->data(), c.ps->size(), blocks,
                                                        3, &failed, &log);
        if (c.failedStage < 0) {
            EXPECT_NE(program, 0u) << log;
            device_->ReleaseProgram(program);
        } else {
            EXPECT_EQ(program, 0u);
            EXPECT_EQ(failed, c.failedStage);
            EXPECT_FALSE(log.empty());
        }
    }
    const uint32_t buffer = device_->CreateConstantBuffer(16);
    ASSERT_NE(buffer, 0u);
    const float tint[4] = {1, 0, 0, 1};
    device_->UpdateConstantBuffer(buffer, tint, 16);
    device_->BindConstantBuffer(0, 0, buffer);
    device_->ReleaseConstantBuffer(buffer);
}

TEST_F(GLGoldenTest, TheDeviceNamesItsAdapter) {
    // What os_get_info and the display queries report as the adapter: the driver's own name.
    EXPECT_FALSE(device_->AdapterDescription().empty());
}
