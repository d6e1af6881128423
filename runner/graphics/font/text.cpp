#include "runner/graphics/font/text.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "runner/builtin/utf8_text.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/textured_quad.h"
#include "runner/script/error/console.h"

TextColourServices g_TextColourServices;

namespace text_cpp {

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
    const char* p = text;
    while (*p) out.push_back(Utf8_ReadChar(&p));
    out.push_back(0);
}

uint32_t DrawColour() { return g_TextColourServices.colour ? g_TextColourServices.colour() : 0xFFFFFF; }

// Splits with the drawing font; the separation below 0 becomes the line height.
struct Prepared {
    CFontZV* font;
    TextLineList list;
    int32_t lh;
    int32_t separation;
};

void Prepare(Prepared& p, const char* text, int32_t separation, int32_t width) {
    p.font = Text_SelectFont();
    Text_SplitLines(text, width, p.list);
    p.lh = p.font->GetLineHeight();
    p.separation = separation < 0 ? p.lh : separation;
}

// The x of a line of width w at x by the horizontal alignment.
float AlignX(float x, int32_t w) {
    if (g_halign == 1) return x - float(w / 2);
    if (g_halign == 2) return x - float(w);
    return x;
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
    if (g_TextColourServices.resetColour) g_TextColourServices.resetColour();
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
    std::vector<uint32_t>& b = list.buffer;
    Decode(text, b);
    const int32_t n = int32_t(b.size()) - 1;
    if (n == 0) return;
    const bool wrap = width >= 0;
    CFontZV* font = g_drawing ? g_drawing : Text_SelectFont();
    // Line texts are recorded as offsets and turned into pointers once the buffer is final.
    std::vector<std::pair<int32_t, bool>> starts;
    auto append = [&](int32_t s) { starts.push_back({s, true}); };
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
            std::string utf8(text);
            DebugConsole.Output("string \"%s\" with width %d - unable to fit\ncallstack - %s\n", utf8.c_str(), width, "");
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
    list.lines.reserve(starts.size());
    for (const auto& [start, unused] : starts) {
        TextLine line;
        line.text = b.data() + start;
        list.lines.push_back(line);
    }
}

void Text_Draw(float x, float y, const char* text, int32_t separation, int32_t width) {
    Prepared p;
    Prepare(p, text, separation, width);
    const int32_t n = p.list.Count();
    if (n == 0) return;
    if (g_valign == 1) y -= float(p.lh / 2 + (p.separation * (n - 1)) / 2);
    if (g_valign == 2) y -= float(p.lh + p.separation * (n - 1));
    const uint32_t colour = DrawColour();
    const float alpha = Draw_GetAlpha();
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t* line = p.list.lines[size_t(i)].text;
        if (!*line) continue;
        p.font->DrawText(AlignX(x, p.font->GetStringWidth(line, 0)), y + float(i * p.separation), line, colour, alpha);
    }
}

void Text_DrawColour(float x, float y, const char* text, int32_t separation, int32_t width, uint32_t c1, uint32_t c2,
                     uint32_t c3, uint32_t c4, float alpha) {
    Prepared p;
    Prepare(p, text, separation, width);
    const int32_t n = p.list.Count();
    if (n == 0) return;
    if (g_valign == 1) y -= float((p.separation * n) / 2);
    if (g_valign == 2) y -= float(p.separation * n);
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t* line = p.list.lines[size_t(i)].text;
        if (!*line) continue;
        p.font->DrawTextColour(AlignX(x, p.font->GetStringWidth(line, 0)), y + float(i * p.separation), line, c1, c2,
                               c3, c4, alpha);
    }
}

namespace text_cpp {

template <class DrawOne>
void DrawTransformedLines(float x, float y, const char* text, int32_t separation, int32_t width, float sx, float sy,
                          float angle, DrawOne draw) {
    Prepared p;
    Prepare(p, text, separation, width);
    const int32_t n = p.list.Count();
    if (n == 0) return;
    const float s = std::sin(angle * 3.1415927f / 180), c = std::cos(angle * 3.1415927f / 180);
    const float lx = float(p.separation) * sy * s, ly = float(p.separation) * sy * c;
    if (g_valign == 1) x -= float(n) * lx / 2, y -= float(n) * ly / 2;
    if (g_valign == 2) x -= float(n) * lx, y -= float(n) * ly;
    const float SX = sx * p.font->xScale, SY = sy * p.font->yScale;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t* line = p.list.lines[size_t(i)].text;
        if (!*line) continue;
        const float w = float(p.font->GetStringWidth(line, 0));
        const float k = g_halign == 1 ? -(w * sx * 0.5f) : g_halign == 2 ? -(w * sx) : 0;
        draw(p.font, x + float(i) * lx + k * c, y + float(i) * ly - k * s, line, SX, SY);
    }
}

}  // namespace text_cpp

void Text_DrawTransformed(float x, float y, const char* text, int32_t separation, int32_t width, float sx, float sy,
                          float angle) {
    const uint32_t colour = DrawColour();
    const float alpha = Draw_GetAlpha();
    DrawTransformedLines(x, y, text, separation, width, sx, sy, angle,
                         [&](CFontZV* f, float px, float py, const uint32_t* line, float SX, float SY) {
                             f->DrawTextTransformed(px, py, line, SX, SY, angle, colour, alpha);
                         });
}

void Text_DrawTransformedColour(float x, float y, const char* text, int32_t separation, int32_t width, float sx,
                                float sy, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    DrawTransformedLines(x, y, text, separation, width, sx, sy, angle,
                         [&](CFontZV* f, float px, float py, const uint32_t* line, float SX, float SY) {
                             f->DrawTextTransformedColour(px, py, line, SX, SY, angle, c1, c2, c3, c4, alpha);
                         });
}

int32_t Text_GetWidth(const char* text, int32_t width) {
    Prepared p;
    Prepare(p, text, -1, width);
    int32_t widest = 0;
    for (const TextLine& line : p.list.lines) widest = std::max(widest, p.font->GetStringWidth(line.text, 0));
    return widest;
}

int32_t Text_GetHeight(const char* text, int32_t separation, int32_t width) {
    Prepared p;
    Prepare(p, text, separation, width);
    const int32_t n = p.list.Count();
    return n == 0 ? 0 : p.lh + p.separation * (n - 1);
}
