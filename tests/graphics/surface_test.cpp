// The surface table and the surface stack on the recording device: ids, the stack beside the
// render-target sets, resizing, freeing and the error texts.
#include <gtest/gtest.h>

#include <optional>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "tests/graphics/graphics_fixture.h"
#include "tests/support/runtime_harness.h"
#include "tests/support/script_error.h"

namespace surface_test {

class SurfaceTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        runtime.emplace(&clock);  // collects the error structs the calls raise
        Surface_Reset();
        g_SurfaceServices = SurfaceServices{};
    }
    void TearDown() override {
        Surface_Reset();
        g_SurfaceServices = SurfaceServices{};
        Texture_DeleteAll();  // the surfaces' pages, before their textures go
        runtime.reset();
        GraphicsTest::TearDown();
    }
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    int32_t Make(int32_t w = 16, int32_t h = 8, int32_t format = 6) { return Surface_Create(w, h, -1, format); }
};

TEST_F(SurfaceTest, IdsKeepGrowingAndAFreedIdIsGone) {
    const int32_t a = Make(), b = Make();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    Surface_Free(a, false);
    EXPECT_FALSE(Surface_Exists(a));
    EXPECT_EQ(Surface_GetWidth(a), -1);
    EXPECT_EQ(Surface_GetTexture(a), -1);
    EXPECT_EQ(Surface_GetFormat(a), 0);
    EXPECT_EQ(Make(), 2);
    EXPECT_EQ(Surface_GetWidth(b), 16);
    EXPECT_EQ(Surface_GetHeight(b), 8);
}

TEST_F(SurfaceTest, ACreationThatFailsLeavesNoRecord) {
    EXPECT_EQ(Make(4, 4, 999), -1);  // no such format
    EXPECT_FALSE(Surface_Exists(0));
    // Giving an absent id a texture is refused too.
    EXPECT_EQ(Surface_Create(4, 4, 7, 6), -1);
}

// A side past what the device can make is clamped to it: the surface is made, at that size.
TEST_F(SurfaceTest, ASizePastWhatTheDeviceCanMakeIsClampedToIt) {
    device.maxTextureSize = 4096;
    EXPECT_EQ(Surface_LargestSide(), 4096);
    const int32_t a = Make(40000, 4);
    ASSERT_TRUE(Surface_Exists(a));
    EXPECT_EQ(Surface_GetWidth(a), 4096);
    EXPECT_EQ(Surface_GetHeight(a), 4);
    ASSERT_TRUE(Surface_Resize(a, 100, 5000));
    EXPECT_EQ(Surface_GetWidth(a), 100);
    EXPECT_EQ(Surface_GetHeight(a), 4096);
    device.maxTextureSize = 16384;
    EXPECT_EQ(Surface_LargestSide(), kSurfaceSideLimit);
}

TEST_F(SurfaceTest, FormatNames) {
    const struct {
        int32_t code;
        const char* name;
        bool supported;
    } cases[] = {{6, "surface_rgba8unorm", true},    {9, "surface_r16float", true},  {10, "surface_r32float", true},
                 {11, "surface_rgba4unorm", true},   {12, "surface_r8unorm", true},  {13, "surface_rg8unorm", true},
                 {14, "surface_rgba16float", true},  {15, "surface_rgba32float", true}, {7, "surface_unknown", false},
                 {-1, "surface_unknown", false}};
    for (const auto& c : cases) {
        EXPECT_STREQ(Surface_FormatName(c.code), c.name) << c.code;
        EXPECT_EQ(Surface_IsFormatSupported(c.code), c.supported) << c.code;
    }
}

