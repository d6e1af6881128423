// Letters drawn smaller than their glyph sheet on OpenGL through EGL with no display, measured:
// an "i" keeps the empty rows between its dot and its stem at every scale a text is drawn at,
// and an "l" shows none. The glyphs are those of the game's text font (DejaVu Sans Bold at 26
// points): the dot six rows, the gap two, the stem nineteen; a "j" of the same shape with a gap
// of one row stands for the letters whose accents sit one row above them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/text.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/graphics/font/gl/letters_gl.h"

namespace font_test {
namespace letter_shapes_gl_test {

// Spaced wider than the font's (11): each letter is measured apart from the other, whose quad
// reaches a pixel past its advance at these scales.
constexpr int kGlyphWidth = 8, kGlyphTall = 33, kAdvance = 24;
constexpr int kDotTop = 6, kDotRows = 6;

class LetterShapes : public LettersGL<128> {
protected:
    void SetUp() override {
        LettersGL::SetUp();
        if (IsSkipped()) return;
        // The sheet: "i", "j" and "l" side by side two texels apart, white with their coverage
        // in alpha (the side columns half covered, as a hinted stem's edges are).
        const int width = 1 + 3 * (kGlyphWidth + 2), height = kGlyphTall + 2;
        std::vector<uint8_t> rgba(size_t(width * height) * 4, 0);
        const int gaps[3] = {2, 1, 0};
        for (int glyph = 0; glyph < 3; ++glyph)
            for (int row = kDotTop; row < kGlyphTall; ++row) {
                const bool gap = row >= kDotTop + kDotRows && row < kDotTop + kDotRows + gaps[glyph];
                for (int column = 0; column < kGlyphWidth && !gap; ++column) {
                    uint8_t* p = &rgba[size_t((1 + row) * width + 1 + glyph * (kGlyphWidth + 2) + column) * 4];
                    p[0] = p[1] = p[2] = 255;
                    p[3] = column == 0 || column == kGlyphWidth - 1 ? 128 : 255;
                }
            }
        FontRecord f;
        f.name = f.displayName = "FontLetters";
        f.hasPage = true;
        const char chars[3] = {'i', 'j', 'l'};
        for (int glyph = 0; glyph < 3; ++glyph) {
            FontGlyphRecord g;
            g.ch = uint16_t(chars[glyph]);
            g.x = int16_t(1 + glyph * (kGlyphWidth + 2)), g.y = 1;
            g.w = kGlyphWidth, g.h = kGlyphTall;
            g.shift = kAdvance;
            g.offset = 2;
            f.glyphs.push_back(g);
        }
        LoadFont(rgba, width, height, f);
    }

