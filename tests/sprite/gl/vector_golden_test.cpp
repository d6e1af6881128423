// Vector sprites drawn on OpenGL through EGL with no display: solid, linear and radial gradient
// and bitmap fills,
// a stroke, anti-aliasing strips, and a clipping object through the stencil. Golden PNGs in
// tests/sprite/golden (RUNNER_UPDATE_GOLDEN=1 writes them).
#include <gtest/gtest.h>

#include "runner/graphics/draw_builtins.h"
#include "runner/sprite/sprite.h"
#include "tests/sprite/vector_fixtures.h"
#include "tests/support/gl_golden.h"

namespace {

class VectorGoldenTest : public test_support::GLGolden<64> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        const std::vector<uint8_t> bytes = vector_fixtures::Scene().Bytes();
        ASSERT_TRUE(Sprite_LoadVectorData(sprite_, bytes.data(), bytes.size(), 0, 0));
        sprite_.spriteType = SPRITE_VECTOR;
    }
    void TearDown() override {
        sprite_.vector.reset();
        GLGolden::TearDown();
    }
    static void SetAA(bool on) {
        RValue arg, result;
        arg.InitBool(on);
        result.InitUndefined();
        F_DrawEnableSwfAa(result, nullptr, nullptr, 1, &arg);
    }
    CSprite sprite_;
};

TEST_F(VectorGoldenTest, SolidGradientAndStroke) {
    sprite_.DrawExt(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    const auto pixels = Read();
    // The fill's alpha is (255 x 255) >> 8 = 254, so a trace of the background shows.
    EXPECT_GE(Pixel(pixels, 6, 8)[0], 250) << "inside the red square";
    EXPECT_EQ(Pixel(pixels, 6, 8)[1], 0);
    EXPECT_GE(Pixel(pixels, 6, 4)[1], 250) << "the white stroke on its top edge";
    EXPECT_GT(Pixel(pixels, 21, 10)[0], 200) << "the gradient's red end";
    EXPECT_GT(Pixel(pixels, 38, 10)[2], 200) << "the gradient's blue end";
    ExpectGolden("vector_fills", pixels, 1);
}

TEST_F(VectorGoldenTest, ClippedFrameWithABitmapFillTurnedAndAntiAliased) {
    SetAA(true);
    sprite_.DrawExt(1, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    SetAA(false);
    const auto pixels = Read();
    EXPECT_EQ(Pixel(pixels, 1, 12)[0], 0x20) << "the gradient outside the clip is not drawn";
    EXPECT_GT(Pixel(pixels, 6, 6)[0] + Pixel(pixels, 6, 6)[2], 200) << "the gradient inside the clip";
    EXPECT_EQ(Pixel(pixels, 0, 40)[1], 0x20);
    ExpectGolden("vector_clip_bitmap", pixels, 2);
}

TEST_F(VectorGoldenTest, RadialGradientFromItsCentre) {
    CSprite radial;
    const std::vector<uint8_t> bytes = vector_fixtures::RadialScene().Bytes();
    ASSERT_TRUE(Sprite_LoadVectorData(radial, bytes.data(), bytes.size(), 0, 0));
    radial.spriteType = SPRITE_VECTOR;
    radial.DrawExt(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
    // Read before the ramp goes: the batch draws at the read.
    const auto pixels = Read();
    radial.vector.reset();
    EXPECT_GT(Pixel(pixels, 30, 30)[1], 200) << "white at the centre";
    EXPECT_LT(Pixel(pixels, 11, 11)[1], 60) << "blue in the corner, past the circle";
    EXPECT_GT(Pixel(pixels, 11, 11)[2], 200);
    // Halfway out along a diagonal and along an axis: the same colour at the same distance.
    const int green = Pixel(pixels, 30, 20)[1];
    EXPECT_GT(green, 60);
    EXPECT_LT(green, 200);
    EXPECT_NEAR(Pixel(pixels, 20, 30)[1], green, 8);
    ExpectGolden("vector_radial", pixels, 1);
}

}  // namespace
