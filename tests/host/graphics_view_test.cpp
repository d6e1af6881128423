/*
 * Checks the view maths with plain numbers: depth clamping, the view and projection matrices, and
 * the call that stores both. The matrix tests build matrices with the GR_ functions, push a room
 * point through view and then projection, and compare the clip position with one worked out by
 * hand. Depth, the view-matrix mark, the device and the render states are global, so tests that
 * touch them put them back at their end.
 */
#include "runner/host/graphics_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "runner/graphics/matrix_store.h"
#include "runner/graphics/recording/recording_device.h"
#include "runner/graphics/render_state_manager.h"

namespace {

struct Vec4 {
    float x, y, z, w;
};

// Row vector times matrix, as the back end transforms points.
Vec4 Transform(Vec4 p, const Matrix4& m) {
    // With row vectors the translation sits in m[12] to m[14] and is scaled by p.w, so a point
    // needs w = 1 to be moved at all.
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + p.w * m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + p.w * m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + p.w * m[14], p.x * m[3] + p.y * m[7] + p.z * m[11] + p.w * m[15]};
}

// Room point -> clip space through a view's two matrices.
Vec4 ToClip(float x, float y, float z, const Matrix4& view, const Matrix4& projection) {
    // The inner call applies the view first; swapping the matrices would scale the point before it
    // is moved to the view's centre.
    return Transform(Transform({x, y, z, 1.0f}, view), projection);
}

TEST(DepthTest, ClampsToTheDrawableRange) {
    struct Case {
        // Both limits are themselves allowed: 16000 stays as it is, while 16000.5 comes back as
        // 16000. The comparison is exact, so a value within the range must not be rounded either.
        float depth, clamped;
    } cases[] = {{0, 0}, {-16000, -16000}, {16000, 16000}, {16000.5f, 16000}, {-1e9f, -16000}, {123.25f, 123.25f}};
    for (const Case& c : cases) {
        EXPECT_EQ(Depth_Clamp(c.depth), c.clamped) << c.depth;
        GR_SetDepth(c.depth);
        EXPECT_EQ(GR_GetDepth(), c.clamped) << c.depth;
    }
    // The last case leaves a depth of 123.25 in the global state, which later tests would inherit.
    GraphicsView_Reset();
}

TEST(ViewProjectionTest, ViewCornersMapToTheClipCorners) {
    struct Case {
        float x, y, w, h;
    } cases[] = {{0, 0, 640, 480}, {100, -50, 320, 200}, {-1000, 2000, 1, 1}};
    // For {100, -50, 320, 200} the centre is (260, 50), so the top-left lies (-160, -100) from it.
    // Dividing by the half sizes 160 and 100 gives (-1, -1), and the reversed y makes that (-1,
    // +1).
    for (const Case& c : cases) {
        const Matrix4 view = GR_ViewMatrix(c.x, c.y, c.w, c.h, 0.0f);
        const Matrix4 projection = GR_ProjectionMatrix(c.w, c.h, false);
        // Room y runs down the screen: the view's top-left is clip (-1, +1).
        const Vec4 topLeft = ToClip(c.x, c.y, 0.0f, view, projection);
        const Vec4 bottomRight = ToClip(c.x + c.w, c.y + c.h, 0.0f, view, projection);
        EXPECT_NEAR(topLeft.x, -1.0f, 1e-4f);
        EXPECT_NEAR(topLeft.y, 1.0f, 1e-4f);
        EXPECT_NEAR(bottomRight.x, 1.0f, 1e-4f);
        EXPECT_NEAR(bottomRight.y, -1.0f, 1e-4f);
        // With w at 1 there is no perspective divide, which is why x, y and z can be compared
        // directly.
        EXPECT_FLOAT_EQ(topLeft.w, 1.0f);
        // A flipped target keeps the height's sign: rows reverse.
        const Vec4 flipped = ToClip(c.x, c.y, 0.0f, view, GR_ProjectionMatrix(c.w, c.h, true));
        EXPECT_NEAR(flipped.y, -1.0f, 1e-4f);
    }
}

