// A sprite font on OpenGL through EGL with no display (Mesa's llvmpipe): glyphs are a sprite's
// frames drawn by the sprite module, plain, coloured, scaled and turned, compared with a small
// golden PNG in tests/graphics/font/golden. RUNNER_UPDATE_GOLDEN=1 writes it instead.
#include <gtest/gtest.h>

#include <vector>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/font.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_font_services.h"
#include "tests/support/gl_golden.h"

namespace font_test {
namespace sprite_font_golden_test {

class SpriteFontGoldenTest : public test_support::GLGolden<64> {
protected:
    void SetUp() override {
        GLGolden::SetUp();
        if (IsSkipped()) return;
        saved_ = g_FontSpriteServices;
        Sprite_InstallFontServices();
        Sprite_DeleteAll();
        Font_DeleteAll();
        // Three 6 x 8 frames on an 18 x 8 page: a bar ("I"), an L and a hollow box ("O"), white
        // on transparent so that the draw colour tints them.
        std::vector<uint8_t> rgba(18 * 8 * 4, 0);
        auto set = [&](int x, int y) {
            uint8_t* p = &rgba[size_t(y * 18 + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        };
        for (int y = 0; y < 8; ++y) {
            set(2, y), set(3, y);                     // I
            set(6 + 1, y);                            // L's stem
            set(12 + 0, y), set(12 + 5, y);           // O's sides
        }
        for (int x = 1; x < 6; ++x) set(6 + x, 7);    // L's foot
        for (int x = 0; x < 6; ++x) set(12 + x, 0), set(12 + x, 7);
        const int32_t page = PageFromPixels(rgba, 18, 8);
        sprite_ = Sprite_AddNew();
        CSprite& s = *Sprite_FromIndex(sprite_);
        s.width = 6, s.height = 8;
        s.xorigin = 3, s.yorigin = 4;
        s.frameCount = 3;
        s.ownsFrameEntries = true;
        for (int16_t i = 0; i < 3; ++i)
            s.ownedEntries.push_back(TexturePageEntry{int16_t(6 * i), 0, 6, 8, 0, 0, 6, 8, 6, 8, int16_t(page)});
        s.ComputeRadius();
    }
    void TearDown() override {
        if (device_) {
            Font_DeleteAll();
            Sprite_DeleteAll();
            g_FontSpriteServices = saved_;
        }
        GLGolden::TearDown();
    }
    int32_t sprite_ = -1;
    FontSpriteServices saved_;
};

TEST_F(SpriteFontGoldenTest, PlainColouredScaledAndTurnedLines) {
    CFontZV* font = Font_FromIndex(Font_AddSpriteExt(sprite_, "ILO", false, 1));
    ASSERT_NE(font, nullptr);
    const uint32_t line[] = {'I', 'L', ' ', 'O', 0};
    // Plain: the frames' origins on the pen, 7 pixels a glyph.
    font->DrawText(6, 8, line, 0xFFFFFF, 1);
    // Coloured: red to green along the line, the frames' origin moved onto the pen.
    font->DrawTextColour(6, 20, line, 0x0000FF, 0x00FF00, 0x00FF00, 0x0000FF, 1);
    // Twice as wide, in yellow.
    font->DrawTextTransformed(6, 34, line, 2, 1, 0, 0x00FFFF, 1);
    // A quarter turn anticlockwise, reading upwards from the bottom.
    font->DrawTextTransformed(56, 60, line, 1, 1, 90, 0xFFFF00, 1);
    const auto pixels = Read();
    // The first I's bar at x 5 and 6 (6 - origin 3 + 2), rows 4 to 11.
    EXPECT_EQ(Pixel(pixels, 5, 6)[0], 255);
    EXPECT_EQ(Pixel(pixels, 4, 6)[0], 0x20);
    ExpectGolden("sprite_font", pixels, 2);
}

}  // namespace sprite_font_golden_test
}  // namespace font_test
