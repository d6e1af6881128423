// The game's text font drawn smaller on OpenGL through EGL with no display: the gaps between the
// ink of neighbouring letters of a word, measured over the drawn line, against the font's own
// line at that size (the font file rasterised at the size, each glyph on the pen's whole pixel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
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
namespace letter_spacing_gl_test {

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kPoints = 26;
constexpr int kInk = 128;  // coverage from which a pixel is ink

// A line's letters, each its own coverage over the line's frame (w x h).
struct Letters {
    int w = 0, h = 0;
    std::vector<std::vector<uint8_t>> letters;
};

std::u32string Utf32(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t b = uint8_t(s[i]);
        const int extra = b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        char32_t c = extra ? b & (0x3F >> extra) : b;
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (uint8_t(s[i + size_t(k)]) & 0x3F);
        out.push_back(c);
        i += size_t(extra) + 1;
    }
    return out;
}

// The gap between two letters' ink: the fewest clear pixels between them along a row, each row
// that both have ink in; touching when a pixel of one is next to one of the other (eight ways).
struct Gap {
    int pixels = 1 << 20;
    bool touching = false;
};
Gap GapOf(const Letters& line, size_t a, size_t b) {
    Gap gap;
    const auto& l = line.letters[a];
    const auto& r = line.letters[b];
    auto ink = [&](const std::vector<uint8_t>& c, int x, int y) {
        return x >= 0 && y >= 0 && x < line.w && y < line.h && c[size_t(y * line.w + x)] >= kInk;
    };
    for (int y = 0; y < line.h; ++y) {
        int right = -1, left = line.w;
        for (int x = 0; x < line.w; ++x) {
            if (ink(l, x, y)) right = std::max(right, x);
            if (ink(r, x, y)) left = std::min(left, x);
            if (ink(l, x, y))
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (ink(r, x + dx, y + dy)) gap.touching = true;
        }
        if (right >= 0 && left < line.w) gap.pixels = std::min(gap.pixels, left - right - 1);
    }
    return gap;
}

// The font file's line at the size: each glyph's image at the pen's whole pixel plus its bearing,
// the pen moved on by the advances and kerning.
Letters RasterisedLine(const FontSheet& sheet, const std::u32string& text) {
    Letters line;
    line.w = 0, line.h = 0;
    std::vector<int> at;
    std::vector<const FontGlyphRecord*> glyphs;
    int pen = 2;
    char32_t prev = 0;
    for (const char32_t c : text) {
        const FontGlyphRecord* g = nullptr;
        for (const FontGlyphRecord& r : sheet.record.glyphs)
            if (r.ch == c) g = &r;
        if (!g) continue;
        for (const auto& [left, amount] : g->kerning)
            if (char32_t(uint16_t(left)) == prev) pen += amount;
        if (c != U' ') at.push_back(pen + g->offset), glyphs.push_back(g);
        line.w = std::max(line.w, pen + g->offset + g->w + 2);
        line.h = std::max(line.h, g->h + 2);
        pen += g->shift;
        prev = c;
    }
    for (size_t i = 0; i < glyphs.size(); ++i) {
        std::vector<uint8_t> c(size_t(line.w * line.h), 0);
        const FontGlyphRecord& g = *glyphs[i];
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x)
                c[size_t((y + 1) * line.w + at[i] + x)] = uint8_t(sheet.sheet.pixels[size_t((g.y + y) * sheet.sheet.width + g.x + x)] >> 24);
        line.letters.push_back(std::move(c));
    }
    return line;
}

