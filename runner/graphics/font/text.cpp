#include "runner/graphics/font/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runner/builtin/utf8_text.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/font/font_sdf.h"
#include "runner/graphics/textured_quad.h"
#include "runner/script/error/console.h"

namespace text_cpp {

// The passes of one text: the drop shadow's first (at its offset, unscaled) when the font has one.
template <class Draw>
void Passes(CFontZV* font, const FontEffects* effects, Draw draw) {
    const FontEffects& e = effects ? *effects : font->effects;
    Font_DrawPasses(font, effects, font->sdfEnabled, e.dropShadowOffsetX, e.dropShadowOffsetY, draw);
}

int32_t g_font = -1;
int32_t g_halign = 0, g_valign = 0;
CFontZV* g_drawing = nullptr;

constexpr uint32_t kCR = 13, kLF = 10;

bool IsBreak(uint32_t c) { return c == kCR || c == kLF; }
bool IsPairHalf(uint32_t remembered, uint32_t c) {
    return (remembered == kLF && c == kCR) || (remembered == kCR && c == kLF);
}

void Decode(const char* text, std::vector<uint32_t>& out) {
    out.clear();
    // A character takes a byte at least: one allocation, however long the text.
    out.reserve(std::strlen(text) + 1);
    const char* p = text;
    while (*p) out.push_back(Utf8_ReadChar(&p));
    out.push_back(0);
}

uint32_t DrawColour() { return Draw_GetColour() & 0xFFFFFF; }

// A text is said whole up to this many bytes, past it by its start and its length: the report
// comes at every draw of the text.
constexpr size_t kReportedTextBytes = 256;

void ReportUnfit(const char* text, int32_t width) {
    const size_t length = std::strlen(text);
    if (length <= kReportedTextBytes) {
        DebugConsole.Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", text, width, "");
        return;
    }
    size_t shown = kReportedTextBytes;
    while (shown > 0 && (uint8_t(text[shown]) & 0xC0) == 0x80) --shown;  // not inside a character
    DebugConsole.Output("string \"%.*s...\" (%zu bytes) with width %d - unable to fit\ncallstack - %s\n", int(shown), text,
                        length, width, "");
}

// Splits the text into lines (Text_SplitLines' rules), decoded into `codes`: each line is handed
// to line(start) as soon as it is made, zero-terminated inside `codes`. False when it stopped at a
// line that nothing fits on (reported).
template <class Line>
bool WalkLines(const char* text, int32_t width, std::vector<uint32_t>& codes, Line line);

// A text split into lines and laid out in a font: the glyphs of its lines (empty lines included)
// with the widths the draws and the measures take, up to kFontMostLaidGlyphs glyphs and lines in
// all; the measures are of every line.
struct LaidText {
    struct Line {
        int32_t first = 0, count = 0;  // the line's glyphs (its first ones, where the budget ends)
        int32_t width = 0;             // GetStringWidth with no spacing (alignment, string_width)
        int32_t colourWidth = 0;       // what the colour routines spread their colours over
    };
    std::vector<LaidGlyph> glyphs;
    std::vector<Line> lines;  // the first lines
    int32_t lineCount = 0;    // every line
    int32_t widest = 0;       // the widest line's width
    bool unfit = false;       // the split stopped where nothing fitted
    uint64_t lastUse = 0;
    GlyphRun Run(const Line& line) const { return {glyphs.data() + line.first, line.count}; }
    size_t Bytes() const { return glyphs.capacity() * sizeof(LaidGlyph) + lines.capacity() * sizeof(Line); }
};

void Lay(CFontZV* font, const char* text, int32_t width, LaidText& laid) {
    constexpr size_t kMost = size_t(kFontMostLaidGlyphs);
    std::vector<uint32_t> codes;
    laid.unfit = !WalkLines(text, width, codes, [&](const uint32_t* line) {
        if (laid.lineCount < INT32_MAX) ++laid.lineCount;
        const size_t used = laid.glyphs.size() + laid.lines.size();
        if (used >= kMost) {
            laid.widest = std::max(laid.widest, font->GetStringWidth(line, 0));
            return;
        }
        LaidText::Line made;
        made.first = int32_t(laid.glyphs.size());
        font->LayLine(line, laid.glyphs, kMost - used - 1);
        made.count = int32_t(laid.glyphs.size()) - made.first;
        if (line[made.count] == 0) {
            made.width = font->GetStringWidth(laid.Run(made), 0);
            made.colourWidth = font->GetColourWidth(laid.Run(made));
        } else {
            made.width = font->GetStringWidth(line, 0);
            made.colourWidth = font->GetColourWidth(line);
        }
        laid.widest = std::max(laid.widest, made.width);
        laid.lines.push_back(made);
    });
}

// The texts laid out lately, by font, the font's scale, wrap width and text: the cards and panels
// draw the same texts frame after frame, and outlined text draws each one several times over.
// Everything goes once any font changes. What it keeps is bounded in entries and in bytes (the
// texts and their layouts): a text too large for the bytes is laid out anew at each use.
class LaidTextCache {
public:
    const LaidText& Get(CFontZV* font, const char* text, int32_t width) {
        if (width < 0) width = -1;  // every width below 0 means no wrapping
        if (changes_ != g_FontLayoutChanges) {
            entries_.clear();
            bytes_ = 0;
            changes_ = g_FontLayoutChanges;
        }
        uint32_t scale;
        std::memcpy(&scale, &font->xScale, sizeof scale);
        const KeyView key{font, scale, width, std::string_view(text)};
        auto found = entries_.find(key);
        if (found != entries_.end()) {
            if (found->second.unfit) ReportUnfit(text, width);
            found->second.lastUse = ++uses_;
            return found->second;
        }
        LaidText laid;
        Lay(font, text, width, laid);
        const size_t bytes = EntryBytes(key.text.size(), laid);
        if (bytes > kMostBytes / 2) {
            unkept_ = std::move(laid);
            return unkept_;
        }
        while (!entries_.empty() && (entries_.size() >= kMaxEntries || bytes_ + bytes > kMostBytes)) DropOlderHalf();
        found = entries_.emplace(Key{font, scale, width, std::string(key.text)}, std::move(laid)).first;
        bytes_ += bytes;
        found->second.lastUse = ++uses_;
        return found->second;
    }

private:
    static constexpr size_t kMaxEntries = 2048;
    // A few texts of the most a text sheet's cell may hold, with the layouts of thousands of
    // ordinary ones.
    static constexpr size_t kMostBytes = size_t(16) << 20;

