// Every sprite drawing form on OpenGL through EGL with no display (Mesa's llvmpipe), compared
// with small golden PNGs in tests/sprite/golden. RUNNER_UPDATE_GOLDEN=1 writes them instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/gl/egl_context.h"
#include "runner/graphics/gl/gl_device.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/graphics/surface.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_edit.h"
#include "tests/support/gl_golden.h"

namespace {

class SpriteGoldenTest : public test_support::GLGolden<64> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        // Two 8 x 8 frames side by side on a 16 x 8 page: frame 0 red with a white top row,
        // frame 1 green with a blue left column.
        std::vector<uint8_t> rgba(16 * 8 * 4);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t* p = &rgba[size_t(y * 16 + x) * 4];
                const bool second = x >= 8;
                uint8_t c[4] = {255, 0, 0, 255};
                if (!second && y == 0) c[1] = c[2] = 255;
                if (second) c[0] = 0, c[1] = 255;
                if (second && x == 8) c[1] = 0, c[2] = 255;
                std::copy(c, c + 4, p);
            }
        page_ = Texture_CreateFromPixels(16, 8, rgba.data(), uint32_t(rgba.size()), kTexFormatRGBA8);
        sprite_.name = "sGolden";
        sprite_.width = sprite_.height = 8;
        sprite_.xorigin = sprite_.yorigin = 4;
        sprite_.frameCount = 2;
        sprite_.ownsFrameEntries = true;
        for (int16_t i = 0; i < 2; ++i)
            sprite_.ownedEntries.push_back(TexturePageEntry{int16_t(8 * i), 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page_)});
        sprite_.ComputeRadius();
    }
    int32_t page_ = -1;
    CSprite sprite_;
};

TEST_F(SpriteGoldenTest, ExtSimpleStretchedPartAndGeneral) {
    // Frame 1 (subimage 1.5 floors to 1) at twice the size about its origin.
    sprite_.DrawExt(1.5f, 12, 12, 2, 2, 0, 0xFFFFFF, 1);
    // Frame 0 turned a quarter anticlockwise, tinted, half transparent.
    sprite_.DrawExt(0, 40, 12, 1, 1, 90, 0x00FFFF, 0.5f);
    sprite_.DrawSimple(-0.5f, 56, 8);  // truncates to frame 0
    sprite_.DrawStretched(1, 2, 28, 20, 6, 0xFFFFFF, 1);
    sprite_.DrawPart(0, 0, 0, 4, 4, 30, 30, 2, 2, 0xFFFFFF, 1);
    sprite_.DrawGeneral(1, 0, 0, 8, 8, 44, 30, 2, 2, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1);
    const auto pixels = Read();
    // The blue left column of frame 1, doubled: x 4 and 5 from the left edge at 12 - 8.
    EXPECT_EQ(Pixel(pixels, 5, 10)[2], 255);
    EXPECT_EQ(Pixel(pixels, 6, 10)[1], 255);
    // Frame 0's white row turned to the left column of the turned sprite (36 .. 43 across),
    // tinted yellow at half alpha over the grey.
    EXPECT_GT(Pixel(pixels, 36, 12)[1], 120);
    EXPECT_LT(Pixel(pixels, 38, 12)[1], 40);
    EXPECT_GT(Pixel(pixels, 38, 12)[0], 120);
    ExpectGolden("sprite_forms", pixels, 1);
}

TEST_F(SpriteGoldenTest, PosAndInstanceDraws) {
    // Frame 1 on a trapezoid narrowing to the right: corners top-left, top-right, bottom-right,
    // bottom-left; all colour bits set, as the built-in passes them.
    sprite_.DrawPos(1, 4, 4, 28, 10, 28, 22, 4, 28, 0xFFFFFFFF, 1);
    // An instance's own values: image index 2.7 wraps to frame 0, scaled on x, a quarter turn
    // clockwise, blended cyan at three quarters alpha.
    SpriteDrawInstance instance;
    instance.x = 46, instance.y = 46, instance.xscale = 2, instance.yscale = 1, instance.angle = -90;
    instance.blend = 0xFFFF00, instance.alpha = 0.75f, instance.imageIndex = 2.7;
    sprite_.DrawInstance(instance);
    const auto pixels = Read();
    // The blue left column of frame 1 along the trapezoid's left edge, green inside it.
    EXPECT_EQ(Pixel(pixels, 4, 16)[2], 255);
    EXPECT_EQ(Pixel(pixels, 16, 16)[1], 255);
    EXPECT_EQ(Pixel(pixels, 16, 6)[1], 0x20) << "above the slanted top edge: the background";
    // Turned clockwise, the frame's white top row becomes its right column: at x 46 + 4 - 1, over
    // 16 rows (the x scale of 2 now runs down the screen).
    EXPECT_GT(Pixel(pixels, 49, 46)[1], 0x20) << "the white row turns cyan";
    EXPECT_LT(Pixel(pixels, 47, 46)[1], 0x20);
    EXPECT_LT(Pixel(pixels, 47, 46)[0], 0x20) << "the red body turns dark";
    ExpectGolden("sprite_pos_instance", pixels, 1);
}

