// The game's text font drawn smaller on OpenGL through EGL with no display: the gaps between the
// ink of neighbouring letters of a word, and the spaces between words, measured over the drawn
// line, against the font's own line at that size (the font file rasterised at the size, each
// glyph on the pen's whole pixel).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/file/csv.h"

#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/font_copies.h"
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

// The font file's line at the size: each glyph that is not a space at the pen's whole pixel plus
// its bearing, the pen moved on by the advances and kerning; the line w x h.
struct Laid {
    int w = 0, h = 0;
    std::vector<std::pair<const FontGlyphRecord*, int>> glyphs;  // and where each one's box starts
};
Laid LaidLine(const FontSheet& sheet, const std::u32string& text) {
    Laid line;
    int pen = 2;
    char32_t prev = 0;
    for (const char32_t c : text) {
        const FontGlyphRecord* g = nullptr;
        for (const FontGlyphRecord& r : sheet.record.glyphs)
            if (r.ch == c) g = &r;
        if (!g) continue;
        for (const auto& [left, amount] : g->kerning)
            if (char32_t(uint16_t(left)) == prev) pen += amount;
        if (c != U' ' && c != 0xA0) line.glyphs.emplace_back(g, pen + g->offset);
        line.w = std::max(line.w, pen + g->offset + g->w + 2);
        line.h = std::max(line.h, g->h + 2);
        pen += g->shift;
        prev = c;
    }
    return line;
}
// Puts each texel's coverage of a glyph of the sheet laid at x in a line, a row down.
template <class Put>
void Blit(const FontSheet& sheet, const FontGlyphRecord& g, int x, Put put) {
    for (int y = 0; y < g.h; ++y)
        for (int k = 0; k < g.w; ++k) put(x + k, y + 1, uint8_t(sheet.sheet.pixels[size_t((g.y + y) * sheet.sheet.width + g.x + k)] >> 24));
}
Letters RasterisedLine(const FontSheet& sheet, const std::u32string& text) {
    const Laid laid = LaidLine(sheet, text);
    Letters line;
    line.w = laid.w, line.h = laid.h;
    for (const auto& [g, x] : laid.glyphs) {
        std::vector<uint8_t> c(size_t(line.w * line.h), 0);
        Blit(sheet, *g, x, [&](int px, int py, uint8_t a) { c[size_t(py * line.w + px)] = a; });
        line.letters.push_back(std::move(c));
    }
    return line;
}