    static size_t EntryBytes(size_t textBytes, const LaidText& laid) {
        return textBytes + laid.Bytes() + sizeof(LaidText) + sizeof(Key) + 4 * sizeof(void*);
    }

    struct KeyView {
        const CFontZV* font;
        uint32_t scale;
        int32_t width;
        std::string_view text;
        bool operator==(const KeyView&) const = default;
    };
    struct Key {
        const CFontZV* font;
        uint32_t scale;
        int32_t width;
        std::string text;
        KeyView View() const { return {font, scale, width, text}; }
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const {
            size_t h = std::hash<std::string_view>{}(k.text);
            h ^= std::hash<const void*>{}(k.font) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            return h ^ ((size_t(k.scale) << 32 | uint32_t(k.width)) * 0x9e3779b97f4a7c15ull);
        }
        size_t operator()(const Key& k) const { return (*this)(k.View()); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyView View(const KeyView& k) { return k; }
        static KeyView View(const Key& k) { return k.View(); }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return View(a) == View(b);
        }
    };

    // The least lately used half goes (the one entry there is, when there is one).
    void DropOlderHalf() {
        std::vector<uint64_t> uses;
        uses.reserve(entries_.size());
        for (const auto& entry : entries_) uses.push_back(entry.second.lastUse);
        auto middle = uses.begin() + ptrdiff_t(uses.size() / 2);
        std::nth_element(uses.begin(), middle, uses.end());
        const uint64_t cut = entries_.size() == 1 ? UINT64_MAX : *middle;
        std::erase_if(entries_, [this, cut](const auto& entry) {
            if (entry.second.lastUse >= cut) return false;
            bytes_ -= EntryBytes(entry.first.text.size(), entry.second);
            return true;
        });
    }

