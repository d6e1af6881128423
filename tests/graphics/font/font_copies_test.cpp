// The copies glyphs drawn smaller than their sheet are taken from: which copy a scale draws from,
// and what a copy keeps of a glyph: every run of ink and every gap between two, its baseline, the
// sheet's coverage averaged over each of its texels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runner/graphics/font/font_copies.h"

namespace font_test {
namespace font_copies_test {

constexpr uint32_t kInk = 0xFFFFFFFFu, kClear = 0x00FFFFFFu;

// A glyph box of w x h texels: the rows given inked in the columns given ([from, to) each).
struct Glyph {
    int32_t w, h;
    std::vector<uint32_t> texels;
    Glyph(int32_t w, int32_t h, const std::vector<std::pair<int32_t, int32_t>>& rows,
          const std::vector<std::pair<int32_t, int32_t>>& columns = {{1, -1}})
        : w(w), h(h), texels(size_t(w * h), 0) {
        for (const auto& [top, bottom] : rows)
            for (const auto& [left, right] : columns)
                for (int32_t y = top; y < bottom; ++y)
                    for (int32_t x = left; x < (right < 0 ? w + right : right); ++x) texels[size_t(y * w + x)] = kInk;
    }
    // The copy at the factor, and its sides.
    std::vector<uint32_t> Copy(float factor, int32_t* cw, int32_t* ch) const {
        const std::vector<FontCopyAxis> across = FontCopy_Bands(texels.data(), w, w, h, factor);
        const FontCopyAxis down = FontCopy_Down(texels.data(), w, w, h, factor);
        *cw = across[0].extent, *ch = down.extent;
        std::vector<uint32_t> copy(size_t(*cw * *ch), 0);
        FontCopy_Make(texels.data(), w, w, h, across, down, copy.data(), *cw);
        return copy;
    }
    // Whether each row (or column) of the copy has ink.
    std::vector<bool> Inked(float factor, bool columns) const {
        int32_t cw, ch;
        const std::vector<uint32_t> copy = Copy(factor, &cw, &ch);
        std::vector<bool> inked(size_t(columns ? cw : ch), false);
        for (int32_t y = 0; y < ch; ++y)
            for (int32_t x = 0; x < cw; ++x)
                if (copy[size_t(y * cw + x)] >> 24) inked[size_t(columns ? x : y)] = true;
        return inked;
    }
};

std::string Show(const std::vector<bool>& inked) {
    std::string out;
    for (bool on : inked) out += on ? '#' : '.';
    return out;
}

// A turned line's copies are never larger than it is drawn (each of their texels then covers a
// pixel) and are the largest such.
TEST(FontCopies, ATurnedLineTakesTheLargestCopiesNoLargerThanItIsDrawn) {
    for (float scale = 0.999f; scale > 0.07f; scale *= 0.97f) {
        SCOPED_TRACE(scale);
        const int32_t step = FontCopy_Step(scale);
        ASSERT_GE(step, 1);
        EXPECT_LE(FontCopy_Factor(step), scale);
        EXPECT_TRUE(step == 1 || FontCopy_Factor(step - 1) > scale);
    }
    // Past the smallest copy, the smallest.
    EXPECT_EQ(FontCopy_Step(0.001f), kFontCopySmallest);
    EXPECT_EQ(FontCopy_Step(std::nanf("")), kFontCopySmallest);
}

// An "i" of the game's font (a dot of six rows, a gap of two, a stem of nineteen, from row 6 of
// its box) at every scale: from the bottom, the stem ending where the scale puts the box's bottom
// (rounded to a texel, from where the copy puts the box's corner), one empty row at least, the dot.
TEST(FontCopies, ACopyKeepsAnEmptyRowBetweenADotAndItsStemAndTheBaselineWhereItWas) {
    const Glyph i(8, 33, {{6, 12}, {14, 33}});
    for (int32_t step = 1; step <= kFontCopySmallest; ++step) {
        const float factor = FontCopy_Factor(step);
        const std::vector<bool> rows = i.Inked(factor, false);
        SCOPED_TRACE(std::to_string(factor) + ": " + Show(rows));
        std::vector<bool> columns, inked;
        FontCopy_Ink(i.texels.data(), i.w, i.w, i.h, &columns, &inked);
        const float origin = FontCopy_Axis(inked, factor).origin;
        const int32_t bottom = int32_t(origin) + int32_t(std::lround(33 * factor)) - 1;
        EXPECT_TRUE(rows[size_t(bottom)]);
        EXPECT_FALSE(rows[size_t(bottom) + 1]);
        int32_t y = bottom;
        while (y >= 0 && rows[size_t(y)]) --y;
        ASSERT_GE(y, 1);
        EXPECT_TRUE(std::find(rows.begin(), rows.begin() + y, true) != rows.begin() + y) << "no dot";
    }
}

// A gap of one column between two strokes (as in "ы") keeps a clear column too, the left stroke
// moved left; the right one stays.
TEST(FontCopies, ACopyKeepsAnEmptyColumnBetweenTwoStrokes) {
    const Glyph glyph(17, 33, {{6, 33}}, {{1, 9}, {10, 16}});
    for (const float factor : {0.9f, 0.6f, 0.4f, 0.25f}) {
        const std::vector<bool> columns = glyph.Inked(factor, true);
        SCOPED_TRACE(std::to_string(factor) + ": " + Show(columns));
        const std::string shown = Show(columns);
        EXPECT_NE(shown.find("#.#"), std::string::npos);
        // The right stroke ends where the scale puts it, rounded to a texel.
        EXPECT_EQ(int32_t(shown.find_last_of('#')), kFontCopyMargin + int32_t(std::lround(16 * factor)) - 1);
    }
}

// A gap of one row between a bowl and a tail on the left of a stem that runs down past both (as
// in "g") keeps a clear row on the left at every factor down to a fifth, the stem unbroken, where
// averaged over a third of a texel it filled.
TEST(FontCopies, ACopyKeepsAnEmptyRowBetweenABowlAndATailBesideTheirStem) {
    Glyph g(12, 33, {{6, 22}, {23, 33}}, {{1, 7}});
    const Glyph stem(12, 33, {{6, 33}}, {{8, 11}});
    for (size_t t = 0; t < g.texels.size(); ++t) g.texels[t] |= stem.texels[t];
    for (const float factor : {0.6f, 0.42f, 0.33f, 0.25f, 0.2f}) {
        int32_t cw, ch;
        const std::vector<uint32_t> copy = g.Copy(factor, &cw, &ch);
        std::vector<bool> left(size_t(ch), false), right(size_t(ch), false);
        for (int32_t y = 0; y < ch; ++y)
            for (int32_t x = 0; x < cw; ++x)
                if (copy[size_t(y * cw + x)] >> 24 >= 128) (x < kFontCopyMargin + int32_t(7 * factor) ? left : right)[size_t(y)] = true;
        SCOPED_TRACE(std::to_string(factor) + ": " + Show(left) + " beside " + Show(right));
        EXPECT_NE(Show(left).find("#.#"), std::string::npos);
        EXPECT_EQ(Show(right).find("#.#"), std::string::npos);
    }
}

// Where nothing needs room, each texel of a copy is the sheet's coverage averaged over what of the
// box it covers, its colour weighted by that coverage: at half size a counter eight rows tall
// between two strokes is four clear rows, a column of 64 beside one of 192 covers its texel with
// 128, and red over clear stays red.
TEST(FontCopies, ACopyAveragesTheSheetsCoverageOverEachOfItsTexels) {
    const Glyph colon(8, 32, {{4, 12}, {20, 28}});
    EXPECT_EQ(Show(colon.Inked(0.5f, false)), "...####....####...");
    Glyph edge(4, 4, {{0, 4}}, {{0, 4}});
    for (int32_t y = 0; y < 4; ++y) {
        edge.texels[size_t(y * 4 + 2)] = 0x40FFFFFFu;
        edge.texels[size_t(y * 4 + 3)] = 0xC0FFFFFFu;
    }
    // The red over the clear: the top right texel of the copy covers two of each.
    Glyph red(4, 4, {{0, 4}}, {{0, 2}});
    red.texels[2] = red.texels[6] = 0xFF0000FFu;
    red.texels[11] = red.texels[15] = kInk;
    int32_t cw, ch;
    const std::vector<uint32_t> copy = edge.Copy(0.5f, &cw, &ch), redCopy = red.Copy(0.5f, &cw, &ch);
    ASSERT_EQ(cw, 2 + 2 * kFontCopyMargin);
    const size_t middle = size_t(kFontCopyMargin * cw);
    EXPECT_EQ(copy[middle + kFontCopyMargin], kInk);
    EXPECT_EQ(copy[middle + kFontCopyMargin + 1], 0x80FFFFFFu);
    EXPECT_EQ(redCopy[middle + kFontCopyMargin + 1], 0x800000FFu);
    EXPECT_EQ(redCopy[middle + size_t(cw) + kFontCopyMargin + 1], 0x80FFFFFFu);
}

}  // namespace font_copies_test
}  // namespace font_test