TEST_F(SpriteGoldenTest, TiledFillsTheRegion) {
    sprite_.DrawTiled(1, 3, 5, 1, 1, true, true, 0, 0, kSize, kSize, 0xFFFFFF, 1);
    const auto pixels = Read();
    // Tiles every 8 pixels from the origin's offset: blue columns at x = 7, 15, ... (3 - 4 + 8).
    for (int x : {7, 15, 63}) EXPECT_EQ(Pixel(pixels, x, 20)[2], 255) << x;
    EXPECT_EQ(Pixel(pixels, 8, 20)[1], 255);
    ExpectGolden("sprite_tiled", pixels, 0);
}

TEST_F(SpriteGoldenTest, NineSliceStretchedAndTiled) {
    sprite_.SetNineSlice(new CNineSliceData());
    sprite_.nineSlice->enabled = true;
    sprite_.nineSlice->left = sprite_.nineSlice->top = sprite_.nineSlice->right = sprite_.nineSlice->bottom = 2;
    sprite_.DrawStretched(0, 2, 2, 28, 20, 0xFFFFFF, 1);
    sprite_.nineSlice->tileModes[4] = 2;  // a mirrored centre
    sprite_.nineSlice->tileModes[1] = 1;  // a repeated top edge
    sprite_.DrawStretched(1, 2, 32, 40, 28, 0xFFFFFF, 1);
    const auto pixels = Read();
    // Frame 0's white top row stays two pixels high only in the top border.
    EXPECT_EQ(Pixel(pixels, 10, 2)[1], 255);
    EXPECT_EQ(Pixel(pixels, 10, 4)[1], 0);
    ExpectGolden("sprite_nineslice", pixels, 0);
}

}  // namespace

namespace {

class SpriteDefaultCircleTest : public test_support::GLGolden<64> {
protected:
    void TearDown() override {
        Sprite_DeleteAll();
        Surface_Reset();
        GLGolden::TearDown();
    }
};

TEST_F(SpriteDefaultCircleTest, OneFrameCircleInTheDrawingColourWithAPreciseMask) {
    Draw_SetColour(0x00FF00);
    const int32_t index = Sprite_AddNew();
    ASSERT_EQ(Sprite_DrawDefaultCircle(index), index);
    const CSprite* s = Sprite_FromIndex(index);
    ASSERT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->width, 64);
    EXPECT_EQ(s->height, 64);
    EXPECT_EQ(s->xorigin, 0);
    EXPECT_EQ(s->collisionKind, 1);
    ASSERT_EQ(s->frameBitmaps.size(), 1u);
    uint8_t* pixels = nullptr;
    s->frameBitmaps[0]->GetBuffer(&pixels);
    ASSERT_NE(pixels, nullptr);
    const auto at = [pixels](int x, int y) { return pixels + size_t(y * 64 + x) * 4; };
    // Inside the circle: green and opaque; the corners outside it: the background, taken away.
    EXPECT_EQ(at(32, 32)[1], 255);
    EXPECT_EQ(at(32, 32)[3], 255);
    EXPECT_EQ(at(4, 32)[3], 255);
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {6, 6}}) EXPECT_EQ(at(x, y)[3], 0) << x << "," << y;
    // The mask follows the circle.
    EXPECT_TRUE(CSprite::MaskBitSet(32, 32, s->GetMaskData(0), 64));
    EXPECT_FALSE(CSprite::MaskBitSet(2, 2, s->GetMaskData(0), 64));
    EXPECT_EQ(Surface_StackDepth(), 0);

    EXPECT_EQ(Sprite_DrawDefaultCircle(index + 1), -1) << "no sprite there";
}

}  // namespace
