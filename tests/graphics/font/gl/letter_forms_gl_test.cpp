// The game's text font (DejaVu Sans Bold at 26 points on its sheet, read through the "FONT"
// reader) drawn smaller on OpenGL through EGL with no display, every letter of the Latin and
// Cyrillic alphabets measured against the same letter rasterised from the font file at the size
// it is drawn at: the counters it encloses (an "e"'s eye, an "a"'s bowl, an "A"'s) and the parts
// it is drawn in (a dot, an accent, the two sides of an "H" joined by the crossbar). And a text
// gliding across the screen makes no copies of its glyphs once drawn at its size, in one batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/vertex_builder.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/graphics/font/gl/letters_gl.h"
#include "tools/content/font_sheets.h"

namespace font_test {
namespace letter_forms_gl_test {

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kPoints = 26;

// A glyph's coverage, 0 to 255, w x h.
struct Coverage {
    int w = 0, h = 0;
    std::vector<int> a;
    int At(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 0 : a[size_t(y * w + x)]; }
};

// The counters (regions of no ink, four ways connected, that do not reach the edge) and the parts
// (regions of ink, eight ways connected) of the coverage, ink from the threshold up.
struct Form {
    int counters = 0, parts = 0;
    bool operator==(const Form&) const = default;
};
Form FormOf(const Coverage& c, int threshold) {
    const int w = c.w + 2, h = c.h + 2;
    std::vector<int> ink(size_t(w * h), 0), seen(size_t(w * h), 0);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) ink[size_t((y + 1) * w + x + 1)] = c.At(x, y) >= threshold;
    auto fill = [&](int from) {
        const bool inked = ink[size_t(from)];
        std::vector<int> todo{from};
        seen[size_t(from)] = 1;
        while (!todo.empty()) {
            const int p = todo.back();
            todo.pop_back();
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || (!inked && dx != 0 && dy != 0)) continue;
                    const int x = p % w + dx, y = p / w + dy;
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const size_t q = size_t(y * w + x);
                    if (seen[q] || bool(ink[q]) != inked) continue;
                    seen[q] = 1;
                    todo.push_back(int(q));
                }
        }
    };
    Form form;
    fill(0);  // the outside
    for (int p = 0; p < w * h; ++p)
        if (!seen[size_t(p)]) {
            (ink[size_t(p)] ? form.parts : form.counters) += 1;
            fill(p);
        }
    return form;
}

// Whether two glyphs have the same form at one threshold of three (a quarter from half either
// way): an edge half covered in one and a little more or less in the other is not a lost stroke.
bool SameForm(const Coverage& drawn, const Coverage& direct, Form* drawnForm, Form* directForm) {
    for (const int threshold : {128, 90, 166}) {
        *drawnForm = FormOf(drawn, threshold), *directForm = FormOf(direct, threshold);
        if (*drawnForm == *directForm) return true;
    }
    *drawnForm = FormOf(drawn, 128), *directForm = FormOf(direct, 128);
    return false;
}

// A glyph of a rasterised font's sheet.
Coverage SheetGlyph(const FontSheet& sheet, uint16_t ch) {
    Coverage c;
    for (const FontGlyphRecord& g : sheet.record.glyphs)
        if (g.ch == ch) {
            c.w = g.w, c.h = g.h;
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x) c.a.push_back(int(sheet.sheet.pixels[size_t((g.y + y) * sheet.sheet.width + g.x + x)] >> 24));
        }
    return c;
}

std::string Utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) return s += char(c), s;
    if (c < 0x800) return s += char(0xC0 | (c >> 6)), s += char(0x80 | (c & 0x3F)), s;
    return s += char(0xE0 | (c >> 12)), s += char(0x80 | ((c >> 6) & 0x3F)), s += char(0x80 | (c & 0x3F)), s;
}

class LetterForms : public LettersGL<128> {
protected:
    void SetUp() override {
        LettersGL::SetUp();
        if (IsSkipped()) return;
        LoadFont(RasteriseFont(kFace, "FontDigital", kPoints, kGameCharacters));
    }
    // The letter drawn alone at the scale from (x, y) as the game draws its text, the red of the
    // frame over the box its ink covers.
    static Coverage Drawn(uint32_t letter, float x, float y, float scale) {
        Draw_Clear(0);
        Text_DrawTransformedColour(x, y, Utf8(letter).c_str(), -1, -1, scale, scale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                   0xFFFFFF, 1);
        const std::vector<uint8_t> pixels = Read();
        int left = kSize, top = kSize, right = 0, bottom = 0;
        for (int py = 0; py < kSize; ++py)
            for (int px = 0; px < kSize; ++px)
                if (Pixel(pixels, px, py)[0]) left = std::min(left, px), top = std::min(top, py), right = std::max(right, px + 1), bottom = std::max(bottom, py + 1);
        Coverage c;
        if (right <= left) return c;
        c.w = right - left, c.h = bottom - top;
        for (int py = top; py < bottom; ++py)
            for (int px = left; px < right; ++px) c.a.push_back(Pixel(pixels, px, py)[0]);
        return c;
    }
};

