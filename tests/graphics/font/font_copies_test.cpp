// The copies glyphs drawn smaller than their sheet are taken from: which copy a scale draws from,
// which glyphs the sheet keeps whole at a scale, and what a copy keeps of a glyph: every run of
// ink and every gap between two, its baseline, the sheet's own texels.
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
    // The copy at the factor (the box from the margin on), and its sides.
    std::vector<uint32_t> Copy(float factor, int32_t* cw, int32_t* ch) const {
        const FontCopyAxis axis{factor, float(kFontCopyMargin)};
        *cw = FontCopy_Extent(w, axis), *ch = FontCopy_Extent(h, axis);
        std::vector<uint32_t> copy(size_t(*cw * *ch), 0);
        FontCopy_Make(texels.data(), w, w, h, axis, axis, copy.data(), *cw);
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

// Sampled once a pixel, the sheet keeps a run of n texels from 1 / n of its size up.
TEST(FontCopies, TheSheetKeepsAGlyphWholeDownToOneOverItsThinnestRun) {
    struct Case {
        const char* name;
        Glyph glyph;
        float least;
    } cases[] = {
        {"a stem six columns wide", Glyph(8, 33, {{6, 33}}), 1.0f / 6},
        {"a dot two rows over the stem", Glyph(8, 33, {{6, 12}, {14, 33}}), 0.5f},
        {"a dot one row over the stem", Glyph(8, 33, {{6, 12}, {13, 33}}), 1.0f},
        {"an accent one row thin", Glyph(8, 33, {{6, 7}, {10, 33}}), 1.0f},
        {"two stems three columns apart", Glyph(16, 33, {{6, 33}}, {{1, 6}, {9, 15}}), 1.0f / 3},
        {"nothing", Glyph(8, 33, {}), 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(FontCopy_SheetLeast(c.glyph.texels.data(), c.glyph.w, c.glyph.w, c.glyph.h), c.least);
    }
}

// An "i" of the game's font (a dot of six rows, a gap of two, a stem of nineteen, from row 6 of
// its box) at every scale: from the bottom, the stem ending on the last row whose centre the box's
// bottom passes (as the sheet sampled there ends), one empty row at least, the dot.
TEST(FontCopies, ACopyKeepsAnEmptyRowBetweenADotAndItsStemAndTheBaselineWhereItWas) {
    const Glyph i(8, 33, {{6, 12}, {14, 33}});
    for (int32_t step = 1; step <= kFontCopySmallest; ++step) {
        const float factor = FontCopy_Factor(step);
        const std::vector<bool> rows = i.Inked(factor, false);
        SCOPED_TRACE(std::to_string(factor) + ": " + Show(rows));
        const int32_t bottom = kFontCopyMargin + int32_t(std::ceil(33 * factor - 0.5 - 1e-6)) - 1;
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
        // The right stroke ends where the sheet sampled at the copy's texel centres ends it.
        EXPECT_EQ(int32_t(shown.find_last_of('#')), kFontCopyMargin + int32_t(std::ceil(16 * factor - 0.5 - 1e-6)) - 1);
    }
}

// Where nothing needs room a copy is the sheet sampled at its texels' centres: eight empty rows
// between two parts at half size are four, nothing moved, every texel one of the sheet's. The
// box may start partway into a texel of the copy: three quarters further on, each part begins a
// texel later.
TEST(FontCopies, ACopyThatMovesNothingSamplesTheSheetAtItsTexelsCentres) {
    const Glyph colon(8, 32, {{4, 12}, {20, 28}});
    int32_t cw, ch;
    const std::vector<uint32_t> copy = colon.Copy(0.5f, &cw, &ch);
    EXPECT_EQ(Show(colon.Inked(0.5f, false)), "....####....####....");
    for (uint32_t texel : copy) EXPECT_TRUE(texel == kInk || texel == kClear);
    const FontCopyAxis later{0.5f, float(kFontCopyMargin) + 0.75f};
    const int32_t h = FontCopy_Extent(colon.h, later), w = FontCopy_Extent(colon.w, later);
    std::vector<uint32_t> shifted(size_t(w * h), 0);
    FontCopy_Make(colon.texels.data(), colon.w, colon.w, colon.h, later, later, shifted.data(), w);
    std::string rows;
    for (int32_t y = 0; y < h; ++y) rows += (shifted[size_t(y * w + w / 2)] >> 24) ? '#' : '.';
    EXPECT_EQ(rows, ".....####....####....");
}

}  // namespace font_copies_test
}  // namespace font_test