// Where the ink of a glyph of the sheet starts and ends across its box.
void InkOf(const FontSheet& sheet, const FontGlyphRecord& g, int* from, int* to) {
    *from = g.w, *to = 0;
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if ((sheet.sheet.pixels[size_t((g.y + y) * sheet.sheet.width + g.x + x)] >> 24) >= kInk)
                *from = std::min(*from, x), *to = std::max(*to, x + 1);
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

// An apostrophe and the letter after it share a row or two on the sheet but none once the copies
// merge their rows at some sizes, so the copies have no gap between rows to keep: the letter
// stands the font's clear width from the apostrophe's ink across, rounded once, from where the
// apostrophe was drawn, wherever the pen's drift has put the word. Drawn at its own place
// instead, it took the drift as a gap ("pet' s" two pixels wider than the font's at 0.34). The
// card texts' words with an apostrophe, each in a line, at the scales their fitted texts are
// drawn at and four places a quarter of a pixel apart: the clear columns between each apostrophe
// and the letter after it within a pixel of the font's at the size, rounded.
TEST_F(LetterSpacing, AnApostropheStandsTheFontsWidthFromTheLetterAfterIt) {
    const std::vector<std::string> texts = {"Every pet's own card takes effect", "each attack's damage", "Every ally's attack doubles",
                                            "the target's side"};
    std::string said;
    for (const float scale : {0.46f, 0.34f, 0.28f, 0.22f})
        for (const std::string& t : texts) {
            const std::u32string text = Utf32(t);
            const Laid laid = LaidLine(*sheet_, text);
            for (const float quarter : {0.0f, 0.25f, 0.5f, 0.75f}) {
                const Letters drawn = Drawn(text, 4 + quarter, 40, scale, true);
                for (size_t k = 1; k < laid.glyphs.size(); ++k) {
                    const FontGlyphRecord& a = *laid.glyphs[k - 1].first;
                    const FontGlyphRecord& b = *laid.glyphs[k].first;
                    if (a.ch != '\'') continue;
                    int aFrom, aTo, bFrom, bTo;
                    InkOf(*sheet_, a, &aFrom, &aTo), InkOf(*sheet_, b, &bFrom, &bTo);
                    const float font = float(laid.glyphs[k].second + bFrom - laid.glyphs[k - 1].second - aTo) * scale;
                    int right = -1, left = drawn.w;
                    for (int y = 0; y < drawn.h; ++y)
                        for (int x = 0; x < drawn.w; ++x) {
                            if (drawn.letters[k - 1][size_t(y * drawn.w + x)] >= kInk) right = std::max(right, x);
                            if (drawn.letters[k][size_t(y * drawn.w + x)] >= kInk) left = std::min(left, x);
                        }
                    const int gap = left - right - 1;
                    if (std::abs(float(gap) - std::round(font)) > 1)
                        said += "\n\"" + t + "\" at " + std::to_string(scale) + " +" + std::to_string(quarter) + ": \"" + char(a.ch) + char(b.ch) +
                                "\" " + std::to_string(gap) + " px apart (the font's " + std::to_string(font) + ")";
                }
            }
        }
    EXPECT_EQ(said, "");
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

// --- the spaces of the game's card texts ---

bool IsSpace(char32_t c) { return c == U' ' || c == 0xA0; }

// The game's card texts in English and Russian as a card shows them: a text of pieces (keys
// ending in 1, 2 ...) with a number between each two, joined as the game joins them, and the
// space between a number and its unit a no-break space (drawn as wide as a space). Only those
// with a space.
std::vector<std::string> CardTexts(const char* file = "cards_text") {
    std::ifstream in(std::string(CONTENT_DIR) + "/Texts/" + file + " - SheetMaster.csv", std::ios::binary);
    const CsvTable sheet = CSV_Parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<std::string> texts;
    for (size_t column = 1; column < 3; ++column) {
        std::map<std::string, std::vector<std::string>> pieces;
        for (size_t r = 1; r < sheet.rows.size(); ++r) {
            const std::vector<std::string>& row = sheet.rows[r];
            if (row.size() <= column || row[column].empty()) continue;
            size_t stem = row[0].size();
            while (stem > 0 && row[0][stem - 1] >= '0' && row[0][stem - 1] <= '9') --stem;
            if (stem == row[0].size()) texts.push_back(row[column]);
            else pieces[row[0].substr(0, stem)].push_back(row[column]);
        }
        for (const auto& [key, parts] : pieces) {
            std::string text = parts[0];
            for (size_t k = 1; k < parts.size(); ++k) {
                if (!text.empty() && std::string(" ,.X+").find(text.back()) == std::string::npos) text += ' ';
                text += '6';
                if (std::string(" ,.%").find(parts[k][0]) == std::string::npos) text += ' ';
                text += parts[k];
            }
            texts.push_back(text);
        }
    }
    std::vector<std::string> spaced;
    for (std::string& text : texts) {
        for (const char* unit : {" s", " ms", " %", " hp", " HP", " \xD1\x81", " \xD0\xBC\xD1\x81"})
            for (size_t at = text.find(unit); at != std::string::npos; at = text.find(unit, at + 1)) {
                const size_t after = at + std::char_traits<char>::length(unit);
                const bool alone = after == text.size() || uint8_t(text[after]) >= 0x80 || !std::isalnum(uint8_t(text[after]));
                if (at > 0 && text[at - 1] >= '0' && text[at - 1] <= '9' && alone) text.replace(at, 1, "\xC2\xA0");
            }
        if (text.find(' ') != std::string::npos || text.find("\xC2\xA0") != std::string::npos) spaced.push_back(text);
    }
    return spaced;
}

// A line's coverage (w x h) and where each of its letters' ink (its columns of half coverage or
// more) was meant to start and end across, unrounded, one a letter that is not a space.
struct LinePicture {
    int w = 0, h = 0;
    std::vector<uint8_t> c;
    std::vector<float> from, to;
};

// Each space of a line and the words either side of it, measured over the picture's columns of
// ink: the clear columns across the space, and the widest run of clear columns inside either
// word (and inside each, left and right); and as the font puts them at the size unrounded, from
// where the letters were meant to be.
struct Spaced {
    int space = 0, gap = 0, left = 0, right = 0;
    float fontSpace = 0, fontGap = 0, fontLeft = 0, fontRight = 0;
};
std::vector<Spaced> SpacesOf(const LinePicture& line, const std::u32string& text) {
    struct Run {
        int from, to;
    };
    std::vector<bool> ink(size_t(line.w), false);
    for (int y = 0; y < line.h; ++y)
        for (int x = 0; x < line.w; ++x)
            if (line.c[size_t(y * line.w + x)] >= kInk) ink[size_t(x)] = true;
    std::vector<Run> clear;
    const auto first = std::find(ink.begin(), ink.end(), true), last = std::find(ink.rbegin(), ink.rend(), true).base();
    for (auto x = first; x < last;) {
        const auto end = std::find(x, last, true);
        if (end > x) clear.push_back({int(x - ink.begin()), int(end - ink.begin())});
        x = std::find(end, last, false);
    }
    // Each space is the clear run that overlaps most where it was meant to be, moved on as far as
    // the spaces before it were found to be moved.
    std::vector<int> spaceRun;
    std::vector<float> fontSpace;
    std::vector<std::vector<size_t>> words(1);
    float moved = 0;
    for (size_t i = 0, letter = 0; i < text.size(); ++i) {
        if (IsSpace(text[i])) continue;
        if (letter > 0 && IsSpace(text[i - 1])) {
            const float a = line.to[letter - 1], b = line.from[letter];
            int best = -1;
            float most = 0;
            for (size_t k = 0; k < clear.size(); ++k) {
                const float over = std::min(float(clear[k].to), b + moved + 4) - std::max(float(clear[k].from), a + moved - 4);
                if (over > most) most = over, best = int(k);
            }
            spaceRun.push_back(best);
            fontSpace.push_back(b - a);
            if (best >= 0) moved = 0.5f * float(clear[size_t(best)].from + clear[size_t(best)].to) - 0.5f * (a + b);
            words.emplace_back();
        }
        words.back().push_back(letter++);
    }
    // The widest gap inside each word: drawn, the clear runs between the spaces either side of it
    // (none where a space was not found); as the font has it, the widest between a letter and the
    // ink of those before it.
    std::vector<int> gap(words.size(), 0);
    std::vector<float> fontGap(words.size(), 0);
    for (size_t w = 0; w < words.size(); ++w) {
        float reach = line.to[words[w][0]];
        for (size_t k = 1; k < words[w].size(); ++k) {
            fontGap[w] = std::max(fontGap[w], line.from[words[w][k]] - reach);
            reach = std::max(reach, line.to[words[w][k]]);
        }
        const int begin = w == 0 ? 0 : spaceRun[w - 1] >= 0 ? clear[size_t(spaceRun[w - 1])].to : line.w;
        const int end = w + 1 == words.size() ? line.w : spaceRun[w] >= 0 ? clear[size_t(spaceRun[w])].from : 0;
        for (const Run& run : clear)
            if (run.from >= begin && run.to <= end) gap[w] = std::max(gap[w], run.to - run.from);
    }
    std::vector<Spaced> out;
    for (size_t k = 0; k < spaceRun.size(); ++k) {
        const int space = spaceRun[k] >= 0 ? clear[size_t(spaceRun[k])].to - clear[size_t(spaceRun[k])].from : 0;
        out.push_back({space, std::max(gap[k], gap[k + 1]), gap[k], gap[k + 1], fontSpace[k], std::max(fontGap[k], fontGap[k + 1]),
                       fontGap[k], fontGap[k + 1]});
    }
    return out;
}

// The lines of a text (UTF-8) as they fit within `most` by `width`: the whole text where it fits,
// else runs of its words overlapping by one, so that each space has its two words whole beside it.
template <class Width>
std::vector<std::string> Fitted(const std::string& text, Width width, float most) {
    std::vector<std::string> words(1);
    for (const char c : text) {
        if (c == ' ') words.emplace_back();
        else words.back() += c;
    }
    if (words.size() == 1) return {text};
    std::vector<std::string> lines;
    for (size_t first = 0; first + 1 < words.size();) {
        size_t last = first + 1;
        std::string line = words[first] + " " + words[last];
        while (last + 1 < words.size() && width(line + " " + words[last + 1]) < most) line += " " + words[++last];
        lines.push_back(line);
        first = last;
    }
    return lines;
}

class WordSpaces : public LettersGL<1024> {
protected:
    // The game's text font, its no-break space given a blank box below the glyphs (as a font's
    // spaces may have) where its space has none.
    void SetUp() override {
        LettersGL::SetUp();
        if (IsSkipped()) return;
        const FontSheet rasterised = RasteriseFont(kFace, "FontDigital", kPoints, kGameCharacters);
        sheet_ = std::make_unique<FontSheet>(FontSheet{rasterised.record, PlaceholderImage(rasterised.sheet.width, rasterised.sheet.height + rasterised.record.lineHeight + 2)});
        std::copy(rasterised.sheet.pixels.begin(), rasterised.sheet.pixels.end(), sheet_->sheet.pixels.begin());
        for (FontGlyphRecord& g : sheet_->record.glyphs)
            if (g.ch == 0xA0) g.x = 1, g.y = int16_t(rasterised.sheet.height + 1), g.w = g.shift, g.h = int16_t(rasterised.record.lineHeight);
        LoadFont(*sheet_);
        for (const FontGlyphRecord& g : sheet_->record.glyphs) glyphs_[g.ch] = &g;
    }
    // The line as drawn from (x, y) at the scale, read from the frame, and where its letters were
    // meant to be: the sheet's glyphs on the pen, scaled.
    LinePicture Drawn(const std::vector<uint8_t>& frame, const std::u32string& text, float x, float y, float scale,
                      bool kerned = true) const {
        LinePicture line;
        const int top = int(std::floor(y)) - 1;
        line.w = kSize, line.h = int(std::ceil(float(sheet_->record.lineHeight) * scale)) + 3;
        line.c.assign(size_t(line.w * line.h), 0);
        for (int r = 0; r < line.h && top + r < kSize; ++r)
            for (int c = 0; c < kSize; ++c) line.c[size_t(r * kSize + c)] = frame[size_t(((top + r) * kSize + c) * 4)];
        float pen = 0;
        char32_t previous = 0;
        for (const char32_t c : text) {
            const FontGlyphRecord& g = *glyphs_.at(c);
            for (const auto& [left, amount] : g.kerning)
                if (kerned && char32_t(uint16_t(left)) == previous) pen += float(amount);
            if (!IsSpace(c)) {
                int from, to;
                InkOf(*sheet_, g, &from, &to);
                line.from.push_back(x + (pen + float(g.offset + from)) * scale), line.to.push_back(x + (pen + float(g.offset + to)) * scale);
            }
            pen += float(g.shift);
            previous = c;
        }
        return line;
    }
    template <class Check>
    std::pair<int, int> Measure(const std::vector<std::string>& texts, Check check, std::string* said, bool byCharacter = false) const;
    std::unique_ptr<FontSheet> sheet_;
    std::map<char32_t, const FontGlyphRecord*> glyphs_;
};

// FreeType's line of the text at the size: its letters' coverage together, and where each one's
// ink starts and ends.
LinePicture FontLine(const FontSheet& direct, const std::u32string& text) {
    const Laid laid = LaidLine(direct, text);
    LinePicture line;
    line.w = laid.w, line.h = laid.h;
    line.c.assign(size_t(line.w * line.h), 0);
    for (const auto& [g, x] : laid.glyphs) {
        int from = line.w, to = 0;
        Blit(direct, *g, x, [&](int px, int py, uint8_t a) {
            uint8_t& at = line.c[size_t(py * line.w + px)];
            at = std::max(at, a);
            if (a >= kInk) from = std::min(from, px), to = std::max(to, px + 1);
        });
        line.from.push_back(float(from)), line.to.push_back(float(to));
    }
    return line;
}

// The scales the game's fitted texts are drawn at: every size of copies from 0.68 down to 0.22,
// at its own size and 3 % below it.
std::vector<float> FittedScales() {
    std::vector<float> scales;
    for (int step = FontCopy_Step(0.68f); step <= FontCopy_Step(0.22f); ++step)
        for (const float below : {1.0f, 0.97f})
            if (FontCopy_Factor(step) * below >= 0.22f) scales.push_back(FontCopy_Factor(step) * below);
    scales.push_back(0.22f);
    return scales;
}

// Each space of the texts as drawn at each of the scales, beside FreeType's line of the same words
// at the size: the texts fitted into lines as the game's, each line a fraction of a pixel further
// on than the last, through the routine with colours (as the game draws them) and every other line
// the one without. check(scale, line, space's index, drawn, FreeType's) says what is wrong, or
// nothing; a scale's first two faults are told. The faults, of the spaces seen.
template <class Check>
std::pair<int, int> WordSpaces::Measure(const std::vector<std::string>& texts, Check check, std::string* said, bool byCharacter) const {
    std::vector<std::pair<uint16_t, uint16_t>> ranges;
    for (const std::string& text : texts)
        for (const char32_t c : Utf32(text)) ranges.emplace_back(uint16_t(c), uint16_t(c));
    // The characters the texts use, for FreeType's lines: ascending and apart.
    std::sort(ranges.begin(), ranges.end());
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
    int spaces = 0, faults = 0;
    for (const float scale : FittedScales()) {
        const int shown = faults;
        const FontSheet direct = RasteriseFont(kFace, "Direct", kPoints * scale, ranges);
        const auto width = [&](const std::string& line) {
            float pixels = 0;
            for (const char32_t c : Utf32(line)) pixels += float(glyphs_.at(c)->shift) * scale;
            return pixels;
        };
        std::vector<std::string> lines;
        for (const std::string& text : texts)
            for (const std::string& line : Fitted(text, width, float(kSize - 16))) lines.push_back(line);
        const float pitch = std::ceil(float(sheet_->record.lineHeight) * scale) + 3;
        for (size_t next = 0; next < lines.size();) {
            Draw_Clear(0);
            struct Placed {
                size_t line;
                float x, y;
            };
            std::vector<Placed> placed;
            for (float y = 4; next < lines.size() && y + pitch < float(kSize); ++next, y += pitch) {
                const float x = 4 + 0.37f * float(next % 8);
                if (byCharacter) {
                    // As the keyword bands' effects draw: each character in a call of its own, the
                    // pen moved on by its width at the scale.
                    double pen = x;
                    for (const char32_t c : Utf32(lines[next])) {
                        std::string one;
                        if (c < 0x80) one += char(c);
                        else one += char(0xC0 | (c >> 6)), one += char(0x80 | (c & 0x3F));
                        Text_DrawTransformedColour(float(pen), y, one.c_str(), -1, -1, scale, scale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
                        pen += double(Text_GetWidth(one.c_str(), -1)) * double(scale);
                    }
                } else if (next % 2 == 0)
                    Text_DrawTransformedColour(x, y, lines[next].c_str(), -1, -1, scale, scale, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1);
                else
                    Text_DrawTransformed(x, y, lines[next].c_str(), -1, -1, scale, scale, 0);
                placed.push_back({next, x, y});
            }
            const std::vector<uint8_t> frame = Read();
            for (const Placed& p : placed) {
                const std::u32string text = Utf32(lines[p.line]);
                const std::vector<Spaced> drawn = SpacesOf(Drawn(frame, text, p.x, p.y, scale, !byCharacter), text);
                const std::vector<Spaced> file = SpacesOf(FontLine(direct, text), text);
                EXPECT_EQ(drawn.size(), file.size());
                for (size_t k = 0; k < std::min(drawn.size(), file.size()); ++k) {
                    ++spaces;
                    const std::string fault = check(k, drawn[k], file[k]);
                    if (fault.empty() || ++faults > 2 + shown) continue;
                    char at[48];
                    std::snprintf(at, sizeof at, " from x %.2f", p.x);
                    said->append("\n\"" + lines[p.line] + "\" at " + std::to_string(scale) + at + ": space " + std::to_string(k) + fault);
                }
            }
        }
    }
    return {faults, spaces};
}

// Every space of the game's card texts at the scales their fitted texts are drawn at, the spaces'
// glyphs with no box and the no-break spaces' with a blank one: a space is as wide as FreeType's
// line at the size has it, or as the font's outline has it at the size rounded once (where the
// file's hinting at that size moves its own), within a pixel; and it stands out from the widest
// gap of the words either side of it by the font's ratio of the two (the lesser of its outline's,
// each rounded once, and FreeType's line's), the gap given its pixel (a word's gaps may each be a
// pixel off the font's). Measured from the nearest ink on a row, a space shrank to the gaps inside
// its words ("much armouras the damage", "Attackspeed up for 6 s"). A gap that the pen's
// bound widens past the font's by more than its pixel (from 0.58 up, where the copies are up to a
// pixel and a half narrower than their glyphs' ink and the bound takes that back out of the gaps)
// counts as that pixel: it is the word's, not its space's.
TEST_F(WordSpaces, EverySpaceOfTheCardTextsStandsAsTheFontsOwnBesideTheGapsOfItsWords) {
    const std::vector<std::string> texts = CardTexts();
    ASSERT_GT(texts.size(), 250u) << "the Cards sheet was not read";
    std::string said;
    const auto [faults, spaces] = Measure(
        texts,
        [](size_t, const Spaced& d, const Spaced& f) {
            const float own = std::round(d.fontSpace), ownGap = std::round(d.fontGap);
            const float ratio = std::min(own / std::max(ownGap, 1.0f), float(f.space) / float(std::max(f.gap, 1)));
            const bool wide = std::abs(d.space - f.space) <= 1 || std::abs(float(d.space) - own) <= 1;
            const bool apart = float(d.space) + 1e-3f >= ratio * (std::min(float(d.gap), ownGap + 1) - 1);
            if (wide && apart) return std::string();
            char line[160];
            std::snprintf(line, sizeof line, " of %d px beside a gap of %d (FreeType's %d beside %d, the font's %.2f beside %.2f);", d.space,
                          d.gap, f.space, f.gap, d.fontSpace, d.fontGap);
            return std::string(line);
        },
        &said);
    EXPECT_EQ(faults, 0) << faults << " of " << spaces << " spaces:" << said;
}

// Every gap inside a word of the game's card texts and keyword bands, English and Russian, at the
// scales their fitted texts are drawn at, each text drawn a line a call (as the cards draw) and a
// character a call (as the keyword bands' effects draw, the pen moved on by each one's width):
// the widest run of clear columns inside each word no wider than FreeType's line of the same
// words at the size has it or the font's outline rounded once, and narrower than the space
// beside it by as much as FreeType's line keeps between the two, one pixel at least and two at
// most. Letters bound to within three pixels of the pen gave back in one gap what their copies'
// ink and rounded gaps had taken from it ("da mage": 3 px after the "a" beside spaces of 4;
// "stu n": 2 px beside gaps of 1), took a gap on the rows alone where a letter reaches out on
// rows the other has not (the comma of a ";"), and drawn a character a call were each rounded
// to the pen on their own.
TEST_F(WordSpaces, NoGapInsideAWordOfTheCardTextsIsWiderThanTheFontsOwnOrNearItsSpace) {
    std::vector<std::string> texts = CardTexts();
    const std::vector<std::string> keywords = CardTexts("keyword_text");
    ASSERT_GT(keywords.size(), 30u) << "the Keywords sheet was not read";
    texts.insert(texts.end(), keywords.begin(), keywords.end());
    const auto check = [](size_t k, const Spaced& d, const Spaced& f) {
        std::string fault;
        // The widest of each word once: the first space's left one, and every space's right one.
        auto wider = [&](const char* which, int drawn, int file, float font) {
            if (drawn > file && float(drawn) > std::round(font))
                fault += std::string(", the word ") + which + " " + std::to_string(drawn) + " px (FreeType's " + std::to_string(file) + ")";
        };
        if (k == 0) wider("before", d.left, f.left, d.fontLeft);
        wider("after", d.right, f.right, d.fontRight);
        // As far apart as FreeType's line keeps them, at most two pixels and at least one.
        if (d.space - d.gap < std::clamp(f.space - f.gap, 1, 2))
            fault += ", " + std::to_string(d.space) + " px beside a gap of " + std::to_string(d.gap) + " (FreeType's " +
                     std::to_string(f.space) + " beside " + std::to_string(f.gap) + ")";
        return fault.empty() ? fault : fault + ";";
    };
    for (const bool byCharacter : {false, true}) {
        SCOPED_TRACE(byCharacter ? "a character a call" : "a line a call");
        std::string said;
        const auto [faults, spaces] = Measure(texts, check, &said, byCharacter);
        EXPECT_EQ(faults, 0) << faults << " of " << spaces << " spaces:" << said;
    }
}

}  // namespace letter_spacing_gl_test
}  // namespace font_test