class LetterSpacing : public LettersGL<256> {
protected:
    void SetUp() override {
        LettersGL::SetUp();
        if (IsSkipped()) return;
        sheet_ = std::make_unique<FontSheet>(RasteriseFont(kFace, "FontDigital", kPoints, kGameCharacters));
        LoadFont(*sheet_);
    }
    // The text drawn at the scale from (x, y) as the game draws its card texts, each letter apart:
    // its coverage over the line drawn up to it (its glyph is drawn as in the whole line).
    static Letters Drawn(const std::u32string& text, float x, float y, float scale, bool coloured) {
        Letters line;
        line.w = line.h = kSize;
        std::vector<uint8_t> before(size_t(kSize * kSize), 0);
        std::string prefix;
        for (const char32_t c : text) {
            if (c < 0x80) prefix += char(c);
            else prefix += char(0xC0 | (c >> 6)), prefix += char(0x80 | (c & 0x3F));
            Draw_Clear(0);
            if (coloured)
                Text_DrawTransformedColour(x, y, prefix.c_str(), -1, -1, scale, scale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
            else
                Text_DrawTransformed(x, y, prefix.c_str(), -1, -1, scale, scale, 0);
            const std::vector<uint8_t> pixels = Read();
            std::vector<uint8_t> now(size_t(kSize * kSize)), own(size_t(kSize * kSize), 0);
            for (int p = 0; p < kSize * kSize; ++p) {
                now[size_t(p)] = pixels[size_t(p) * 4];
                // White over what was there: the letter's own coverage is the share of what was
                // left uncovered that it covers (a faint edge over another letter's ink is not ink).
                if (now[size_t(p)] > before[size_t(p)])
                    own[size_t(p)] = uint8_t(std::min(255, 255 * (now[size_t(p)] - before[size_t(p)]) / (255 - before[size_t(p)])));
            }
            if (c != U' ') line.letters.push_back(std::move(own));
            before = std::move(now);
        }
        return line;
    }
    std::unique_ptr<FontSheet> sheet_;
};

// The inner gaps of each word of a line (its letters' pairs not across a space) and the gaps
// across its spaces.
struct Spacing {
    std::vector<std::vector<int>> words;  // pixels
    std::vector<int> spaces;
    std::vector<std::vector<Gap>> gaps;
};
Spacing SpacingOf(const Letters& line, const std::u32string& text) {
    Spacing out;
    out.words.emplace_back(), out.gaps.emplace_back();
    size_t letter = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U' ') continue;
        if (letter > 0) {
            const Gap gap = GapOf(line, letter - 1, letter);
            if (text[i - 1] == U' ') {
                out.spaces.push_back(gap.pixels);
                out.words.emplace_back(), out.gaps.emplace_back();
            } else {
                out.words.back().push_back(gap.pixels);
                out.gaps.back().push_back(gap);
            }
        }
        ++letter;
    }
    return out;
}

