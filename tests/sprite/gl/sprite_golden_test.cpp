// Every sprite drawing form on OpenGL through EGL with no display (Mesa's llvmpipe), compared
// with small golden PNGs in tests/sprite/golden. RUNNER_UPDATE_GOLDEN=1 writes them instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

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
#include "runner/sprite/sprite.h"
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