TEST_F(SurfaceTest, PushAndResetRestoreViewportViewAndTargets) {
    Graphics_SetViewport(0, 0, 640, 480);
    Graphics_SetView2D(10, 20, 640, 480, 0);
    const int32_t s = Make(32, 16);
    ASSERT_TRUE(Surface_PushTarget(0, s));
    EXPECT_EQ(Surface_GetTarget(), s);
    EXPECT_EQ(GR_RenderTargetLevel(), 1);
    EXPECT_EQ((Graphics_GetViewport()), (std::array<int32_t, 4>{0, 0, 32, 16}));
    EXPECT_EQ(Graphics_GetView2D().width, 32);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_GetTarget(), -1);
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
    EXPECT_EQ((Graphics_GetViewport()), (std::array<int32_t, 4>{0, 0, 640, 480}));
    const GRView2D v = Graphics_GetView2D();
    EXPECT_EQ(v.x, 10);
    EXPECT_EQ(v.y, 20);
    EXPECT_EQ(v.width, 640);
}

TEST_F(SurfaceTest, PushingTheCurrentTargetAgainStacksWithoutRebinding) {
    const int32_t s = Make(32, 16);
    ASSERT_TRUE(Surface_PushTarget(0, s));
    Graphics_SetViewport(1, 2, 3, 4);
    ASSERT_TRUE(Surface_PushTarget(0, s));
    EXPECT_EQ(Surface_StackDepth(), 2);
    EXPECT_EQ(GR_RenderTargetLevel(), 1);
    ASSERT_TRUE(Surface_ResetTarget());
    // Nothing changed: the viewport is left as it was.
    EXPECT_EQ((Graphics_GetViewport()), (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(Surface_GetTarget(), s);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
}

// A surface whose texture the device cannot make (memory that ran out) is set and reset as the
// game's draw code does, balanced: what is drawn into it goes nowhere, and the target drawn into
// before it, and one set over it, take their draws as ever.
TEST_F(SurfaceTest, ASurfaceTheDeviceCannotMakeIsSetAndResetAndItsDrawsGoNowhere) {
    const int32_t made = Make(32, 16), lost = Make(32, 16);
    ASSERT_TRUE(Surface_PushTarget(0, made));  // its texture made on the device
    ASSERT_TRUE(Surface_ResetTarget());
    device.failTextures = true;
    Graphics_SetView2D(10, 20, 640, 480, 0);
    Draw_Rectangle(0, 0, 4, 4, false);  // batched for the frame before the set
    device.ClearLog();
    std::string error;
    error = ErrorOf([&] { EXPECT_TRUE(Surface_PushTarget(0, lost)); });
    EXPECT_EQ(device.draws.size(), 1u);  // the frame's rectangle, drawn where it was meant to be
    device.ClearLog();
    Draw_Clear(0);
    Draw_Rectangle(0, 0, 8, 8, false);
    // A surface set over it draws, and what follows its reset goes nowhere again.
    ASSERT_TRUE(Surface_PushTarget(0, made));
    Draw_Rectangle(0, 0, 2, 2, false);
    ASSERT_TRUE(Surface_ResetTarget());
    const size_t onTheSurfaceMade = device.draws.size();
    Draw_Rectangle(0, 0, 8, 8, false);
    error += ErrorOf([&] { EXPECT_TRUE(Surface_ResetTarget()); });
    EXPECT_EQ(error, "");
    EXPECT_EQ(onTheSurfaceMade, 1u);
    EXPECT_EQ(device.draws.size(), 1u);
    EXPECT_TRUE(device.clears.empty());
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
    EXPECT_EQ(Surface_GetTarget(), -1);
    EXPECT_EQ(Graphics_GetView2D().width, 640);
    Draw_Rectangle(0, 0, 4, 4, false);
    VertexBuilder_Flush();
    EXPECT_EQ(device.draws.size(), 2u);
}

TEST_F(SurfaceTest, TheStackHoldsSeventeenEntries) {
    const int32_t s = Make(), t = Make();
    for (int32_t i = 0; i < kSurfaceStackEntries; ++i) ASSERT_TRUE(Surface_PushTarget(0, s)) << i;
    EXPECT_EQ(ErrorOf([&] { Surface_PushTarget(0, s); }),
              "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(ErrorOf([&] { Surface_PushTarget(1, t); }),
              "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(Surface_StackDepth(), kSurfaceStackEntries);
    EXPECT_EQ(Surface_GetTargetExt(1), -1);
}

TEST_F(SurfaceTest, ARefusedRenderTargetPushLeavesBothStacksAsTheyWere) {
    // Each surface in turn pushes a render-target set; the sets run out before the entries do.
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < 10; ++i) ids.push_back(Make());
    int32_t pushed = 0;
    std::string error;
    for (int32_t id : ids) {
        error = ErrorOf([&] { Surface_PushTarget(0, id); });
        if (!error.empty()) break;
        ++pushed;
    }
    EXPECT_EQ(error, "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(Surface_StackDepth(), pushed);
    EXPECT_EQ(GR_RenderTargetLevel(), pushed);
    EXPECT_EQ(Surface_GetTarget(), ids[size_t(pushed - 1)]);
    for (int32_t i = 0; i < pushed; ++i) ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
    EXPECT_EQ(Surface_GetTarget(), -1);
}

TEST_F(SurfaceTest, ASlotSetAfterAnUnchangedPushIsPutBackWithoutPoppingASet) {
    const int32_t a = Make(), b = Make();
    ASSERT_TRUE(Surface_PushTarget(0, a));
    ASSERT_TRUE(Surface_PushTarget(0, a));
    ASSERT_TRUE(Surface_PushTarget(1, b));
    EXPECT_EQ(Surface_GetTargetExt(1), b);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_GetTargetExt(1), -1);
    EXPECT_EQ(GR_GetRenderTarget(1), nullptr);
    EXPECT_EQ(GR_RenderTargetLevel(), 1);  // the first push's set is still there
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
}

TEST_F(SurfaceTest, ErrorsOfThePushAndThePop) {
    EXPECT_EQ(ErrorOf([] { Surface_ResetTarget(); }),
              "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    EXPECT_EQ(ErrorOf([] { Surface_PushTarget(0, 99); }), "Trying to set a surface target that does not exist.");
    EXPECT_FALSE(Surface_PushTarget(4, Make()));
    EXPECT_EQ(Surface_StackDepth(), 0);
}

// With no device (no OpenGL to be had: frames run undrawn) a surface is set and reset as one
// whose texture could not be made, the targets as they were: the push was refused, and the game's
// reset after it raised "Unbalanced surface stack" (the light system's draw event, exit code 1).
TEST_F(SurfaceTest, WithNoDeviceASurfaceIsSetAndResetAsOneThatCannotBeMade) {
    const int32_t s = Make();
    Graphics_SetDevice(nullptr);
    std::string error = ErrorOf([&] { EXPECT_TRUE(Surface_PushTarget(0, s)); });
    EXPECT_EQ(Surface_GetTarget(), -1);
    EXPECT_FALSE(Surface_PushTarget(1, s));  // a further slot is refused as before
    error += ErrorOf([] { EXPECT_TRUE(Surface_ResetTarget()); });
    Graphics_SetDevice(&device);
    EXPECT_EQ(error, "");
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
}

TEST_F(SurfaceTest, ResizingASurfaceInUseIsRefused) {
    const int32_t a = Make(), b = Make(8, 8, 10);
    ASSERT_TRUE(Surface_PushTarget(0, a));
    ASSERT_TRUE(Surface_PushTarget(0, b));
    const std::string message =
        "Surface in use via surface_set_target(). It can not be resized until it has been removed from the surface "
        "stack.";
    EXPECT_EQ(ErrorOf([&] { Surface_Resize(a, 4, 4); }), message);  // saved in an entry
    EXPECT_EQ(ErrorOf([&] { Surface_Resize(b, 4, 4); }), message);  // the current target
    Surface_ResetTarget();
    Surface_ResetTarget();
    EXPECT_EQ(Surface_GetFormat(b), 10);
    ASSERT_TRUE(Surface_Resize(b, 20, 10));
    EXPECT_EQ(Surface_GetFormat(b), 6);
    EXPECT_EQ(Surface_GetWidth(b), 20);
    EXPECT_EQ(Surface_GetHeight(b), 10);
    EXPECT_FALSE(Surface_Resize(77, 4, 4));
}

TEST_F(SurfaceTest, TheApplicationSurfaceIsFreedOnlyByForceAndFreeAllForgetsIt) {
    const int32_t app = Make(64, 48);
    Surface_SetApplicationSurface(app);
    Surface_Free(app, false);
    EXPECT_TRUE(Surface_Exists(app));
    int32_t w, h;
    Surface_GetApplicationSurfaceSize(&w, &h);
    EXPECT_EQ(w, 64);
    const int32_t other = Make();
    Surface_FreeAll();
    EXPECT_FALSE(Surface_Exists(app));
    EXPECT_FALSE(Surface_Exists(other));
    EXPECT_EQ(Surface_ApplicationSurface(), kNoApplicationSurface);
    // Scripts make their surfaces again; ids keep growing.
    EXPECT_EQ(Make(), other + 1);
}

TEST_F(SurfaceTest, TheApplicationSurfaceIsKeptAtItsSize) {
    const int32_t first = Surface_EnsureApplicationSurface(64, 48);
    ASSERT_GE(first, 0);
    EXPECT_EQ(Surface_ApplicationSurface(), first);
    const int32_t page = Surface_GetTexture(first);
    EXPECT_EQ(Surface_EnsureApplicationSurface(64, 48), first);
    EXPECT_EQ(Surface_GetTexture(first), page);  // nothing made again
    // A new size: the same id with a new texture; bound, it waits.
    ASSERT_TRUE(Surface_PushTarget(0, first));
    EXPECT_EQ(Surface_EnsureApplicationSurface(32, 16), first);
    EXPECT_EQ(Surface_GetWidth(first), 64);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(Surface_EnsureApplicationSurface(32, 16), first);
    EXPECT_EQ(Surface_GetWidth(first), 32);
    EXPECT_EQ(Texture_GetDeviceTexture(Surface_GetTexture(first))->width, 32);
    // Lost with the rest (a resize, a new device): made again under a new id.
    Surface_FreeAll();
    const int32_t again = Surface_EnsureApplicationSurface(32, 16);
    EXPECT_GT(again, first);
    // One larger than the device can make is made at the largest it can, once.
    EXPECT_EQ(Surface_EnsureApplicationSurface(40000, 16), again);
    EXPECT_EQ(Surface_EnsureApplicationSurface(40000, 16), again);
    int32_t w, h;
    Surface_GetApplicationSurfaceSize(&w, &h);
    EXPECT_EQ(w, GR_MaxTextureSize());
    EXPECT_EQ(h, 16);
    // One that cannot be made reads 1 x 1.
    EXPECT_EQ(Surface_EnsureApplicationSurface(0, 16), -1);
    Surface_GetApplicationSurfaceSize(&w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(Surface_ApplicationSurface(), kNoApplicationSurface);
}

TEST_F(SurfaceTest, FreeAllWhileTargetedLeavesNoDanglingTarget) {
    const int32_t s = Make();
    ASSERT_TRUE(Surface_PushTarget(0, s));
    Surface_FreeAll();
    EXPECT_EQ(Surface_StackDepth(), 0);
    EXPECT_EQ(Surface_GetTarget(), -1);
    EXPECT_EQ(GR_RenderTargetLevel(), 0);
}

TEST_F(SurfaceTest, ADestroyedCameraIsForgottenInTheStack) {
    static int32_t activeId = 5;
    static int32_t restoredWith = 0;
    g_SurfaceServices.cameraSystem = [] { return true; };
    g_SurfaceServices.activeCamera = [](float rect[5], float*, float*) {
        for (int i = 0; i < 5; ++i) rect[i] = float(i);
        return activeId;
    };
    g_SurfaceServices.showRect = [](float, float, float, float, float) {};
    g_SurfaceServices.restoreCamera = [](int32_t id, const float*, const float*, const float*, bool) { restoredWith = id; };
    const int32_t s = Make();
    ASSERT_TRUE(Surface_PushTarget(0, s));
    EXPECT_EQ(Surface_StackCamera(0), 5);
    Surface_StackForgetCamera(5);
    EXPECT_EQ(Surface_StackCamera(0), -2);
    ASSERT_TRUE(Surface_ResetTarget());
    EXPECT_EQ(restoredWith, -2);
}

}  // namespace surface_test