// Words of the card texts drawn at the scales their fitted texts are (0.33 down to 0.22 at
// 998 x 560, 0.28 the least at 1280 x 720), each at four places a quarter of a pixel apart (one
// of them through the routine without colours, whose sheet quads are pushed out by half a pixel): no
// two letters of a word touch where the font's own line at the size keeps a pixel between them,
// the gaps within a word spread no more than a pixel beyond the font's, and every space between
// two words is wider than any gap within them. A copy's ink on whole texels is up to one wider
// than its glyph's, and copies placed each by its own box put the gaps of "Gain armour" from
// touching to two pixels apart ("Ga in a rmour").
TEST_F(LetterSpacing, WordsKeepTheFontsGapsBetweenTheirLetters) {
    const std::vector<std::string> texts = {"Gain armour", "Deal damage", "Mark the target", "Получает урон", "Нанести урона"};
    std::string uneven;
    for (const float scale : {0.33f, 0.28f, 0.25f, 0.22f})
        for (const std::string& t : texts) {
            const std::u32string text = Utf32(t);
            const Letters own = RasterisedLine(*sheet_, text);
            const Spacing font = SpacingOf(own, text);
            const FontSheet direct = RasteriseFont(kFace, "Direct", kPoints * scale, kGameCharacters);
            const Spacing file = SpacingOf(RasterisedLine(direct, text), text);
            for (const float quarter : {0.0f, 0.25f, 0.5f, 0.75f}) {
                const bool coloured = quarter != 0.25f;  // the plain routine at one place of four
                const Spacing drawn = SpacingOf(Drawn(text, 4 + quarter, 40, scale, coloured), text);
                std::string said;
                int inner = -1 << 20;
                for (size_t w = 0; w < drawn.words.size(); ++w) {
                    const std::vector<int>& gaps = drawn.words[w];
                    if (gaps.empty()) continue;
                    float least = 1e9f, most = -1e9f;
                    for (size_t k = 0; k < gaps.size(); ++k) {
                        const float expected = float(font.words[w][k]) * scale;
                        least = std::min(least, expected), most = std::max(most, expected);
                        if (drawn.gaps[w][k].touching && expected >= 1 && !file.gaps[w][k].touching)
                            said += " letters " + std::to_string(k) + "-" + std::to_string(k + 1) + " of word " + std::to_string(w) +
                                    " touch (the font's gap " + std::to_string(expected) + ");";
                    }
                    const auto [low, high] = std::minmax_element(gaps.begin(), gaps.end());
                    const auto [fileLow, fileHigh] = std::minmax_element(file.words[w].begin(), file.words[w].end());
                    if (float(*high - *low) > std::max(most - least, float(*fileHigh - *fileLow)) + 1)
                        said += " word " + std::to_string(w) + "'s gaps " + std::to_string(*low) + " to " + std::to_string(*high) +
                                " (the font's " + std::to_string(least) + " to " + std::to_string(most) + ");";
                    inner = std::max(inner, *high);
                }
                for (const int space : drawn.spaces)
                    if (space <= inner) said += " a space of " + std::to_string(space) + " against a gap of " + std::to_string(inner) + ";";
                if (!said.empty())
                    uneven += "\n\"" + t + "\" at " + std::to_string(scale) + " +" + std::to_string(quarter) + (coloured ? "" : " (plain)") + ":" + said;
            }
        }
    EXPECT_EQ(uneven, "");
}

// A font's copies are all dropped when their last page has no room left for the next, which a
// glyph of a line may need while the line is drawn. The letter after it is then spaced from
// nothing dropped (the letter before kept its copy's rows, which went with the drop), and drawn
// from the new page though that took the number of the page the letter before came from. Each
// line is "a" and one other of the game's letters, its "a" made first at every size on the first
// page of copies, at three scales within each copy size from 0.99 down to 0.125 (copies of each
// size and width), through the routine without colours: the pages fill and a line's second
// letter drops them, the first among them, whose number the new page takes.
TEST_F(LetterSpacing, ALineDrawnWhileItsCopiesAreDroppedIsDrawnWhole) {
    const std::u32string all = Utf32(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
        "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    std::vector<float> scales;
    for (int step = 0; step < 48; ++step)
        for (const float within : {1.0f, 0.985f, 0.97f}) scales.push_back(0.99f * within * std::exp2(-float(step) / 16));
    for (const float scale : scales) Text_DrawTransformed(4, 40, "a", -1, -1, scale, scale, 0);
    for (const float scale : scales)
        for (size_t k = 1; k < all.size(); ++k) {
            std::string line = "a";
            if (all[k] < 0x80) line += char(all[k]);
            else line += char(0xC0 | (all[k] >> 6)), line += char(0x80 | (all[k] & 0x3F));
            Draw_Clear(0);
            Text_DrawTransformed(4, 40, line.c_str(), -1, -1, scale, scale, 0);
        }
    // Drawn whole after the drops: no letter of a word touches the next.
    const std::u32string text = Utf32("Gain armour");
    const Spacing drawn = SpacingOf(Drawn(text, 4, 40, 0.33f, true), text);
    for (const std::vector<Gap>& word : drawn.gaps)
        for (const Gap& gap : word) EXPECT_FALSE(gap.touching);
}

}  // namespace letter_spacing_gl_test
}  // namespace font_test
