/*
 * Checks the matrix builders and the inverse as plain arithmetic, then the stored matrices through
 * what the graphics calls return and what a recording device receives. The store tests share
 * global graphics state, so each sets the view or clears the flag it depends on before reading
 * anything back. Quads are batched: a draw can be inspected only once a flush or a matrix change
 * has sent it to the device.
 */
#include <cmath>

#include "tests/graphics/graphics_fixture.h"

namespace {

// With w = 1 the translation applies. The result is not divided by w, so perspective callers must
// do that themselves.
std::array<float, 4> Apply(const float* m, float x, float y, float z) { return Matrix_Transform(m, {x, y, z, 1}); }

TEST(MatrixTest, BuildersMapPointsAsExpected) {
    float m[16];
    // A zero width, or below a depth range with near equal to far, would divide by zero; the
    // builder gives identity instead.
    Matrix_BuildOrthoProjection(m, 0, 480, 0, 16000);
    EXPECT_EQ(GRMatrix(std::to_array(m)), Matrix_Identity());
    Matrix_BuildOrthoProjection(m, 640, 480, 5, 5);
    EXPECT_EQ(GRMatrix(std::to_array(m)), Matrix_Identity());
    // The origin is the centre of the view: x = 320 * 2 / 640 = 1, y = 240 * 2 / 480 = 1, and
    // depth 8000 / 16000 = 0.5.
    Matrix_BuildOrthoProjection(m, 640, 480, 0, 16000);
    const auto p = Apply(m, 320, 240, 8000);
    EXPECT_FLOAT_EQ(p[0], 1);
    EXPECT_FLOAT_EQ(p[1], 1);
    EXPECT_FLOAT_EQ(p[2], 0.5f);
    // A positive angle takes +x to -y.
    Matrix_BuildRotationZ(m, 90);
    const auto r = Apply(m, 1, 0, 0);
    EXPECT_NEAR(r[0], 0, 1e-6);
    EXPECT_NEAR(r[1], -1, 1e-6);
    EXPECT_EQ(r[3], 1);
    Matrix_BuildPerspectiveFovProjection(m, 0, 1, 1, 100);
    EXPECT_EQ(GRMatrix(std::to_array(m)), Matrix_Identity());
    Matrix_BuildPerspectiveProjection(m, 2, 2, 1, 101);
    const auto near = Apply(m, 1, 1, 1);  // a corner of the near plane
    EXPECT_FLOAT_EQ(near[0] / near[3], 1);
    EXPECT_FLOAT_EQ(near[2] / near[3], 0);
}

TEST(MatrixTest, InvertUndoesAndRefusesSingularMatrices) {
    float zero[16] = {};
    EXPECT_FALSE(Matrix_Invert(zero));
    for (float v : zero) EXPECT_EQ(v, 0);
    float m[16], inverse[16], product[16];
    Matrix_BuildRotationZ(m, 30);
    // The translation makes the inverse more than a transposed rotation.
    m[12] = 5;
    m[13] = -7;
    std::copy(m, m + 16, inverse);
    ASSERT_TRUE(Matrix_Invert(inverse));
    Matrix_Multiply(product, m, inverse);
    const GRMatrix id = Matrix_Identity();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], id[i], 1e-5) << i;
    // The output is also the left operand, so writing a cell must not spoil inputs still to be
    // read.
    Matrix_MultiplyRowwise(m, m, inverse);  // in place
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], id[i], 1e-5) << i;
}

using MatrixStoreTest = GraphicsTest;

TEST_F(MatrixStoreTest, OnlyViewAndProjectionMarkTheViewChanged) {
    const GRMatrix id = Matrix_Identity();
    Graphics_ViewProjectionChanged() = false;
    Graphics_SetMatrix(kMatrixWorld, id.data());
    EXPECT_FALSE(Graphics_ViewProjectionChanged());
    Graphics_SetMatrix(kMatrixView, id.data());
    EXPECT_TRUE(Graphics_ViewProjectionChanged());
    Graphics_ViewProjectionChanged() = false;
    // Only the last matrix is given; it alone must raise the flag.
    Graphics_SetMatrices(nullptr, nullptr, id.data());
    EXPECT_TRUE(Graphics_ViewProjectionChanged());
}

TEST_F(MatrixStoreTest, AnOpenBatchDrawsWithTheOldMatricesFirst) {
    Quad(nullptr, 0, 0);
    float world[16];
    Matrix_BuildRotationZ(world, 45);
    // This must send the first quad before storing the new matrix, or both quads would share one
    // draw and turn by 45 degrees.
    Graphics_SetMatrix(kMatrixWorld, world);
    Quad(nullptr, 0, 0);
    VertexBuilder_Flush();
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(GRMatrix(std::to_array(device.draws[0].transforms.world)), Matrix_Identity());
    EXPECT_EQ(GRMatrix(std::to_array(device.draws[1].transforms.world)), GRMatrix(std::to_array(world)));
}

