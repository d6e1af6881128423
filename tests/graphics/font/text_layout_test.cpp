// Splitting, wrapping, measuring and placing text with a font of fixed advances, on the recording
// device.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runner/datafile/data_file.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/textured_quad.h"
#include "runner/script/error/console.h"
#include "tests/graphics/font/font_fixture.h"
#include "tests/graphics/graphics_fixture.h"

namespace font_test {
namespace text_layout_test {

const std::string kChars = " #ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

class TextTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Texture_DeleteAll();
        std::vector<uint8_t> pixels(size_t(512) * 64 * 4, 0xff);
        ASSERT_EQ(Texture_CreateFromPixels(512, 64, pixels.data(), uint32_t(pixels.size()), kTexFormatRGBA8), 0);
        Load(FixedFont(kChars, 10, 12));
    }
    void TearDown() override {
        Text_ResetState();
        Font_DeleteAll();
        DataFile_Release();
        Texture_DeleteAll();
        GraphicsTest::TearDown();
    }
    void Load(FontRecord font) {
        font.hasPage = true;
        image_ = FontImage({font}, 17, 512, 64);
        ASSERT_TRUE(LoadFonts(image_));
        Text_SetFont(0);
    }
    std::vector<std::u32string> Split(const char* text, int32_t width) {
        TextLineList list;
        Text_SelectFont();
        Text_SplitLines(text, width, list);
        return LineTexts(list);
    }
    // The vertices of the draws so far.
    std::vector<VertexTextured> Drawn() {
        VertexBuilder_Flush();
        std::vector<VertexTextured> out;
        for (const auto& d : device.draws) {
            const auto* v = reinterpret_cast<const VertexTextured*>(d.vertices.data());
            out.insert(out.end(), v, v + d.count);
        }
        return out;
    }
    std::vector<uint8_t> image_;
};

TEST_F(TextTest, LinesSplitAtBreaksAndWrapAtWords) {
    struct Case {
        const char* text;
        int32_t width;
        std::vector<std::u32string> lines;
    };
    const Case cases[] = {
        {"", -1, {}},
        {"A\r\nB", -1, {U"A", U"B"}},
        {"A\n\rB", -1, {U"A", U"B"}},
        {"A\n\nB", -1, {U"A", U"", U"B"}},
        {"A\r\n\nB", -1, {U"A", U"B"}},  // the second LF meets the remembered CR
        {"AB\n", -1, {U"AB"}},
        {"A#B", -1, {U"A#B"}},
        {"\nA", -1, {U"", U"A"}},
        {"A  ", -1, {U"A  "}},
        {"\xC3\xA9\xE2\x82\xAC\nx\xF0\x9F\x98\x80", -1, {U"\u00e9\u20ac", U"x\U0001F600"}},
        {"hello world", 70, {U"hello", U"world"}},
        {"hello world", 1000, {U"hello world"}},
        {"abcdefghij xy z", 50, {U"abcdefghij", U"xy z"}},  // the long word runs past the width
        {"ab cd\nef", 30, {U"ab", U"cd", U"ef"}},
        {"ab    cd", 40, {U"ab", U" cd"}},  // leading spaces stay in the line
        {"hello", 5, {}},                   // not one letter fits
        {"hello", 0, {}},
        {"\nhello", 0, {U""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.width));
        EXPECT_EQ(Split(c.text, c.width), c.lines);
    }
}

TEST_F(TextTest, WidthsAndHeightsOfStrings) {
    struct Case {
        const char* text;
        int32_t separation, width;
        int32_t w, h;
    };
    const Case cases[] = {
        {"", -1, -1, 0, 0},
        {"AB", -1, -1, 20, 12},
        {"AB\nCDE", -1, -1, 30, 24},
        {"AB\nCDE", 20, -1, 30, 32},
        {"hello world", -1, 70, 50, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text_GetWidth(c.text, c.width), c.w);
        EXPECT_EQ(Text_GetHeight(c.text, c.separation, c.width), c.h);
    }
}