TEST(ViewProjectionTest, DepthRunsFromTheEyeBetweenNearAndFar) {
    const Matrix4 view = GR_ViewMatrix(0, 0, 100, 100, 0.0f);
    const Matrix4 projection = GR_ProjectionMatrix(100, 100, false);
    struct Case {
        // The expected values put the eye 16000 in front of depth 0, with planes at 1 and 32000:
        // clip z is (depth + 16000 - 1) / 31999. Depth -15999 therefore lies on the near plane and
        // 16000 on the far one.
        float depth, clipZ;
    } cases[] = {{0.0f, (16000.0f - 1.0f) / 31999.0f}, {-15999.0f, 0.0f}, {16000.0f, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(ToClip(50, 50, c.depth, view, projection).z, c.clipZ, 1e-5f) << c.depth;
}

TEST(ViewProjectionTest, AngleTurnsTheViewAboutItsCentre) {
    const Matrix4 projection = GR_ProjectionMatrix(200, 200, false);
    struct Case {
        float angle;
        float clipX, clipY;  // where the point 50 right of the centre lands
    } cases[] = {{0, 0.5f, 0.0f}, {90, 0.0f, 0.5f}, {180, -0.5f, 0.0f}, {-90, 0.0f, -0.5f}, {360, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        const Matrix4 view = GR_ViewMatrix(0, 0, 200, 200, c.angle);
        const Vec4 centre = ToClip(100, 100, 0, view, projection);
        EXPECT_NEAR(centre.x, 0.0f, 1e-4f) << c.angle;
        EXPECT_NEAR(centre.y, 0.0f, 1e-4f) << c.angle;
        const Vec4 right = ToClip(150, 100, 0, view, projection);
        EXPECT_NEAR(right.x, c.clipX, 1e-4f) << c.angle;
        EXPECT_NEAR(right.y, c.clipY, 1e-4f) << c.angle;
    }
}

TEST(ViewProjectionTest, OrthographicWithAZeroSideIsTheIdentity) {
    const Matrix4 identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(Matrix_OrthoLH(0, 100, 1, 32000), identity);
    EXPECT_EQ(Matrix_OrthoLH(100, 0, 1, 32000), identity);
    // The scales are 2 / 4, 2 / -8 and 1 / (3 - 1), and the z offset is -1 / (3 - 1). A negative
    // side is kept as a mirror; only zero, which can't be divided by, gives the identity.
    const Matrix4 m = Matrix_OrthoLH(4, -8, 1, 3);
    EXPECT_FLOAT_EQ(m[0], 0.5f);
    EXPECT_FLOAT_EQ(m[5], -0.25f);
    EXPECT_FLOAT_EQ(m[10], 0.5f);
    EXPECT_FLOAT_EQ(m[14], -0.5f);
}

// The matrices reach the graphics module's store, and every render state goes to the device again
// at the next draw.
TEST(ViewProjectionTest, SetViewProjectionSetsTheStoredMatricesAndMarksTheStateDirty) {
    GraphicsView_Reset();
    EXPECT_FALSE(GR_ViewMatrixIsSet());
    GR_SetViewProjection(0, 0, 10, 10, 0);  // no device: only the mark
    EXPECT_TRUE(GR_ViewMatrixIsSet());

    RecordingDevice device;
    Graphics_SetDevice(&device);
    RenderStateManager::Reset();
    // Clears the marks left by the reset, so that a dirty state found below can only come from
    // GR_SetViewProjection.
    RenderStateManager::ApplyDirty();
    ASSERT_EQ(RenderStateManager::AnyDirty(), 0u);
    GR_SetViewProjection(10, 20, 300, 200, 45);
    Matrix4 view{}, projection{};
    Graphics_GetMatrix(kMatrixView, view.data());
    Graphics_GetMatrix(kMatrixProjection, projection.data());
    EXPECT_EQ(view, GR_ViewMatrix(10, 20, 300, 200, 45));
    EXPECT_EQ(projection, GR_ProjectionMatrix(300, 200, false));
    EXPECT_NE(RenderStateManager::AnyDirty(), 0u);
    // The device is a local of this test, so the global pointer must let go of it before it is
    // destroyed.
    Graphics_SetDevice(nullptr);
    MatrixStore_Reset();
    RenderStateManager::Reset();
    GraphicsView_Reset();
}

}  // namespace