TEST_F(MatrixStoreTest, TheTwoDViewPutsTheRoomOnScreenTopLeftFirst) {
    Graphics_SetView2D(100, 50, 640, 480, 0);
    Quad(nullptr, 100, 50);
    VertexBuilder_Flush();
    const float* wvp = device.draws[0].transforms.worldViewProj;
    const auto corner = Apply(wvp, 100, 50, 0);
    EXPECT_NEAR(corner[0], -1, 1e-5);
    EXPECT_NEAR(corner[1], 1, 1e-5);
    // The opposite corner is 100 + 640, 50 + 480. Room y grows downwards and clip y upwards, hence
    // the sign change.
    const auto far = Apply(wvp, 740, 530, 0);
    EXPECT_NEAR(far[0], 1, 1e-5);
    EXPECT_NEAR(far[1], -1, 1e-5);
    EXPECT_GT(corner[2], 0);
    EXPECT_LT(corner[2], 1);
}

TEST_F(MatrixStoreTest, CullRectangles) {
    Graphics_SetView2D(0, 0, 640, 480, 0);
    auto c = Graphics_GetCullRect();
    EXPECT_FLOAT_EQ(c[0], -0.999f);
    EXPECT_FLOAT_EQ(c[1], -0.999f);
    EXPECT_FLOAT_EQ(c[2], 640.999f);
    EXPECT_FLOAT_EQ(c[3], 480.999f);
    // A quarter turn about the centre (320, 240) swaps the half extents: x spans 320 ± 240, y
    // spans 240 ± 320. The 0.999 margin of the unrotated case is absent here.
    Graphics_SetView2D(0, 0, 640, 480, 90);
    c = Graphics_GetCullRect();
    EXPECT_NEAR(c[0], 80, 0.01);
    EXPECT_NEAR(c[1], -80, 0.01);
    EXPECT_NEAR(c[2], 560, 0.01);
    EXPECT_NEAR(c[3], 560, 0.01);
}

TEST_F(MatrixStoreTest, ViewFromMatricesRoundTripsTheTwoDViewRectangle) {
    const GRView2D views[] = {{10, 20, 320, 240, 0}, {-50, 30, 200, 100, 30}, {0, 0, 640, 480, 270}};
    for (const GRView2D& v : views) {
        Graphics_SetView2D(v.x, v.y, v.width, v.height, v.angle);
        float view[16], projection[16];
        Graphics_GetMatrix(kMatrixView, view);
        Graphics_GetMatrix(kMatrixProjection, projection);
        // The rectangle must come from the matrices: the size 1 by 1 passed here would show up in
        // the result if it were used.
        Graphics_UpdateViewFromMatrices(view, projection, nullptr, nullptr, 1, 1);
        const GRView2D got = Graphics_GetView2D();
        EXPECT_NEAR(got.x, v.x, 0.05) << v.angle;
        EXPECT_NEAR(got.y, v.y, 0.05) << v.angle;
        EXPECT_NEAR(got.width, v.width, 0.05) << v.angle;
        EXPECT_NEAR(got.height, v.height, 0.05) << v.angle;
    }
    float view[16], perspective[16];
    Graphics_GetMatrix(kMatrixView, view);
    // A perspective projection has no fixed room rectangle, so the view takes the size passed in.
    Matrix_BuildPerspectiveFovProjection(perspective, 1, 1.5f, 1, 1000);
    Graphics_UpdateViewFromMatrices(view, perspective, nullptr, nullptr, 1366, 768);
    const GRView2D room = Graphics_GetView2D();
    EXPECT_EQ(room.width, 1366);
    EXPECT_EQ(room.height, 768);
}

TEST_F(MatrixStoreTest, ScreenSizeIsClampedToTheBackBufferAndSetsViewport) {
    // The width is cut to 640, while 300 fits and is kept.
    Graphics_SetScreenSize(2000, 300);
    int32_t w, h;
    Graphics_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 300);
    EXPECT_EQ(device.viewport[3], 300);
    EXPECT_EQ(device.scissor[2], 640);
}

TEST_F(MatrixStoreTest, FrustumPlanesFollowTheView) {
    Graphics_SetView2D(0, 0, 640, 480, 0);
    const FrustumPlanes& planes = Graphics_GetFrustumPlanes();
    // A point inside the view is on the positive side of the four side planes.
    const float p[4] = {320, 240, 0, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(planes[i][0] * p[0] + planes[i][1] * p[1] + planes[i][2] * p[2] + planes[i][3], 0) << i;
    // Ten units beyond the left edge, so plane 0 is the left one. Its z term is left out because z
    // is 0.
    const float outside[4] = {-10, 240, 0, 1};
    EXPECT_LT(planes[0][0] * outside[0] + planes[0][1] * outside[1] + planes[0][3], 0);
}

}  // namespace
