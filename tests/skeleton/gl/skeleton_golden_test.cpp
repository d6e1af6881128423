// Drawn poses of the fixture's skeleton on OpenGL through EGL with no display, compared with
// small golden PNGs in tests/skeleton/golden. RUNNER_UPDATE_GOLDEN=1 writes them instead.
#include <gtest/gtest.h>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/skeleton/skeleton_draw.h"
#include "runner/skeleton/skeleton_instance.h"
#include "tests/skeleton/skeleton_fixture.h"
#include "tests/support/gl_golden.h"

namespace {

class SkeletonGoldenTest : public test_support::GLGolden<64> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        // The atlas page: body red, the red arm yellow, the blue arm blue, the tail green.
        std::vector<uint8_t> rgba(64 * 64 * 4, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t c[4] = {0, 0, 0, 0};
                if (y < 32 && x < 16) c[0] = 255, c[3] = 255;
                else if (y < 16 && x < 24) c[0] = c[1] = 255, c[3] = 255;
                else if (y < 16 && x < 32) c[2] = 255, c[3] = 255;
                else if (y < 32 && x >= 32) c[1] = 255, c[3] = 255;
                std::copy(c, c + 4, &rgba[size_t(y * 64 + x) * 4]);
            }
        page_ = PageFromPixels(rgba, 64, 64);
        entry_ = TexturePageEntry{0, 0, 64, 64, 0, 0, 64, 64, 64, 64, int16_t(page_)};
        skeleton_fixture::MakeSprite(sprite_, &entry_);
        ASSERT_TRUE(sprite_.skeleton->IsValid());
    }
    void TearDown() override {
        Skeleton_SetBlendModesEnabled(false);
        Skeleton_ResetDrawState();
        sprite_.skeleton.reset();
        GLGolden::TearDown();
    }
    int32_t page_ = -1;
    TexturePageEntry entry_{};
    CSprite sprite_;
};

TEST_F(SkeletonGoldenTest, SetupPoseAndAWaveWithTheOtherSkin) {
    // The red skin in the setup pose: body, arm straight up, the tail cut by the clipping polygon.
    Skeleton_Draw(sprite_, "wave", "red", 0, 20, 58, 0.75f, 0.75f, 0, 0xFFFFFF, 1, nullptr);
    // The blue skin half way through the wave (the arm turned 45 more degrees), smaller, turned.
    Skeleton_Draw(sprite_, "wave", "blue", 15, 48, 50, 0.5f, 0.5f, 20, 0xFFFFFF, 1, nullptr);
    const auto pixels = Read();
    // The body's middle is red; left of the clip the tail is cut away.
    EXPECT_EQ(Pixel(pixels, 20, 40)[0], 255);
    EXPECT_EQ(Pixel(pixels, 20, 40)[1], 0);
    EXPECT_EQ(Pixel(pixels, 8, 58)[1], 255) << "the tail inside the clip";
    EXPECT_EQ(Pixel(pixels, 3, 58)[1], 0x20) << "the tail beyond the clip";
    ExpectGolden("skeleton_poses", pixels, 1);
}

TEST_F(SkeletonGoldenTest, TintBlendModesAndCollisionLines) {
    Skeleton_SetBlendModesEnabled(true);
    const uint32_t before = RenderStateManager::GetRenderState(7);
    // The arm is additive: its yellow adds to the grey background.
    Skeleton_Draw(sprite_, "walk", "red", 7, 22, 58, 0.75f, 0.75f, 0, 0x00FFFF, 1, nullptr);
    EXPECT_EQ(RenderStateManager::GetRenderState(7), before) << "blend states restored after the skeleton";
    Skeleton_SetBlendModesEnabled(false);
    Draw_SetColour(0xFF00FF);
    Skeleton_DrawCollision(sprite_, "wave", 0, 48, 60, 0.5f, 0.5f, 0);
    const auto pixels = Read();
    ExpectGolden("skeleton_blend_and_bounds", pixels, 1);
}

}  // namespace