    std::unordered_map<Key, LaidText, Hash, Equal> entries_;
    size_t bytes_ = 0;
    LaidText unkept_;  // the last text laid out that was too large to keep
    uint32_t changes_ = 0;
    uint64_t uses_ = 0;
};

LaidTextCache& Cache() {
    static auto* cache = new LaidTextCache;
    return *cache;
}

// Laid out with the drawing font; the separation below 0 becomes the line height.
struct Prepared {
    CFontZV* font;
    const LaidText* laid;
    int32_t lh;
    int32_t separation;
};

void Prepare(Prepared& p, const char* text, int32_t separation, int32_t width) {
    static const LaidText kNothing;
    p.font = Text_SelectFont();
    p.laid = text ? &Cache().Get(p.font, text, width) : &kNothing;
    p.lh = p.font->GetLineHeight();
    p.separation = separation < 0 ? p.lh : separation;
}

// The x of a line at x by the horizontal alignment.
float AlignX(float x, const LaidText::Line& line) {
    if (g_halign == 0) return x;
    return g_halign == 1 ? x - float(line.width / 2) : x - float(line.width);
}

}  // namespace text_cpp

using namespace text_cpp;

bool Text_IsWhitespace(uint32_t c) {
    return c == 0 || (c >= 9 && c <= 13) || c == 32 || c == 133 || c == 5760 || c == 6158 || (c >= 8192 && c <= 8198) ||
           (c >= 8200 && c <= 8205) || c == 8232 || c == 8233 || c == 8287 || c == 12288;
}

int32_t UTF32_Length(const uint32_t* text) {
    int32_t n = 0;
    while (text && text[n]) ++n;
    return n;
}

void Text_SetFont(int32_t index) {
    if (Font_Exists(index)) {
        g_font = index;
        return;
    }
    Font_EnsureDefault();
    g_font = -1;
}
int32_t Text_GetFont() { return g_font; }
int32_t Text_GetHAlign() { return g_halign; }
int32_t Text_GetVAlign() { return g_valign; }
void Text_SetHAlign(int32_t v) { g_halign = (v == 1 || v == 2) ? v : 0; }
void Text_SetVAlign(int32_t v) { g_valign = (v == 1 || v == 2) ? v : 0; }

void Text_ResetState() {
    g_font = -1;
    g_halign = g_valign = 0;
    Draw_ResetColour();
    Draw_SetAlpha(1);
    g_drawing = nullptr;
}

CFontZV* Text_SelectFont() {
    g_drawing = Font_Exists(g_font) ? Font_FromIndex(g_font) : Font_EnsureDefault();
    return g_drawing;
}

CFontZV* Text_DrawingFont() { return g_drawing; }

void Text_SplitLines(const char* text, int32_t width, TextLineList& list) {
    list.lines.clear();
    list.buffer.clear();
    if (!text) return;
    // Line texts are recorded as offsets and turned into pointers once the buffer is final.
    std::vector<size_t> starts;
    WalkLines(text, width, list.buffer, [&](const uint32_t* line) { starts.push_back(size_t(line - list.buffer.data())); });
    list.lines.reserve(starts.size());
    for (const size_t start : starts) {
        TextLine line;
        line.text = list.buffer.data() + start;
        list.lines.push_back(line);
    }
}