// The scales the game's fitted texts are drawn at on screen (the card faces' text: 0.42 down to
// 0.28 on the rewards at 1280 x 720, 0.33 down to 0.22 at 998 x 560, a card in the hand a fifth
// larger; the fighter panels' names and key words, smaller windows), each at two places half a
// pixel apart. Unfiltered, the sheet itself fills an "e"'s eye at a third of its size; averaged
// over less than a texel, the gap between a "g"'s bowl and its tail closes at a third, an "a"'s
// bowl at 0.22.
TEST_F(LetterForms, EveryLetterKeepsItsCountersAndPartsAtEveryScaleTextIsDrawnAt) {
    std::vector<uint32_t> letters;
    for (uint32_t c = 'A'; c <= 'Z'; ++c) letters.push_back(c);
    for (uint32_t c = 'a'; c <= 'z'; ++c) letters.push_back(c);
    for (uint32_t c = 0x410; c <= 0x44F; ++c) letters.push_back(c);
    letters.push_back(0x401), letters.push_back(0x451);
    const FontSheet own = RasteriseFont(kFace, "Own", kPoints, {{65, 90}, {97, 122}, {1025, 1025}, {1040, 1105}});
    for (const float scale : {0.66f, 0.5f, 0.42f, 0.33f, 0.28f, 0.25f, 0.22f}) {
        const FontSheet direct = RasteriseFont(kFace, "Direct", kPoints * scale, {{65, 90}, {97, 122}, {1025, 1025}, {1040, 1105}});
        std::string lost;
        for (const uint32_t letter : letters) {
            // The font file's letter at the size, or where that has lost the letter's own form (at a
            // fifth, the gap under the dots of an "ё", the eye of an "e"), the letter's own.
            Coverage reference = SheetGlyph(direct, uint16_t(letter));
            const Coverage whole = SheetGlyph(own, uint16_t(letter));
            Form a, b;
            const bool itsOwn = !SameForm(reference, whole, &a, &b);
            if (itsOwn) reference = whole;
            for (const float half : {0.0f, 0.5f}) {
                Form drawn, expected;
                if (!SameForm(Drawn(letter, 8 + half, 8 + half, scale), reference, &drawn, &expected))
                    lost += Utf8(letter) + (half > 0 ? " (half a pixel on)" : "") + ": " + std::to_string(drawn.counters) + " counters, " +
                            std::to_string(drawn.parts) + " parts, " + (itsOwn ? "its own " : "rasterised ") +
                            std::to_string(expected.counters) + ", " + std::to_string(expected.parts) + "; ";
            }
        }
        EXPECT_EQ(lost, "") << "at " << scale;
    }
}

// A text gliding a fifth of a pixel a frame, across and down, makes its glyphs' copies in its
// first frame and none after, and once they are on the device (the frame after) it is drawn in
// one batch.
TEST_F(LetterForms, AGlidingTextMakesNoCopiesAfterItsFirstFrame) {
    const char* text = "The next attack card is played 3 times";
    auto frame = [&](int n) {
        Draw_Clear(0);
        VertexBuilder_Flush();
        const int64_t batches = VertexBuilder_Stats().batches;
        Text_DrawTransformedColour(4 + 0.2f * float(n), 40 + 0.2f * float(n), text, -1, -1, 0.33f, 0.33f, 0, 0xFFFFFF, 0xFFFFFF,
                                   0xFFFFFF, 0xFFFFFF, 1);
        VertexBuilder_Flush();
        return VertexBuilder_Stats().batches - batches;
    };
    frame(0);
    const CFontZV* font = Font_FromIndex(0);
    ASSERT_TRUE(font && font->copies);
    const int64_t made = font->copies->Made();
    EXPECT_GT(made, 0);
    for (int n = 1; n < 12; ++n) {
        SCOPED_TRACE(n);
        const int64_t batches = frame(n);
        if (n > 1) {
            EXPECT_EQ(batches, 1);
        }
        EXPECT_EQ(font->copies->Made(), made);
    }
}

// A frame that rasterises nothing (one the runner leaves undrawn) makes no copy of the glyphs it
// draws smaller than the sheet, which only its pixels would show: the automatic player's runs,
// which rasterise their first frame alone, spent most of their extra time on copies no one saw.
// The next frame rasterised makes them and draws from them as every frame after it does.
TEST_F(LetterForms, AFrameLeftUndrawnMakesNoCopies) {
    const char* text = "The next attack card is played 3 times";
    auto frame = [&](float scale) {
        Draw_Clear(0);
        Text_DrawTransformedColour(4.3f, 40, text, -1, -1, scale, scale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
        Text_DrawTransformed(4.3f, 80, text, -1, -1, scale, scale, 0);
        Text_DrawTransformed(4.3f, 120, text, -1, -1, scale, scale, 5);
        VertexBuilder_Flush();
    };
    Rasterising(false);
    for (const float scale : {0.42f, 0.33f, 0.22f}) frame(scale);
    const CFontZV* font = Font_FromIndex(0);
    ASSERT_TRUE(font);
    EXPECT_TRUE(!font->copies || font->copies->Made() == 0) << font->copies->Made() << " copies made undrawn";
    Rasterising(true);
    frame(0.33f);
    ASSERT_TRUE(font->copies);
    const int64_t made = font->copies->Made();
    EXPECT_GT(made, 0);
    const std::vector<uint8_t> first = Read();
    frame(0.33f);
    EXPECT_EQ(font->copies->Made(), made);
    EXPECT_TRUE(Read() == first) << "the first frame rasterised draws what the next one does";
}

}  // namespace letter_forms_gl_test
}  // namespace font_test