TEST_F(TextTest, ScaledWidthsTruncateAfterEveryGlyph) {
    FontRecord f = FixedFont("ABC", 5);
    f.xScale = 1.5f;
    Font_DeleteAll();
    DataFile_Release();
    Load(f);
    const uint32_t abc[] = {'A', 'B', 'C', 0};
    EXPECT_EQ(Text_SelectFont()->GetStringWidth(abc, 0), 21);
    EXPECT_FLOAT_EQ(Text_SelectFont()->GetRunWidth(abc, 3, 1), 24.5f);
    // A scale from the file that is no number, or too large for any width: 0, the largest width.
    struct Case {
        float scale;
        int32_t width;
    };
    for (const Case& c : {Case{std::nanf(""), 0}, Case{1e30f, 2147483647}}) {
        Text_SelectFont()->xScale = c.scale;
        EXPECT_EQ(Text_SelectFont()->GetStringWidth(abc, 0), c.width) << c.scale;
    }
}

TEST_F(TextTest, VerticalAlignmentMovesByTheRoutinesOwnRule) {
    // Line height 12, separation 20, two lines, middle: the plain routine moves up 6 + 10, the
    // coloured one 20; the glyph quads start 1.5 above the pen.
    Text_SetVAlign(1);
    Text_Draw(100, 100, "A\nB", 20, -1);
    auto v = Drawn();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].y, 100 - 16 - 1.5f);
    EXPECT_FLOAT_EQ(v[6].y, 100 - 16 + 20 - 1.5f);
    device.ClearLog();
    Text_DrawColour(100, 100, "A\nB", 20, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
    v = Drawn();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[0].y, 100 - 20 - 1);
}

TEST_F(TextTest, HorizontalAlignmentAndEmptyLines) {
    struct Case {
        int32_t halign;
        float firstX;  // of the line "ABC" (width 30) at x 100
    };
    for (const Case c : {Case{0, 100}, Case{1, 85}, Case{2, 70}}) {
        device.ClearLog();
        Text_SetHAlign(c.halign);
        Text_Draw(100, 50, "ABC\n\nD", -1, -1);
        const auto v = Drawn();
        ASSERT_EQ(v.size(), 24u);  // the empty line draws nothing but keeps its place
        EXPECT_FLOAT_EQ(v[0].x, c.firstX - 1.5f) << c.halign;
        EXPECT_FLOAT_EQ(v[18].y, 50 + 24 - 1.5f);
    }
    Text_SetHAlign(7);
    EXPECT_EQ(Text_GetHAlign(), 0);
    device.ClearLog();
    Text_Draw(0, 0, "", -1, -1);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(TextTest, GlyphQuadsCarryTheSheetRectangleAndColour) {
    // Text takes the draw colour and alpha.
    Draw_SetColour(0x0080FF);
    Draw_SetAlpha(0.5f);
    Text_Draw(10, 20, "B", -1, -1);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 6u);
    // "B" is glyph 3 of the sheet: x = 1 + 3 * 12 = 37, 10 by 12, with a one-texel border and
    // the half-texel outset.
    EXPECT_FLOAT_EQ(v[0].x, 10 - 1.5f);
    EXPECT_FLOAT_EQ(v[1].x, 10 - 1.5f + 1 + 12);
    EXPECT_FLOAT_EQ(v[2].y, 20 - 1.5f + 1 + 14);
    EXPECT_FLOAT_EQ(v[0].u, (37 - 1.5f) / 512);
    EXPECT_FLOAT_EQ(v[2].u, (37 + 11.5f) / 512);
    EXPECT_FLOAT_EQ(v[0].v, (1 - 1.5f) / 64);
    EXPECT_EQ(v[0].colour, 0x7F0080FFu);
}

TEST_F(TextTest, MissingCharactersFallBackOrAreSkippedWithoutAdvancing) {
    // No U+25AF in this font: "A?B" with an unknown character draws A and B side by side.
    Text_Draw(0, 0, "A\xE2\x98\x83" "B", -1, -1);
    auto v = Drawn();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_FLOAT_EQ(v[6].x - v[0].x, 10);
    // With the fallback glyph present, the unknown character draws it and advances.
    FontRecord f = FixedFont("AB", 10, 12);
    f.glyphs.push_back({0x25AF, 100, 1, 8, 12, 9, 0, {}});
    Font_DeleteAll();
    DataFile_Release();
    Load(f);
    device.ClearLog();
    Text_Draw(0, 0, "A\xE2\x98\x83" "B", -1, -1);
    v = Drawn();
    ASSERT_EQ(v.size(), 18u);
    EXPECT_FLOAT_EQ(v[12].x - v[0].x, 19);
}