template <class Line>
bool text_cpp::WalkLines(const char* text, int32_t width, std::vector<uint32_t>& b, Line line) {
    b.clear();
    if (!text) return true;
    Decode(text, b);
    const int32_t n = int32_t(b.size()) - 1;
    if (n == 0) return true;
    bool fits = true;
    const bool wrap = width >= 0;
    CFontZV* font = g_drawing ? g_drawing : Text_SelectFont();
    auto append = [&](int32_t s) { line(b.data() + s); };
    uint32_t remembered = b[0];
    int32_t s = 0, p = 0;
    while (s < n) {
        if (!wrap) {
            int32_t q = p;
            while (q < n && !IsBreak(b[size_t(q)])) ++q;
            if (q > p) remembered = b[size_t(q)];
            p = q;
            if (IsPairHalf(remembered, b[size_t(p)])) {
                s = p = p + 1;
                continue;
            }
            remembered = b[size_t(p)];
            b[size_t(p)] = 0;
            append(s);
            s = p = p + 1;
            continue;
        }
        const int64_t w = width;
        int64_t sum = 0;
        while (p < n && sum < w && b[size_t(p)] == 32) {
            sum += font->GetGlyphShift(32);
            ++p;
        }
        while (p < n && sum < w && !IsBreak(b[size_t(p)])) {
            sum += font->GetGlyphShift(b[size_t(p)]);
            remembered = b[size_t(p) + 1];
            ++p;
        }
        if (IsPairHalf(remembered, b[size_t(p)])) {
            s = p = p + 1;
            continue;
        }
        if (sum > w) --p;
        if (IsBreak(b[size_t(p)])) {
            b[size_t(p)] = 0;
            append(s);
            s = p = p + 1;
            continue;
        }
        if (p <= s) {
            ReportUnfit(text, width);
            fits = false;
            break;
        }
        int32_t brk = p;
        if (p != n && !Text_IsWhitespace(b[size_t(p)])) {
            int32_t space = -1;
            for (int32_t i = p - 1; i > s; --i)
                if (b[size_t(i)] == 32) {
                    space = i;
                    break;
                }
            if (space > s) {
                brk = space;
            } else {
                // A word longer than the width is not broken: it runs past it.
                while (!Text_IsWhitespace(b[size_t(brk)])) ++brk;
            }
        }
        if (brk > s) {
            int32_t last = brk - 1;
            while (last >= s && Text_IsWhitespace(b[size_t(last)])) --last;
            if (last >= s) b[size_t(last) + 1] = 0;
        }
        b[size_t(brk)] = 0;
        append(s);
        s = p = brk + 1;
    }
    return fits;
}

void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width) {
    Prepared p;
    Prepare(p, text, separation, width);
    const int32_t n = p.laid->lineCount;
    if (n == 0) return;
    // In 64 bits: a text of millions of lines stays in range.
    const int64_t rest = int64_t(p.separation) * (n - 1);
    if (g_valign == 1) y -= float(p.lh / 2 + rest / 2);
    if (g_valign == 2) y -= float(p.lh + rest);
    const uint32_t colour = DrawColour();
    const float alpha = Draw_GetAlpha();
    Passes(p.font, nullptr, [&](float dx, float dy) {
        for (int32_t i = 0; i < int32_t(p.laid->lines.size()); ++i) {
            const LaidText::Line& line = p.laid->lines[size_t(i)];
            if (line.count == 0) continue;
            p.font->DrawText(AlignX(x + dx, line), y + dy + float(i * p.separation), p.laid->Run(line), colour, alpha);
        }
    });
}

void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha) {
    Prepared p;
    Prepare(p, text, separation, width);
    const int32_t n = p.laid->lineCount;
    if (n == 0) return;
    const int64_t all = int64_t(p.separation) * n;
    if (g_valign == 1) y -= float(all / 2);
    if (g_valign == 2) y -= float(all);
    Passes(p.font, nullptr, [&](float dx, float dy) {
        for (int32_t i = 0; i < int32_t(p.laid->lines.size()); ++i) {
            const LaidText::Line& line = p.laid->lines[size_t(i)];
            if (line.count == 0) continue;
            p.font->DrawTextColour(AlignX(x + dx, line), y + dy + float(i * p.separation), p.laid->Run(line),
                                   line.colourWidth, c1, c2, c3, c4, alpha);
        }
    });
}

namespace text_cpp {

template <class DrawOne>
void DrawTransformedLines(float x, float y, const char* text, int32_t separation, int32_t width, float sx, float sy,
                          float angle, DrawOne draw) {
    Prepared p;
    Prepare(p, text, separation, width);
    const int32_t n = p.laid->lineCount;
    if (n == 0) return;
    const float s = std::sin(angle * 3.1415927f / 180), c = std::cos(angle * 3.1415927f / 180);
    const float lx = float(p.separation) * sy * s, ly = float(p.separation) * sy * c;
    if (g_valign == 1) x -= float(n) * lx / 2, y -= float(n) * ly / 2;
    if (g_valign == 2) x -= float(n) * lx, y -= float(n) * ly;
    const float SX = sx * p.font->xScale, SY = sy * p.font->yScale;
    Passes(p.font, nullptr, [&](float dx, float dy) {
        for (int32_t i = 0; i < int32_t(p.laid->lines.size()); ++i) {
            const LaidText::Line& line = p.laid->lines[size_t(i)];
            if (line.count == 0) continue;
            const float w = g_halign == 0 ? 0 : float(line.width);
            const float k = g_halign == 1 ? -(w * sx * 0.5f) : g_halign == 2 ? -(w * sx) : 0;
            draw(p.font, x + dx + float(i) * lx + k * c, y + dy + float(i) * ly - k * s, *p.laid, line, SX, SY);
        }
    });
}

}  // namespace text_cpp

void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float sx, float sy,
                          float angle) {
    const uint32_t colour = DrawColour();
    const float alpha = Draw_GetAlpha();
    DrawTransformedLines(x, y, text, separation, width, sx, sy, angle,
                         [&](CFontZV* f, float px, float py, const LaidText& laid, const LaidText::Line& line, float SX,
                             float SY) { f->DrawTextTransformed(px, py, laid.Run(line), SX, SY, angle, colour, alpha); });
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float sx,
                                float sy, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    DrawTransformedLines(x, y, text, separation, width, sx, sy, angle,
                         [&](CFontZV* f, float px, float py, const LaidText& laid, const LaidText::Line& line, float SX,
                             float SY) {
                             f->DrawTextTransformedColour(px, py, laid.Run(line), line.colourWidth, SX, SY, angle, c1,
                                                          c2, c3, c4, alpha);
                         });
}

int32_t Text_GetWidth(const char* text, int32_t width) {
    Prepared p;
    Prepare(p, text, -1, width);
    return p.laid->widest;
}

int32_t Text_GetHeight(const char* text, int32_t separation, int32_t width) {
    Prepared p;
    Prepare(p, text, separation, width);
    const int32_t n = p.laid->lineCount;
    return n == 0 ? 0 : int32_t(std::clamp<int64_t>(p.lh + int64_t(p.separation) * (n - 1), INT32_MIN, INT32_MAX));
}