    // The brightest red of each row over the columns [left, right) of the frame.
    static std::vector<int> Rows(const std::vector<uint8_t>& pixels, int left, int right) {
        std::vector<int> rows(kSize, 0);
        for (int y = 0; y < kSize; ++y)
            for (int x = std::max(left, 0); x < std::min(right, kSize); ++x) rows[size_t(y)] = std::max<int>(rows[size_t(y)], Pixel(pixels, x, y)[0]);
        return rows;
    }
    // Whether the rows show a dot over a stem: a row at most a quarter as bright as the brightest
    // with rows at least half as bright above and below it.
    static bool DotOverStem(const std::vector<int>& rows) {
        const int peak = *std::max_element(rows.begin(), rows.end());
        if (peak == 0) return false;
        int first = -1, last = -1;
        for (int y = 0; y < int(rows.size()); ++y)
            if (2 * rows[size_t(y)] >= peak) {
                if (first < 0) first = y;
                last = y;
            }
        for (int y = first + 1; y < last; ++y)
            if (4 * rows[size_t(y)] <= peak) return true;
        return false;
    }
    // The last row at least half as bright as the brightest.
    static int Bottom(const std::vector<int>& rows) {
        const int peak = *std::max_element(rows.begin(), rows.end());
        for (int y = int(rows.size()) - 1; y >= 0; --y)
            if (2 * rows[size_t(y)] >= peak && peak > 0) return y;
        return -1;
    }
    // The brightest column of [left, right): a glyph's stem.
    static int Stem(const std::vector<uint8_t>& pixels, int left, int right) {
        int best = left, most = -1;
        for (int x = std::max(left, 0); x < std::min(right, kSize); ++x) {
            int sum = 0;
            for (int y = 0; y < kSize; ++y) sum += Pixel(pixels, x, y)[0];
            if (sum > most) most = sum, best = x;
        }
        return best;
    }
    // "il" drawn from x at the scale on screen: down the "i"'s stem a dot over it, down the "l"'s
    // none, and both on one baseline. (A glyph drawn from a copy lies to within a pixel of its
    // place: each is looked for on its own side of the point halfway between their boxes.)
    static void ExpectAnIAndAnL(const std::vector<uint8_t>& pixels, float x, float scale) {
        const int half = int(x + (float(kAdvance) + 0.5f) * scale);
        const int i = Stem(pixels, int(x) - 1, half), l = Stem(pixels, half, int(x + float(kAdvance + 2 + kGlyphWidth) * scale) + 2);
        const std::vector<int> down = Rows(pixels, i, i + 1), downL = Rows(pixels, l, l + 1);
        EXPECT_TRUE(DotOverStem(down)) << "i: " << Show(down);
        EXPECT_FALSE(DotOverStem(downL)) << "l: " << Show(downL);
        EXPECT_EQ(Bottom(down), Bottom(downL)) << "i: " << Show(down) << "\nl: " << Show(downL);
    }
    // The rows as text, for a failure's message.
    static std::string Show(const std::vector<int>& rows) {
        std::string out;
        for (int value : rows)
            if (value > 0 || !out.empty()) out += std::to_string(value) + " ";
        return out;
    }
};

// The scales the game's fitted texts reach on screen: the card faces' text (0.15 of the card, down
// to 0.1 for a long one), the fighter panels' names and the key words at 1280 x 720 (2.8125
// pixels to the room's unit) and 998 x 560 (2.1875), and smaller windows; each at quarter-pixel
// steps of its place, by both routines that draw scaled text. Below half the sheet's size a
// stretch of the sheet's rows falls between two screen rows when they are sampled unfiltered.
// The two letters keep one baseline whichever way each is drawn.
TEST_F(LetterShapes, AnIKeepsItsDotAtEveryScaleTextIsDrawnAtAndAnLShowsNone) {
    const float scales[] = {0.9f, 0.66f, 0.5f, 0.49f, 0.42f, 0.33f, 0.28f, 0.22f, 0.18f, 0.15f};
    for (const bool coloured : {false, true})
        for (const float scale : scales)
            for (int quarter = 0; quarter < 4; ++quarter) {
                SCOPED_TRACE(std::string(coloured ? "in colour" : "plain") + " at " + std::to_string(scale) + ", " +
                             std::to_string(quarter) + " quarters down");
                Draw_Clear(0);
                const float x = 8, y = 8 + 0.25f * float(quarter);
                if (coloured)
                    Text_DrawTransformedColour(x, y, "il", -1, -1, scale, scale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
                else
                    Text_DrawTransformed(x, y, "il", -1, -1, scale, scale, 0);
                ExpectAnIAndAnL(Read(), x, scale);
            }
}

// The "i" and the "l" drawn from their copies, each alone at one place: below the "i"'s gap they
// are the same pixels, to within the rounding of the edges the "i"'s gap puts on whole texels
// (a copy moves nothing it need not).
TEST_F(LetterShapes, ACopyDrawsTheSheetsPixelsWhereItMovesNothing) {
    for (const bool coloured : {false, true})
        for (const float scale : {0.49f, 0.42f, 0.33f, 0.28f, 0.22f, 0.18f})
            for (int quarter = 0; quarter < 4; ++quarter) {
                SCOPED_TRACE(std::string(coloured ? "in colour" : "plain") + " at " + std::to_string(scale) + ", " +
                             std::to_string(quarter) + " quarters across and down");
                std::vector<uint8_t> drawn[2];
                for (int letter = 0; letter < 2; ++letter) {
                    Draw_Clear(0);
                    const float x = 8 + 0.25f * float(quarter), y = 8 + 0.25f * float(quarter);
                    const char* text = letter == 0 ? "i" : "l";
                    if (coloured)
                        Text_DrawTransformedColour(x, y, text, -1, -1, scale, scale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
                    else
                        Text_DrawTransformed(x, y, text, -1, -1, scale, scale, 0);
                    drawn[letter] = Read();
                }
                // The rows from the one after the "i"'s last empty row inside it to its bottom.
                const std::vector<int> rows = Rows(drawn[0], 0, kSize);
                const int bottom = Bottom(rows);
                int from = bottom;
                while (from > 0 && rows[size_t(from - 1)] > 0) --from;
                ASSERT_GT(from, 0);
                for (int y = from; y <= bottom + 1; ++y)
                    for (int x = 0; x < kSize; ++x)
                        ASSERT_NEAR(Pixel(drawn[0], x, y)[0], Pixel(drawn[1], x, y)[0], 16) << x << ", " << y;
            }
}

// A line turned a quarter (its glyphs' tops to the left, the "l" above the "i") cannot meet the
// pixels: it is drawn from copies at its scale, both letters, and keeps the "i"'s gap and one
// baseline.
TEST_F(LetterShapes, ATurnedLineKeepsTheGapAndOneBaseline) {
    // The brightest red of each column over the rows [top, bottom).
    auto columns = [](const std::vector<uint8_t>& pixels, int top, int bottom) {
        std::vector<int> out(kSize, 0);
        for (int y = std::max(top, 0); y < std::min(bottom, kSize); ++y)
            for (int x = 0; x < kSize; ++x) out[size_t(x)] = std::max<int>(out[size_t(x)], Pixel(pixels, x, y)[0]);
        return out;
    };
    for (const float scale : {0.42f, 0.28f, 0.18f})
        for (int quarter = 0; quarter < 4; ++quarter) {
            SCOPED_TRACE(std::to_string(scale) + ", " + std::to_string(quarter) + " quarters across");
            Draw_Clear(0);
            const float x = 20 + 0.25f * float(quarter), y = 110;
            Text_DrawTransformedColour(x, y, "il", -1, -1, scale, scale, 90, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
            const auto pixels = Read();
            const int half = int(y - (float(kAdvance) + 0.5f) * scale);
            const std::vector<int> i = columns(pixels, half, kSize), l = columns(pixels, 0, half);
            EXPECT_TRUE(DotOverStem(i)) << "i: " << Show(i);
            EXPECT_FALSE(DotOverStem(l)) << "l: " << Show(l);
            EXPECT_EQ(Bottom(i), Bottom(l)) << "i: " << Show(i) << "\nl: " << Show(l);
        }
}

// A text drawn through a view that shows the room smaller than its pixels (a 455 x 256 room in a
// 100 x 56 window): its scale on screen is what the view makes of it.
TEST_F(LetterShapes, TheScaleOnScreenIsTheViewsAsWellAsTheTexts) {
    // The frame shows 455 / 100 of the room's units to a pixel each way.
    const float units = float(kSize) * 455.0f / 100.0f;
    Graphics_SetView2D(0, 0, units, units, 0);
    for (int quarter = 0; quarter < 4; ++quarter) {
        SCOPED_TRACE(std::to_string(quarter) + " quarters down");
        Draw_Clear(0);
        // 1.5 in the room: 0.33 on screen.
        const float x = 20, y = 20 + 455.0f / 100.0f * 0.25f * float(quarter);
        Text_DrawTransformedColour(x, y, "il", -1, -1, 1.5f, 1.5f, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
        ExpectAnIAndAnL(Read(), x * 100.0f / 455.0f, 1.5f * 100.0f / 455.0f);
    }
}

// A letter whose accent is one row above it keeps the row at every scale below the sheet's own:
// unfiltered, the sheet loses a row of one texel as soon as it is drawn smaller.
TEST_F(LetterShapes, ALetterWithARowOneTexelThinKeepsItBelowTheSheetsSize) {
    for (const float scale : {0.95f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f})
        for (int quarter = 0; quarter < 4; ++quarter) {
            SCOPED_TRACE(std::to_string(scale) + ", " + std::to_string(quarter) + " quarters down");
            Draw_Clear(0);
            const float x = 8, y = 8 + 0.25f * float(quarter);
            Text_DrawTransformed(x, y, "j", -1, -1, scale, scale, 0);
            const std::vector<int> j = Rows(Read(), 0, kSize);
            EXPECT_TRUE(DotOverStem(j)) << Show(j);
        }
}

}  // namespace letter_shapes_gl_test
}  // namespace font_test
