// The OpenGL device's fixed-function state on llvmpipe, drawn through the device itself: depth and
// stencil tests on targets whose depth-stencil buffer comes with the first draw that tests them
// (clears made before it must still count), the alpha test and the pixel fog that pick their own
// shader variants, and minification that reads the mip levels of a texture that has them.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "runner/platform/sanitizers.h"
#include "tests/support/address_space.h"
#include "tests/support/gl_golden.h"

namespace {

constexpr int kSide = 16;

struct ColourVertex {
    float x, y, z;
    uint32_t colour;
};
struct TexturedVertex {
    float u, v;
    uint32_t colour;
    float x, y, z;
};

class DeviceStateGLTest : public test_support::GLGolden<kSide> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        // Positions are clip coordinates: z 0.5 lands at depth 0.75 of 0..1.
        GRTransformConstants identity{};
        for (float* m : {identity.world, identity.worldView, identity.worldViewProj})
            for (int i = 0; i < 4; ++i) m[i * 5] = 1;
        device_->SetTransformConstants(identity);
        device_->SetVertexMaterialConstants({});
        device_->SetPixelMaterialConstants({});
        device_->SetBlendState({});
        device_->SetDepthStencilState({});
        device_->SetRasterizerState({});
        const GRSamplerDesc point{false, false, false, false};
        device_->SetSamplers(1, &point);
    }
    void TearDown() override {
        if (device_) {
            device_->SetRenderTarget(nullptr);
            for (GPUTexture* t : made_) device_->ReleaseTexture(t);
        }
        GLGolden::TearDown();
    }
    GPUTexture* Target(bool depth) {
        GPUTexture* t = device_->CreateTexture(kSide, kSide, 1, true, depth);
        made_.push_back(t);
        device_->SetRenderTarget(t);
        device_->SetViewport(0, 0, kSide, kSide);
        device_->SetScissor(0, 0, kSide, kSide);
        device_->Clear(kClearColour, 0xFF000000u, 1, 0);
        return t;
    }
    // A quad over the whole target at depth z (clip space) in one colour.
    void Quad(float z, uint32_t colour) {
        const ColourVertex v[4] = {{-1, -1, z, colour}, {-1, 1, z, colour}, {1, -1, z, colour}, {1, 1, z, colour}};
        device_->Draw(kPrimTriangleStrip, kPairColour, 16, v, 4);
    }
    std::array<uint8_t, 4> Middle() {
        std::array<uint8_t, 4> p{};
        device_->ReadPixels(kSide / 2, kSide / 2, 1, 1, p.data());
        return p;
    }
    std::vector<GPUTexture*> made_;
};

GRDepthStencilDesc DepthTest(bool write) {
    GRDepthStencilDesc d;
    d.depthEnable = true;
    d.depthWrite = write;
    d.depthFunc = 2;  // less
    return d;
}

GRDepthStencilDesc StencilEqual(int32_t ref) {
    GRDepthStencilDesc d;
    d.stencilEnable = true;
    d.func = 3;  // equal
    d.ref = ref;
    return d;
}