TEST_F(TextTest, KerningMovesThePenBeforeTheGlyph) {
    FontRecord f = FixedFont("AV", 10, 12);
    f.glyphs[1].kerning = {{'A', -3}};
    Font_DeleteAll();
    DataFile_Release();
    Load(f);
    Text_Draw(0, 0, "AVVA", -1, -1);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 24u);
    EXPECT_FLOAT_EQ(v[6].x - v[0].x, 7);     // A then V: kerned
    EXPECT_FLOAT_EQ(v[12].x - v[6].x, 10);   // V then V: no pair
    EXPECT_FLOAT_EQ(v[18].x - v[12].x, 10);  // V then A: no pair on A
}

TEST_F(TextTest, TransformedTextAtATinyAngleDrawsLikePlainText) {
    Text_Draw(30, 40, "AB", -1, -1);
    const auto plain = Drawn();
    device.ClearLog();
    Text_DrawTransformed(30, 40, "AB", -1, -1, 1, 1, 0.0005f);
    const auto tiny = Drawn();
    ASSERT_EQ(plain.size(), tiny.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_FLOAT_EQ(plain[i].x, tiny[i].x) << i;
        EXPECT_FLOAT_EQ(plain[i].y, tiny[i].y) << i;
    }
    device.ClearLog();
    Text_DrawTransformed(30, 40, "AB", -1, -1, 1, 1, 90);
    const auto turned = Drawn();
    ASSERT_EQ(turned.size(), 12u);
    // A quarter turn counter-clockwise: the second glyph is 10 pixels up the screen.
    EXPECT_NEAR(turned[6].y - turned[0].y, -10, 1e-3);
    EXPECT_NEAR(turned[6].x - turned[0].x, 0, 1e-3);
}

// Text is laid out once and kept: each draw and measure of the same text must still follow the
// font's glyphs and scale, the wrap width and the text itself.
TEST_F(TextTest, KeptLayoutsFollowTheFontTheScaleTheWidthAndTheText) {
    EXPECT_EQ(Text_GetWidth("AB", -1), 20);
    Text_Draw(0, 0, "AB", -1, -1);
    EXPECT_FLOAT_EQ(Drawn()[6].x, 10 - 1.5f);

    // A new font in the slot (at the old one's address, as it may well be): its own advances.
    Font_DeleteAll();
    DataFile_Release();
    Load(FixedFont(kChars, 7, 12));
    EXPECT_EQ(Text_GetWidth("AB", -1), 14);
    device.ClearLog();
    Text_Draw(0, 0, "AB", -1, -1);
    EXPECT_FLOAT_EQ(Drawn()[6].x, 7 - 1.5f);

    // The font's scale changed under the same font.
    Text_SelectFont()->xScale = 2;
    EXPECT_EQ(Text_GetWidth("AB", -1), 28);
    Text_SelectFont()->xScale = 1;

    // The same text at two wrap widths, and another text in the same buffer.
    EXPECT_EQ(Text_GetHeight("ab cd", -1, 20), 24);
    EXPECT_EQ(Text_GetHeight("ab cd", -1, 1000), 12);
    char text[] = "ABC";
    EXPECT_EQ(Text_GetWidth(text, -1), 21);
    text[2] = '\0';
    EXPECT_EQ(Text_GetWidth(text, -1), 14);

    // A text that does not fit is reported at every draw, not only the first.
    std::string log;
    static std::string* sink = nullptr;
    sink = &log;
    Console_SetLogHook([](const char* line) { *sink += line; });
    Text_Draw(0, 0, "hello", -1, 3);
    Text_Draw(0, 0, "hello", -1, 3);
    Console_SetLogHook(nullptr);
    const std::string message = "string \"hello\" with width 3 - unable to fit\ncallstack - \n";
    EXPECT_EQ(log, message + message);
}

// A text far longer than a view shows (the 4 MiB a text sheet's cell may hold) is measured whole
// and laid out and drawn up to the glyph budget, each drawing routine alike, its lines where a
// shorter text's would be; a text that does not fit is said by its start and its length. Each
// drew a glyph a character, the recording device keeping six vertices of each.
TEST_F(TextTest, ATextPastTheGlyphBudgetIsMeasuredWholeAndDrawnUpToIt) {
    constexpr size_t kMost = size_t(kFontMostLaidGlyphs);
    auto repeat = [](const std::string& piece, size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i) text += piece;
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        int32_t wrap;
        int32_t width, height;
        size_t drawn;  // glyphs drawn by each routine
    } cases[] = {
        {"one line", repeat("A", 200000), -1, 2000000, 12, kMost - 1},
        {"lines of one glyph", repeat("A\n", 200000), -1, 10, 12 * 200000, kMost / 2},
        {"wrapped words", repeat("AB ", 100000), 25, 20, 12 * 100000, kMost * 2 / 3},
        {"empty lines, then glyphs", repeat("\n", 100000) + "ABC", -1, 30, 12 * 100001, 0},
    };
    const std::vector<std::pair<const char*, std::function<void(const char*, int32_t)>>> routines = {
        {"draw", [](const char* t, int32_t w) { Text_Draw(0, 0, t, -1, w); }},
        {"colour", [](const char* t, int32_t w) { Text_DrawColour(0, 0, t, -1, w, 0xFF, 0xFF00, 0xFF, 0xFF00, 1); }},
        {"transformed", [](const char* t, int32_t w) { Text_DrawTransformed(0, 0, t, -1, w, 2, 2, 30); }},
        {"transformed colour",
         [](const char* t, int32_t w) { Text_DrawTransformedColour(0, 0, t, -1, w, 2, 2, 30, 0xFF, 0xFF00, 0xFF, 0xFF00, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text_GetWidth(c.text.c_str(), c.wrap), c.width);
        EXPECT_EQ(Text_GetHeight(c.text.c_str(), -1, c.wrap), c.height);
        for (const auto& [name, draw] : routines) {
            SCOPED_TRACE(name);
            device.ClearLog();
            draw(c.text.c_str(), c.wrap);
            EXPECT_EQ(Drawn().size(), 6 * c.drawn);
        }
    }
    // Centred, the glyphs drawn stand where the whole line puts them.
    Text_SetHAlign(1);
    device.ClearLog();
    Text_Draw(0, 0, cases[0].text.c_str(), -1, -1);
    ASSERT_FALSE(Drawn().empty());
    EXPECT_FLOAT_EQ(Drawn()[0].x, -1000000 - 1.5f);
    Text_SetHAlign(0);

    // Paragraphs: the measures of every line, the lines drawn up to the budget.
    TextLineList list;
    float width = 0, height = 0;
    Text_LayoutText(cases[0].text.c_str(), list, -1, -1, 0, false, 0, 0, 0, &width, &height);
    EXPECT_FLOAT_EQ(width, 2000000);
    device.ClearLog();
    Text_DrawLine(0, 0, list, 0, nullptr);
    EXPECT_EQ(Drawn().size(), 6 * (kMost - 1));
    Text_LayoutText(cases[1].text.c_str(), list, 1000, -1, 0, true, 0, 0, 0, &width, &height);
    EXPECT_FLOAT_EQ(height, 12 * 200000);
    device.ClearLog();
    Text_DrawLine(0, 0, list, 0, nullptr);
    EXPECT_EQ(Drawn().size(), 6 * (kMost / 2));

    std::string log;
    static std::string* sink = nullptr;
    sink = &log;
    Console_SetLogHook([](const char* line) { *sink += line; });
    const std::string unfit = repeat("A", 255) + "\xC3\xA9" + repeat("A", 744);
    Text_Draw(0, 0, unfit.c_str(), -1, 3);
    Console_SetLogHook(nullptr);
    // Cut before a character that the bound would split.
    EXPECT_EQ(log, "string \"" + repeat("A", 255) + "...\" (1001 bytes) with width 3 - unable to fit\ncallstack - \n");
}

TEST_F(TextTest, FontChoiceFallsBackToTheDefaultFont) {
    Text_SetFont(5);
    EXPECT_EQ(Text_GetFont(), -1);
    CFontZV* font = Text_SelectFont();
    EXPECT_EQ(font, Font_EnsureDefault());
    EXPECT_EQ(font->name, "Roboto Mono");
    EXPECT_EQ(font->glyphs.size(), 96u);
    EXPECT_GT(Text_GetWidth("Hi", -1), 0);
    Text_SetFont(0);
    EXPECT_EQ(Text_SelectFont(), Font_FromIndex(0));
}

TEST_F(TextTest, ParagraphLayoutWrapsJustifiesAndAligns) {
    struct Line {
        std::u32string text;
        float x, y, width, space;
        int32_t words;
        bool last;
    };
    struct Case {
        const char* what;
        const char* text;
        int32_t fw, fh, alignment;
        bool wrap;
        float ls, ps;
        std::vector<Line> lines;
        float w, h;
    };
    const Case cases[] = {
        // Without wrap the paragraph spacing counts only after the last line; centred on the widest.
        {"no wrap", "AB\nCDE", -1, -1, 1, false, 2, 100,
         {{U"AB", 5, 0, 20, 0, 0, false}, {U"CDE", 0, 14, 30, 0, 0, true}}, 30, 26},
        // Justified: every line but a paragraph's last spreads its spaces over the frame.
        {"justify", "AB CD EF GH\r\nIJ", 55, -1, 3, true, 0, 4,
         {{U"AB CD", 0, 0, 50, 5, 2, false}, {U"EF GH", 0, 12, 50, 0, 2, true}, {U"IJ", 0, 28, 20, 0, 1, true}}, 50,
         40},
        {"middle and right", "AB CD", 30, 100, 0x102, true, 0, 0,
         {{U"AB", 10, 38, 20, 0, 1, false}, {U"CD", 10, 50, 20, 0, 1, true}}, 20, 24},
        {"long word", "ABCDEFGHIJ AB", 30, -1, 0, true, 0, 0,
         {{U"ABCDEFGHIJ", 0, 0, 100, 0, 1, false}, {U"AB", 0, 12, 20, 0, 1, true}}, 100, 24},
        {"spaces collapse", "AB    CD", 100, -1, 0, true, 0, 0, {{U"AB CD", 0, 0, 50, 0, 2, true}}, 50, 12},
        {"blank paragraph", "  \nAB", 100, -1, 0, true, 1, 3, {{U"AB", 0, 16, 20, 0, 1, true}}, 20, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextLineList list;
        float w = -1, h = -1;
        Text_SelectFont();
        Text_LayoutText(c.text, list, c.fw, c.fh, c.alignment, c.wrap, 0, c.ls, c.ps, &w, &h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        ASSERT_EQ(list.Count(), int32_t(c.lines.size()));
        const auto texts = LineTexts(list);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const Line& e = c.lines[i];
            const TextLine& l = list.lines[i];
            EXPECT_EQ(texts[i], e.text) << i;
            EXPECT_EQ(l.xOffset, e.x) << i;
            EXPECT_EQ(l.yOffset, e.y) << i;
            EXPECT_EQ(l.width, e.width) << i;
            EXPECT_EQ(l.spaceAdvance, e.space) << i;
            EXPECT_EQ(l.wordCount, e.words) << i;
            EXPECT_EQ(l.lastOfParagraph, e.last) << i;
        }
    }
}

TEST_F(TextTest, LaidOutLinesDrawWithCharacterAndWordSpacing) {
    TextLineList list;
    Text_SelectFont();
    Text_LayoutText("AB CD EF", list, 55, -1, 3, true, 2, 0, 0, nullptr, nullptr);
    ASSERT_EQ(list.Count(), 2);
    Text_DrawLine(100, 50, list, 2, nullptr);
    const auto v = Drawn();
    ASSERT_EQ(v.size(), 6u * 7);
    const float space = list.lines[0].spaceAdvance;
    EXPECT_FLOAT_EQ(v[6].x - v[0].x, 12);                  // B: advance and character spacing
    EXPECT_FLOAT_EQ(v[18].x - v[0].x, 36 + space);         // C: past the space and the word spacing
    EXPECT_FLOAT_EQ(v[30].y - v[0].y, list.lines[1].yOffset);  // E on the next line
}

}  // namespace text_layout_test
}  // namespace font_test