void Text_LayoutText(const char* text, TextLineList& list, int32_t fw, int32_t fh, int32_t alignment, bool wrap,
                     float cs, float ls, float ps, float* outWidth, float* outHeight) {
    if (!text) return;
    list.lines.clear();
    list.buffer.clear();
    CFontZV* font = g_drawing ? g_drawing : Text_SelectFont();
    std::vector<uint32_t> decoded;
    Decode(text, decoded);
    // Paragraphs: a CR, LF or CR-LF / LF-CR pair ends one; what follows the last break is one
    // only when it is not empty.
    std::vector<std::vector<uint32_t>> paragraphs(1);
    for (size_t i = 0; decoded[i]; ++i) {
        const uint32_t c = decoded[i];
        if (!IsBreak(c)) {
            paragraphs.back().push_back(c);
            continue;
        }
        if (IsBreak(decoded[i + 1]) && decoded[i + 1] != c) ++i;
        paragraphs.emplace_back();
    }
    if (paragraphs.back().empty()) paragraphs.pop_back();

    const float lh = float(font->lineHeight), sp = float(font->GetGlyphShift(32));
    float y = 0, widest = 0;
    struct Made {
        std::vector<uint32_t> text;
        float width, y;
        int32_t words;
        bool last;
    };
    std::vector<Made> made;
    auto emit = [&](std::vector<uint32_t> t, float width, int32_t words) {
        made.push_back({std::move(t), width, y, words, false});
        widest = std::max(widest, width);
    };
    for (size_t p = 0; p < paragraphs.size(); ++p) {
        std::vector<uint32_t> para = paragraphs[p];
        para.push_back(0);
        const size_t n = para.size() - 1;
        if (!wrap) {
            emit(std::vector<uint32_t>(para.begin(), para.end() - 1), float(font->GetStringWidth(para.data(), cs)), 0);
            y += lh + ls;
            if (p + 1 == paragraphs.size()) {
                made.back().last = true;
                y += ps;
            }
            continue;
        }
        size_t i = 0;
        while (i < n && para[i] == 32) ++i;
        if (i == n) {
            y += lh + ls + ps;
            continue;
        }
        const size_t firstMade = made.size();
        std::vector<uint32_t> current;
        float u = 0;
        int32_t k = 0;
        bool trailingSpace = false;
        while (i < n) {
            size_t j = i;
            while (j < n && para[j] != 32) ++j;
            const float ww = font->GetRunWidth(para.data() + i, int32_t(j - i), cs);
            const std::vector<uint32_t> word(para.begin() + ptrdiff_t(i), para.begin() + ptrdiff_t(j));
            if (u + ww <= float(fw)) {
                if (k > 0) current.push_back(32);
                current.insert(current.end(), word.begin(), word.end());
                u += (k > 0 ? sp + cs : 0) + ww;
                ++k;
            } else if (k == 0) {
                // A word wider than the frame is a line of its own.
                emit(word, ww, 1);
                y += lh + ls;
            } else {
                emit(current, u, k);
                y += lh + ls;
                current = word;
                u = ww;
                k = 1;
            }
            i = j;
            trailingSpace = i < n;
            while (i < n && para[i] == 32) ++i;
        }
        if (!current.empty()) {
            if (trailingSpace) current.push_back(32);
            current.push_back(0);
            const float width = font->GetRunWidth(current.data(), int32_t(current.size() - 1), cs);
            current.pop_back();
            emit(current, width, k);
            y += lh + ls;
        }
        if (made.size() > firstMade) made.back().last = true;
        y += ps;
    }
    const float height = y - ls - ps;
    const int32_t h = alignment & 0xFF, v = alignment >> 8;
    const float right = wrap ? float(fw) : widest;
    // The lines kept to be drawn: their texts up to kFontMostLaidGlyphs characters and lines in all
    // (the last one kept maybe cut short); the measures above are of every line.
    constexpr size_t kMost = size_t(kFontMostLaidGlyphs);
    auto kept = [](size_t room, const Made& m) { return std::min(m.text.size(), room - 1); };
    size_t total = 0;
    for (const Made& m : made) {
        if (total >= kMost) break;
        total += kept(kMost - total, m) + 1;
    }
    list.buffer.reserve(total);
    for (const Made& m : made) {
        if (list.buffer.size() >= total) break;
        TextLine line;
        line.width = m.width;
        line.yOffset = m.y;
        line.wordCount = m.words;
        line.lastOfParagraph = m.last;
        if (wrap && v == 1) line.yOffset += (float(fh) - height) * 0.5f;
        if (wrap && v == 2) line.yOffset += float(fh) - height;
        if (h == 1) line.xOffset = (right - m.width) * 0.5f;
        if (h == 2) line.xOffset = right - m.width;
        if (h == 3 && !m.last && m.words > 1) line.spaceAdvance = (right - m.width) / float(m.words - 1);
        line.text = list.buffer.data() + list.buffer.size();
        list.buffer.insert(list.buffer.end(), m.text.begin(), m.text.begin() + ptrdiff_t(kept(kMost - list.buffer.size(), m)));
        list.buffer.push_back(0);
        list.lines.push_back(line);
    }
    if (outWidth) *outWidth = widest;
    if (outHeight) *outHeight = height;
}

void Text_DrawLine(float x, float y, const TextLineList& list, float charSpacing, const FontEffects* effects) {
    CFontZV* font = g_drawing ? g_drawing : Text_SelectFont();
    const uint32_t colour = DrawColour();
    const float alpha = Draw_GetAlpha();
    Passes(font, effects, [&](float dx, float dy) {
        for (const TextLine& line : list.lines)
            if (line.text && *line.text)
                font->DrawLine(x + dx + line.xOffset, y + dy + line.yOffset, line.text, colour, alpha, charSpacing,
                               line.spaceAdvance);
    });
}