TEST_F(DeviceStateGLTest, DepthAndStencilTestsSeeEveryClearOfTheTarget) {
    struct Case {
        const char* what;
        bool depthBuffer;            // the target takes a depth-stencil buffer
        bool drawFirst;              // a depth-written quad nearer (z 0) drawn before the clears
        uint32_t clearFlags;         // after that
        float clearDepth;
        int32_t clearStencil;
        GRDepthStencilDesc test;     // of the green quad at z 0.5
        bool drawn;
    };
    const Case cases[] = {
            {"never cleared: depth starts at the far end", true, false, 0, 0, 0, DepthTest(false), true},
            {"a near depth cleared before any depth test", true, false, kClearDepth, 0.25f, 0, DepthTest(false), false},
            {"a far depth cleared before any depth test", true, false, kClearDepth, 1.0f, 0, DepthTest(false), true},
            {"a stencil cleared before any stencil test", true, false, kClearStencil, 0, 1, StencilEqual(1), true},
            {"the stencil compared with another value", true, false, kClearStencil, 0, 1, StencilEqual(2), false},
            {"depth and stencil cleared at once", true, false, kClearDepth | kClearStencil, 0.25f, 1, StencilEqual(1), true},
            {"a nearer quad already written", true, true, 0, 0, 0, DepthTest(false), false},
            {"a clear after the buffer exists", true, true, kClearDepth, 1.0f, 0, DepthTest(false), true},
            {"a target without a depth buffer passes every depth test", false, false, kClearDepth, 0.0f, 0, DepthTest(false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target(c.depthBuffer);
        if (c.drawFirst) {
            device_->SetDepthStencilState(DepthTest(true));
            Quad(0, 0xFFFF0000u);  // blue
        }
        if (c.clearFlags) device_->Clear(c.clearFlags, 0xFF000000u, c.clearDepth, c.clearStencil);
        // A colour-only clear in between leaves depth and stencil as they were.
        device_->Clear(kClearColour, 0xFF000000u, 0, 0);
        device_->SetDepthStencilState(c.test);
        Quad(0.5f, 0xFF00FF00u);  // green
        device_->SetDepthStencilState({});
        EXPECT_EQ(Middle()[1], c.drawn ? 255 : 0);
    }
}

TEST_F(DeviceStateGLTest, AlphaTestAndFogApplyOnlyWhileTheyAreOn) {
    struct Case {
        const char* what;
        bool alphaTest;
        bool fog;
        uint32_t colour;
        std::array<int, 3> expected;  // red, green, blue; -1 nothing drawn (black stays)
    };
    const Case cases[] = {
            {"plain", false, false, 0x40FFFFFFu, {255, 255, 255}},
            {"alpha below the reference", true, false, 0x40FFFFFFu, {0, 0, 0}},
            {"alpha above the reference", true, false, 0xC0FFFFFFu, {255, 255, 255}},
            {"plain again after the alpha test", false, false, 0x40FFFFFFu, {255, 255, 255}},
            {"fog half way to red", false, true, 0xFFFFFFFFu, {255, 128, 128}},
            {"fog and alpha test", true, true, 0x40FFFFFFu, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Target(false);
        // Fog from 0 over a range of 1: a quad at z 0.5 takes half of the fog colour.
        device_->SetVertexMaterialConstants({0, c.fog ? 1u : 0u, 0.0f, 1.0f});
        device_->SetPixelMaterialConstants({c.fog ? 1u : 0u, {1, 0, 0}, c.alphaTest ? 1u : 0u, 0.5f, {0, 0}});
        Quad(0.5f, c.colour);
        const std::array<uint8_t, 4> p = Middle();
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[size_t(i)], c.expected[size_t(i)], 1) << "channel " << i;
    }
}

TEST_F(DeviceStateGLTest, MinificationReadsTheMipLevelsOnlyOfATextureThatHasThem) {
    // White at the top level; where there is a second level it is black, so a quarter-size draw
    // shows which level it read.
    const std::vector<uint8_t> white(size_t(kSide * 2 * kSide * 2) * 4, 255);
    const std::vector<uint8_t> black(size_t(kSide * kSide) * 4, 0);
    GRSamplerDesc mipmapped;
    mipmapped.minLinear = mipmapped.magLinear = false;
    mipmapped.mipLinear = false;
    device_->SetSamplers(1, &mipmapped);
    for (int32_t levels : {1, 2}) {
        SCOPED_TRACE(levels);
        GPUTexture* texture = device_->CreateTexture(kSide * 2, kSide * 2, levels, false, false);
        made_.push_back(texture);
        device_->UpdateTexture(texture, 0, 0, 0, kSide * 2, kSide * 2, white.data());
        if (levels == 2) {
            std::vector<uint8_t> opaqueBlack = black;
            for (size_t i = 3; i < opaqueBlack.size(); i += 4) opaqueBlack[i] = 255;
            device_->UpdateTexture(texture, 1, 0, 0, kSide, kSide, opaqueBlack.data());
        }
        Target(false);
        device_->BindTexture(0, texture);
        // The whole texture over a quarter of the target: minified by eight.
        const TexturedVertex v[4] = {{0, 1, 0xFFFFFFFFu, -1, -1, 0}, {0, 0, 0xFFFFFFFFu, -1, -0.5f, 0},
                                     {1, 1, 0xFFFFFFFFu, -0.5f, -1, 0}, {1, 0, 0xFFFFFFFFu, -0.5f, -0.5f, 0}};
        device_->Draw(kPrimTriangleStrip, kPairTextured, 24, v, 4);
        device_->BindTexture(0, nullptr);
        std::array<uint8_t, 4> p{};
        // The quad's corner of the target: rows run down from the top.
        device_->ReadPixels(1, kSide - 2, 1, 1, p.data());
        EXPECT_EQ(p[0], levels == 1 ? 255 : 0);
    }
}

// Under an address-space limit the rasteriser that runs out of memory inside a draw crashes
// instead of saying so (SIGSEGV in a real window, about one start in three of the eleven sheets
// under the game's own start and 64 MiB): with less room than a frame takes no texture is made,
// and the device counts as out of memory, so that nothing more is drawn and the game ends as a
// quit does. So does a texture whose texels the driver is refused, or which leaves less than a
// frame's room once made (a target too): it was refused and the device went on, the art it would
// hold missing at each try. With room, both go on.
TEST_F(DeviceStateGLTest, WithLessRoomThanATextureAndAFrameTakeNoTextureIsMadeAndTheDeviceIsOutOfMemory) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    GPUTexture* roomy = device_->CreateTexture(16, 16, 1, false, false);
    ASSERT_NE(roomy, nullptr);
    device_->ReleaseTexture(roomy);
    device_->Present();
    ASSERT_FALSE(device_->OutOfMemory());
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr size_t kMiB = size_t(1) << 20;
    const struct {
        const char* what;
        size_t room;
        int32_t side;
        bool target;
        bool made;
    } cases[] = {
        {"less room than a frame", 12 * kMiB, 16, false, false},
        {"room for a frame, not for the texture beside it", 48 * kMiB, 4096, false, false},
        {"room for the texture, not for a frame beside it", 48 * kMiB, 3072, false, false},
        {"room for the target, not for a frame beside it", 48 * kMiB, 3072, true, false},
        {"room for the texture and a frame beside it", 48 * kMiB, 2048, false, true},
        {"room for the target and a frame beside it", 48 * kMiB, 2048, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                test_support::LimitAddressSpace(c.room);
                GPUTexture* texture = device_->CreateTexture(c.side, c.side, 1, c.target, false);
                std::_Exit((texture != nullptr) == c.made && device_->OutOfMemory() != c.made ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace
