// Glyph lookup, measuring and the drawing of one line of glyphs into the vertex batch.
#include <algorithm>
#include <cmath>

#include "runner/graphics/font/font.h"
#include "runner/graphics/device.h"
#include "runner/graphics/font/font_freetype.h"
#include "runner/graphics/graphics_depth.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/platform/saturate.h"

namespace font_draw_cpp {

constexpr uint32_t kFallbackGlyph = 0x25AF;

int64_t CurrentFrame() { return g_FontServices.frameNumber ? g_FontServices.frameNumber() : 0; }

FontGlyph* Search(std::vector<FontGlyph>& glyphs, const std::vector<int32_t>& low, uint32_t code) {
    // Most text is in the first 256 characters: one look-up instead of a search by halving.
    if (code < 256 && !low.empty()) return low[code] >= 0 ? &glyphs[size_t(low[code])] : nullptr;
    if (code > 0xFFFF) return nullptr;
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                               [](const FontGlyph& g, uint32_t c) { return uint32_t(g.ch) < c; });
    return it != glyphs.end() && it->ch == code ? &*it : nullptr;
}

// a x (1 - f) + b x f per red, green and blue byte, rounded.
uint32_t Mix(uint32_t a, uint32_t b, float f) {
    // Equal colours, the usual case, mix to themselves: the sum's rounding error stays far below
    // half a step while f is not huge (and not NaN, which the sum turns into 0).
    if (((a ^ b) & 0xFFFFFF) == 0 && std::fabs(f) <= 1000.0f) return a & 0xFFFFFF;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        const int32_t v = std::clamp(int32_t(std::lround(ca * (1 - f) + cb * f)), 0, 255);
        out |= uint32_t(v) << shift;
    }
    return out;
}

int32_t ShiftOf(const FontGlyph* g) { return g ? g->shift : 0; }

// The width of a line of count glyphs, shiftAt(i) the unscaled shift of each: truncated after
// every glyph, with the spacing between glyphs.
template <class ShiftAt>
int32_t StringWidth(int32_t count, ShiftAt shiftAt, float xScale, float spacing) {
    float w = 0;
    for (int32_t i = 0; i < count; ++i) {
        // The scale comes from the file: any float, so every truncation saturates.
        const float r = float(shiftAt(i)) * xScale + w;
        if (i + 1 == count) return Saturate_Int32(r);
        w = float(Saturate_Int32(float(Saturate_Int32(r)) + spacing));
    }
    return 0;
}

// A line laid for one call of a routine that takes its text as code points: its first
// kFontMostLaidGlyphs glyphs, which are all that is drawn of it.
struct LaidScratch {
    LaidScratch(CFontZV& font, const uint32_t* line) : font(font), line(line) {
        if (line) font.LayLine(line, glyphs, kFontMostLaidGlyphs);
    }
    GlyphRun Run() const { return {glyphs.data(), int32_t(glyphs.size())}; }
    // Over the whole line, laid or not.
    int32_t ColourWidth() const {
        return glyphs.size() < size_t(kFontMostLaidGlyphs) ? font.GetColourWidth(Run()) : font.GetColourWidth(line);
    }
    CFontZV& font;
    const uint32_t* line;
    std::vector<LaidGlyph> glyphs;
};

struct Quad {
    float x[4], y[4];  // top-left, top-right, bottom-right, bottom-left
};

void EmitGlyph(DeviceTexture* texture, const Quad& q, float u0, float v0, float u1, float v1, const uint32_t c[4]) {
    auto* v = static_cast<VertexTextured*>(VertexBuilder_AllocVerts(kPrimTriangleList, texture, kFormatTextured, 6));
    if (!v) return;
    const float z = GR_GetDepth();
    const int order[6] = {0, 1, 2, 2, 3, 0};
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        v[i] = {us[k], vs[k], c[k], q.x[k], q.y[k], z};
    }
}

}  // namespace font_draw_cpp

using namespace font_draw_cpp;

uint32_t g_FontLayoutChanges = 0;

namespace font_draw_cpp {

// The glyph of a code point, or the fallback's, or null.
FontGlyph* Lookup(std::vector<FontGlyph>& glyphs, const std::vector<int32_t>& low, uint32_t code) {
    FontGlyph* g = Search(glyphs, low, code);
    if (!g && code != kFallbackGlyph) g = Search(glyphs, low, kFallbackGlyph);
    return g;
}

}  // namespace font_draw_cpp

FontGlyph* CFontZV::GetGlyph(uint32_t code) {
    FontGlyph* g = Lookup(glyphs, lowIndex, code);
    if (!g || !cache || g->w <= 0 || g->h <= 0) return g;
    const int32_t index = int32_t(g - glyphs.data());
    const int64_t frame = CurrentFrame();
    int32_t slot = cache->SlotOf(index);
    if (slot < 0 && g->x == -1 && g->y == -1) slot = cache->CacheGlyph(*this, index, frame, antialias != 0);
    if (slot >= 0) cache->Touch(slot, frame);
    return g;
}

const FontKerningPair* CFontZV::FindKerning(uint32_t preceding, const FontGlyph* glyph) {
    // Pairs are kept in ascending order of their character as an unsigned 16-bit value.
    const auto& pairs = glyph->kerning;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), preceding,
                               [](const FontKerningPair& p, uint32_t c) { return uint32_t(uint16_t(p.ch)) < c; });
    return it != pairs.end() && uint32_t(uint16_t(it->ch)) == preceding ? &*it : nullptr;
}

int32_t CFontZV::GetGlyphShift(uint32_t code) { return ShiftOf(Lookup(glyphs, lowIndex, code)); }

int32_t CFontZV::GetStringWidth(const uint32_t* text, float spacing) {
    int32_t n = 0;
    while (text && text[n]) ++n;
    return StringWidth(n, [&](int32_t i) { return GetGlyphShift(text[i]); }, xScale, spacing);
}

void CFontZV::LayLine(const uint32_t* line, std::vector<LaidGlyph>& out, size_t most) {
    const FontGlyph* previous = nullptr;
    for (const uint32_t* p = line; *p && most > 0; ++p, --most) {
        LaidGlyph laid;
        laid.code = *p;
        laid.glyph = Lookup(glyphs, lowIndex, *p);
        if (laid.glyph && previous && !laid.glyph->kerning.empty())
            if (const FontKerningPair* k = FindKerning(previous->ch, laid.glyph)) {
                laid.kerned = true;
                laid.kerning = k->amount;
            }
        out.push_back(laid);
        previous = laid.glyph;
    }
}

int32_t CFontZV::GetStringWidth(GlyphRun run, float spacing) const {
    return StringWidth(run.count, [&](int32_t i) { return ShiftOf(run.glyphs[i].glyph); }, xScale, spacing);
}

int32_t CFontZV::GetColourWidth(GlyphRun run) const {
    int32_t w = 0;
    for (int32_t i = 0; i < run.count; ++i) w = Saturate_Int32(float(w) + float(ShiftOf(run.glyphs[i].glyph)) * xScale);
    return w;
}

int32_t CFontZV::GetColourWidth(const uint32_t* line) {
    int32_t w = 0;
    for (const uint32_t* p = line; p && *p; ++p) w = Saturate_Int32(float(w) + float(GetGlyphShift(*p)) * xScale);
    return w;
}

float CFontZV::GetRunWidth(const uint32_t* text, int32_t count, float spacing) {
    float w = 0;
    for (int32_t i = 0; i < count && text[i]; ++i) {
        w += float(GetGlyphShift(text[i])) * xScale;
        if (text[i + 1]) w += spacing;
    }
    return w;
}

void CFontZV::SetSDFEnabled(bool on) {
    if (!cache) return;
    sdfEnabled = on;
    if (cache->sdf != on) {
        cache->sdf = on;
        cache->Reset(*this);
    }
}

void CFontZV::SetSDFSpread(int32_t spread) {
    if (!cache) return;
    sdfSpread = spread;
    if (cache->spread != spread) {
        cache->spread = spread;
        if (cache->sdf) cache->Reset(*this);
    }
}

bool CFontZV::GlyphPage(int32_t* page, float* ex, float* ey) const {
    if (const TexturePageEntry* entry = PageEntry()) {
        *page = entry->page;
        *ex = entry->x;
        *ey = entry->y;
        return true;
    }
    *page = ownPage;
    *ex = *ey = 0;
    return ownPage >= 0;
}

namespace font_draw_cpp {

// The page and texel sizes a line draws with; false when it cannot be drawn.
struct LinePage {
    DeviceTexture* texture = nullptr;
    float tw = 1, th = 1, ex = 0, ey = 0;
};

bool ResolveLinePage(int32_t page, float ex, float ey, LinePage* out) {
    TexturePage* p = Texture_Resolve(page, false, false, false, true);
    if (!p || !p->texture) return false;
    *out = {p->texture, p->texelWidth, p->texelHeight, ex, ey};
    return true;
}

// How the current target takes the drawing near a point: the point's place in screen pixels
// (sx, sy), and the pixels across and down a unit along the drawing's x (xx, xy) and along its y
// (yx, yy), through the matrices and the viewport. Unknown (no viewport, a point at infinity):
// every glyph drawn from its sheet.
struct TargetMap {
    float x = 0, y = 0, sx = 0, sy = 0;
    float xx = 0, xy = 0, yx = 0, yy = 0;
    bool known = false;
    bool affine = false;  // the same steps everywhere (no perspective)

    void Screen(float dx, float dy, float* px, float* py) const { *px = xx * dx + yx * dy, *py = xy * dx + yy * dy; }
    // The scale a glyph is drawn at whose texels step (ax, ay) along and (bx, by) down: the shorter
    // of the two on the target.
    float Scale(float ax, float ay, float bx, float by) const {
        if (!known) return 1;
        float px, py, qx, qy;
        Screen(ax, ay, &px, &py);
        Screen(bx, by, &qx, &qy);
        return std::min(std::sqrt(px * px + py * py), std::sqrt(qx * qx + qy * qy));
    }
    // Whether steps along and down land on the screen's axes, rightwards and downwards.
    bool Upright(float ax, float ay, float bx, float by) const {
        float px, py, qx, qy;
        Screen(ax, ay, &px, &py);
        Screen(bx, by, &qx, &qy);
        return px > 0 && qy > 0 && std::fabs(py) <= 1e-4f * px && std::fabs(qx) <= 1e-4f * qy;
    }
    // The drawing's point at the screen's (px, py), and its step for a screen step (dx, dy).
    void Drawing(float px, float py, float* dx, float* dy) const { Back(px - sx, py - sy, dx, dy), *dx += x, *dy += y; }
    void Back(float px, float py, float* dx, float* dy) const { *dx = bxx * px + byx * py, *dy = bxy * px + byy * py; }
    float bxx = 0, bxy = 0, byx = 0, byy = 0;  // the steps' inverse, for Back
};

TargetMap MapAt(float x, float y) {
    TargetMap map;
    const auto viewport = Graphics_GetViewport();
    if (viewport[2] <= 0 || viewport[3] <= 0) return map;
    float m[16];
    Graphics_GetMatrix(kMatrixWVP, m);
    const float z = GR_GetDepth();
    const float cx = x * m[0] + y * m[4] + z * m[8] + m[12], cy = x * m[1] + y * m[5] + z * m[9] + m[13];
    const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (!(std::fabs(w) > 1e-12f)) return map;
    // The viewport takes x from -1 to 1 left to right and y from 1 to -1 top to bottom; a unit's
    // change through (c / w)' = (c' w - c w') / w^2.
    const float across = 0.5f * float(viewport[2]), down = -0.5f * float(viewport[3]);
    map.x = x, map.y = y;
    map.sx = float(viewport[0]) + (cx / w + 1) * across, map.sy = float(viewport[1]) - (1 - cy / w) * down;
    map.xx = (m[0] * w - cx * m[3]) / (w * w) * across, map.xy = (m[1] * w - cy * m[3]) / (w * w) * down;
    map.yx = (m[4] * w - cx * m[7]) / (w * w) * across, map.yy = (m[5] * w - cy * m[7]) / (w * w) * down;
    const float det = map.xx * map.yy - map.yx * map.xy;
    map.known = std::isfinite(map.sx) && std::isfinite(map.sy) && std::isfinite(det) && std::fabs(det) > 1e-20f;
    map.affine = m[3] == 0 && m[7] == 0;
    if (map.known) map.bxx = map.yy / det, map.byx = -map.yx / det, map.bxy = -map.xy / det, map.byy = map.xx / det;
    return map;
}

// Where a glyph's copy is drawn: the copy, the drawing's point its cell's corner goes to and a
// texel of it along and down.
struct CopyPlace {
    FontCopyDraw copy;
    float x = 0, y = 0, ax = 0, ay = 0, bx = 0, by = 0;
    float along = 0, down = 0;  // the lengths of a texel's steps along and down
};

// The copies of one line's glyphs (font_copies.h): none while the line is drawn at the sheet's
// size or larger (or the font is not drawn from a sheet), or in a frame that rasterises nothing
// (its glyphs drawn from the sheet, as no pixel of them is seen); smaller, every glyph of the
// line from its copy at the line's size, so that the glyphs keep one baseline and share the
// copies' page.
class LineCopies {
public:
    // The line drawn from (x, y) on the sheet on page (glyph places from ex, ey), a texel of its
    // glyphs stepping (ax, ay) along and (bx, by) down.
    LineCopies(CFontZV& font, float x, float y, float ax, float ay, float bx, float by, int32_t page, float ex, float ey)
        : font_(font) {
        if (font.cache || font.sdfEnabled || font.sprite != -1 || !Graphics_Rasterising()) return;
        map_ = MapAt(x, y);
        const float scale = map_.Scale(ax, ay, bx, by);
        if (!(scale < 1)) return;
        if (!font.copies) font.copies = std::make_unique<FontCopies>();
        if (!font.copies->Read(font.glyphs, page, ex, ey)) return;
        step_ = FontCopy_Step(scale);
        perTexel_ = 1 / FontCopy_Factor(step_);
        copies_ = font.copies.get();
        x_ = x;
        if (map_.known && map_.affine && map_.Upright(ax, ay, bx, by)) {
            float px, py;
            map_.Screen(ax, ay, &px, &py);
            rows_ = std::hypot(px, py);
            // A text drawn a character a call (the keyword bands' effects) is spaced as one line.
            const LineTail& tail = Tail();
            if (tail.copies == copies_->serial && tail.frame == CurrentFrame() && tail.step == step_ && tail.along == rows_ &&
                tail.xx == map_.xx && tail.xy == map_.xy && tail.yx == map_.yx && tail.yy == map_.yy &&
                std::fabs(tail.sx - map_.sx) < 1e-3f && std::fabs(tail.sy - map_.sy) < 1e-3f)
                last_ = tail.last, blank_ = tail.blank;
        }
    }
    bool Active() const { return step_ > 0; }
    // The line's pen ended at px, along the screen's rows from where it began: where a line
    // drawn next in the font goes on from its last letter (the tail).
    void End(float px) const {
        if (!Active() || !(rows_ > 0)) return;
        LineTail& tail = Tail();
        tail = {copies_->serial, CurrentFrame(), step_, rows_, map_.xx, map_.xy, map_.yx, map_.yy,
                map_.sx + map_.xx * (px - x_), map_.sy + map_.xy * (px - x_), last_, blank_};
    }
    // A glyph of the line with nothing to draw (a space) was passed.
    void Blank() const { blank_ = true; }
    // The copy of a glyph whose box's corner is at (x, y), a texel of the sheet stepping (ax, ay)
    // along and (bx, by) down; false: the sheet.
    bool Place(const FontGlyph& g, float x, float y, float ax, float ay, float bx, float by, CopyPlace* out) const {
        const int32_t glyph = int32_t(&g - font_.glyphs.data());
        float from, to;
        if (!copies_->Extent(glyph, &from, &to)) {
            Blank();
            return false;
        }
        // The steps are the line's own for each of its glyphs: measured once.
        if (ax != ax_ || ay != ay_ || bx != bx_ || by != by_) {
            ax_ = ax, ay_ = ay, bx_ = bx, by_ = by;
            level_ = map_.known && map_.affine && map_.Upright(ax, ay, bx, by);
            float px, py;
            map_.Screen(ax, ay, &px, &py);
            perSheet_ = std::hypot(px, py);
            if (level_) map_.Back(1, 0, &pixelX_, &pixelY_);
            along_ = level_ ? std::hypot(pixelX_, pixelY_) : std::hypot(ax, ay);
            down_ = std::hypot(bx, by) * perTexel_;
        }
        // The copy's ink as wide as the glyph's at the size (Width): so many whole texels, the
        // same wherever the glyph is drawn (a gliding text makes no more copies). Along a line on
        // the screen's rows its ink starts on the pixel edge nearest the glyph's (Space then sets
        // the gap from the last letter).
        float left = 0, cornerX = 0, cornerY = 0;
        if (level_) {
            float sx, sy;
            map_.Screen(x - map_.x, y - map_.y, &sx, &sy);
            sx += map_.sx, sy += map_.sy, cornerX = sx, cornerY = sy;
            left = std::round(sx + from * perSheet_);
        }
        int32_t width;
        if (!Width(glyph, (to - from) * perSheet_, &width, &out->copy)) return false;
        const FontCopyDraw& c = out->copy;
        const float pbx = bx * perTexel_, pby = by * perTexel_;
        float pax, pay, cx = x, cy = y;
        if (level_) {
            // A texel a pixel across, the box's corner on the pixel edge the ink starts at.
            pax = pixelX_, pay = pixelY_;
            map_.Drawing(Space(glyph, c, cornerX, left, from, to), cornerY, &cx, &cy);
        } else {
            const float squeeze = float(g.w) / float(width);
            pax = ax * squeeze, pay = ay * squeeze;
        }
        out->x = cx - c.originX * pax - c.originY * pbx, out->y = cy - c.originX * pay - c.originY * pby;
        out->ax = pax, out->ay = pay, out->bx = pbx, out->by = pby;
        out->along = level_ ? along_ : along_ * float(g.w) / float(width), out->down = down_;
        return true;
    }
    // Draws a glyph's copy. False when the copy's page cannot be drawn.
    bool Emit(const CopyPlace& p, const uint32_t c[4]) const {
        // A page of copies dropped within the line may have lent its number to the new one.
        if (p.copy.page != page_ || p.copy.generation != generation_) {
            if (!ResolveLinePage(p.copy.page, 0, 0, &lp_)) return false;
            page_ = p.copy.page;
            generation_ = p.copy.generation;
        }
        const float w = float(p.copy.w), h = float(p.copy.h);
        const Quad q = {{p.x, p.x + w * p.ax, p.x + w * p.ax + h * p.bx, p.x + h * p.bx},
                        {p.y, p.y + w * p.ay, p.y + w * p.ay + h * p.by, p.y + h * p.by}};
        EmitGlyph(lp_.texture, q, float(p.copy.x) * lp_.tw, float(p.copy.y) * lp_.th, float(p.copy.x + p.copy.w) * lp_.tw,
                  float(p.copy.y + p.copy.h) * lp_.th, c);
        return true;
    }

private:
    // The copy of a glyph whose ink is `exact` pixels wide at the size, and the texels across it:
    // its ink rounded; along a line on the screen's rows, the ink the letter should have to stand
    // where the pen has it, were the letters before it where the pen has them (Last::lag), and
    // a texel wider where its copy's ink (of half coverage or more) falls more than half a pixel
    // short of that, no wider than its ink rounded up and two pixels, no narrower than rounded
    // down.
    // A lag left to the bound on the letters' places came out in one gap of a word, up to twice
    // the font's ("da mage", "stu n"), and a copy's ink is up to two pixels narrower than its
    // glyph's where the edges of its strokes fall half on a texel.
    bool Width(int32_t glyph, float exact, int32_t* width, FontCopyDraw* out) const {
        if (!level_) {
            *width = std::max(int32_t(std::lround(exact)), 1);
            return copies_->Find(font_.glyphs, glyph, step_, *width, out);
        }
        const float wanted = exact + (last_.glyph >= 0 ? last_.lag + last_.narrower : 0);
        const int32_t most = int32_t(std::ceil(exact)) + 2;
        *width = std::max(int32_t(std::clamp(std::round(wanted), std::floor(exact), float(most))), 1);
        if (!copies_->Find(font_.glyphs, glyph, step_, *width, out)) return false;
        FontCopyDraw wider;
        if (*width < most && float(out->inkTo - out->inkFrom) < wanted - 0.5f &&
            copies_->Find(font_.glyphs, glyph, step_, *width + 1, &wider))
            *out = wider, ++*width;
        return true;
    }
    // Where a copy's box's corner goes from the last one's for the font's clear columns between
    // their inks, rounded once by `round`.
    template <class Round>
    float Clear(const FontCopyDraw& c, float box, float from, Round round) const {
        const float clear = box + from * perSheet_ - (last_.box + last_.to * perSheet_);
        return float(last_.copy.inkTo - c.inkFrom) + round(clear);
    }
    // A gap inside a word rounded, half a pixel down (and what the sums leave over a half with
    // it): at a quarter many a gap falls half a pixel on whole ones, and the pixel taken up put
    // a word's gap within a pixel of its space.
    static float Inside(float gap) { return std::ceil(gap - 0.501f); }
    // A space rounded, up from three tenths: the font's own line at the size rounds its pens'
    // advances up, and a space rounded down from near a half stood within a pixel of the gaps.
    static float Across(float clear) { return std::ceil(clear - 0.3f); }
    // Where a copy's box's corner goes along a line on the screen's rows, its own place `left`
    // (its ink's start rounded), the box's corner at `box` unrounded, its ink from `from` to `to`
    // across the box (texels of the sheet).
    // Within a word: the fewest pixels between its ink and the last copy's on a row the font's
    // fewest on the rows as the copies merge them, and its clear columns from the last copy's
    // ink no more than the font's, each rounded (Inside), and two pixels fewer than the space
    // before the word; where the font's fewest on its own rows is a pixel or more, none of its
    // pixels touches one of the last copy's on the rows either side; and no more than kDrift
    // from its own place. Rounded each by its own place, two gaps of a word would differ by up
    // to two pixels more than the font's, rows merged into one (or next to each other) would
    // touch across a gap that each row of the font keeps, and a gap taken on the rows alone
    // stood wider than the font's columns where a letter reaches out on rows the other has not
    // (the comma of a ";").
    // Across a space (or from a letter it shares no row with, as an apostrophe's): the font's
    // clear width between the last one's ink and its own, rounded once (Across, or Inside within
    // a word), from where the last one stands, so that a space keeps its width whatever the
    // pen's drift, and a space two pixels wider than the widest gap of the word before it; only
    // where that leaves it past kDrift from its own place does the space give up a pixel of it,
    // never more (the word then comes back within kDrift as any of its letters does). Measured
    // from the nearest ink on a row, a space closed up to the gaps inside words wherever a
    // stroke leans into it.
    float Space(int32_t glyph, const FontCopyDraw& c, float box, float left, float from, float to) const {
        const float exact = box + from * perSheet_;
        Last next{glyph, c, box, left, to, exact, 0, (to - from) * perSheet_ - float(c.inkTo - c.inkFrom)};
        if (last_.glyph >= 0) {
            // The clear columns between the last copy's ink and this one's drawn from `at`.
            const float inks = float(last_.copy.inkTo - c.inkFrom);
            float at = left;  // before the bound to its own place
            bool across = blank_;
            if (!across) {
                const FontCopyGaps& gaps = copies_->Gaps(last_.glyph, last_.copy, glyph, c);
                across = !gaps.sheetShared || !gaps.drawnShared;
                if (!across) {
                    const float gap = box - last_.box + gaps.merged * perSheet_, fewest = box - last_.box + gaps.sheet * perSheet_;
                    at = last_.left + std::min({Inside(gap) - float(gaps.same), Clear(c, box, from, Inside), inks + last_.space - 2});
                    if (std::round(fewest) >= 1) at = std::max(at, 1 - float(gaps.near) + last_.left);
                    next.left = std::clamp(at, left - kDrift, left + kDrift);
                    next.widest = std::max(last_.widest, next.left - last_.left - inks);
                    next.space = last_.space;
                }
            }
            if (across) {
                if (blank_) {
                    at = last_.left + std::max(Clear(c, box, from, Across), inks + last_.widest + 2);
                } else {
                    at = last_.left + Clear(c, box, from, Inside);
                    next.widest = last_.widest, next.space = last_.space;
                }
                const float past = at - left - std::clamp(at - left, -kDrift, kDrift);
                next.left = at - std::clamp(past, -1.0f, 1.0f);
                if (blank_) next.space = next.left - last_.left - inks;
            }
            next.lag = last_.lag + (exact - last_.exact) - (at - last_.left);
        }
        last_ = next;
        blank_ = false;
        return last_.left;
    }
    // The last copy placed along a line on the screen's rows: its glyph, its copy, where its box's
    // corner is and where it was drawn (screen pixels).
    static constexpr float kDrift = 4;  // pixels a letter stands from its own place at most
    struct Last {
        int32_t glyph = -1;
        FontCopyDraw copy;
        float box = 0, left = 0;
        float to = 0;  // where its glyph's ink ends across its box (texels of the sheet)
        float exact = 0;  // where its glyph's ink starts on the pen, unrounded (screen pixels)
        // The pixels its ink's start stands behind the pen's from the line's first letter on
        // (ahead of it below 0), were no letter bound to its own place: what the copies' ink and
        // the gaps rounded put on the font's, the same wherever the line is drawn; and what its
        // own copy's ink is narrower than its glyph's.
        float lag = 0, narrower = 0;
        float widest = 0;  // the most clear columns between two letters of its word up to it
        float space = 1 << 20;  // the clear columns of the space before its word
    };

    // The last letter of the last line drawn from copies along the screen's rows, and where that
    // line's pen ended on the screen: a line that begins there in the same frame, at the same
    // size and through the same steps goes on from that letter as the same line would.
    struct LineTail {
        uint64_t copies = 0;  // FontCopies::serial
        int64_t frame = -1;
        int32_t step = 0;
        float along = 0, xx = 0, xy = 0, yx = 0, yy = 0, sx = 0, sy = 0;
        Last last;
        bool blank = false;
    };
    static LineTail& Tail() {
        static LineTail tail;
        return tail;
    }

    CFontZV& font_;
    FontCopies* copies_ = nullptr;
    float x_ = 0;
    float rows_ = 0;  // screen pixels a texel of the sheet along a line on the screen's rows, else 0
    TargetMap map_;
    mutable Last last_;
    mutable bool blank_ = false;  // a glyph with no ink (a space) passed since the last copy
    int32_t step_ = 0;
    float perTexel_ = 1;
    mutable float ax_ = 0, ay_ = 0, bx_ = 0, by_ = 0, along_ = 0, down_ = 0;
    mutable bool level_ = false;  // along the screen's rows, upright
    mutable float perSheet_ = 0;  // screen pixels a texel of the sheet along the line
    mutable float pixelX_ = 0, pixelY_ = 0;  // the drawing's step for a pixel across the screen
    mutable int32_t page_ = -1;  // the last copy page drawn from, resolved
    mutable uint32_t generation_ = 0;  // of the copies it was resolved in
    mutable LinePage lp_;
};

}  // namespace font_draw_cpp

namespace {

// The glyph a laid glyph draws: a cache font makes its image now (or marks it used).
FontGlyph* DrawnGlyph(CFontZV& font, const LaidGlyph& laid) {
    return font.HasGlyphCache() ? font.GetGlyph(laid.code) : laid.glyph;
}

// The walk every line routine shares: kerning and the pen's advance along (dx, dy) per pixel;
// draw(glyph, visible) runs for every glyph found, visible when it has an image to draw (a glyph
// of a cache font that did not get a cell has none).
template <class Draw>
void WalkLine(CFontZV& font, GlyphRun run, float& px, float& py, float dx, float dy, Draw draw,
              float charSpacing = 0, float wordSpacing = 0) {
    const bool cacheFont = font.HasGlyphCache();
    for (int32_t i = 0; i < run.count; ++i) {
        const LaidGlyph& laid = run.glyphs[i];
        if (FontGlyph* g = DrawnGlyph(font, laid)) {
            if (laid.kerned) px += float(laid.kerning) * dx, py += float(laid.kerning) * dy;
            const bool cached = !cacheFont || g->x != -1 || g->y != -1;
            draw(*g, g->w * g->h > 0 && cached);
            px += float(g->shift) * dx, py += float(g->shift) * dy;
        }
        px += charSpacing * dx, py += charSpacing * dy;
        if (laid.code == 32) px += wordSpacing * dx, py += wordSpacing * dy;
    }
}

}  // namespace

namespace font_draw_cpp {
enum SpriteRoutine { kSpriteText, kSpriteTextColour, kSpriteLine, kSpriteTransformed, kSpriteTransformedColour };
}  // namespace font_draw_cpp

void CFontZV::DrawSpriteLine(float x, float y, GlyphRun run, int32_t colourWidth, float sx, float sy, float angle,
                             int32_t routine, const uint32_t colours[4], float alpha, float charSpacing) {
    FontSpriteInfo info;
    if (!g_FontSpriteServices.describe || !g_FontSpriteServices.describe(sprite, &info)) return;
    const bool coloured = routine == kSpriteTextColour || routine == kSpriteTransformedColour;
    const bool turned = routine == kSpriteTransformedColour || (routine == kSpriteTransformed && std::fabs(angle) >= 0.001f);
    const float theta = turned ? angle * 0.017453292f : 0, s = std::sin(theta), c = std::cos(theta);
    const float ax = c * sx, ay = -s * sx;  // one pixel along the line
    const float ox = float(info.xorigin), oy = float(info.yorigin);
    float px = x, py = y;
    // Where the frame's origin goes relative to the pen.
    switch (routine) {
        case kSpriteTextColour:
            px -= ox * sx, py -= oy * sy;
            break;
        case kSpriteLine:
            px += ox * sx, py += oy * sy;
            break;
        case kSpriteTransformed:
            if (turned) px += ox * ax + oy * s * sx, py += ox * ay + oy * c * sx;
            break;
        case kSpriteTransformedColour:
            px -= ox * ax + oy * s * sx, py -= ox * ay + oy * c * sx;
            break;
        default: break;
    }
    const float width = coloured ? float(colourWidth) : 0;
    float along = 0;
    for (int32_t i = 0; i < run.count; ++i) {
        if (const FontGlyph* g = DrawnGlyph(*this, run.glyphs[i])) {
            const float shift = float(g->shift) * sx;
            const float f0 = width > 0 ? along / width : 0, f1 = width > 0 ? (along + shift) / width : 0;
            // The fractions of the turned coloured form pass over spaces.
            if (routine != kSpriteTransformedColour || g->ch != 32) along += shift;
            if (g->ch != 32) {
                const float gx = px + float(g->offset) * ax, gy = py + float(g->offset) * ay;
                if (coloured && g_FontSpriteServices.drawGeneral) {
                    g_FontSpriteServices.drawGeneral(sprite, g->w, 0, 0, float(info.width), float(info.height), gx, gy,
                                                     sx, sy, angle * (turned ? 1.0f : 0.0f), Mix(colours[0], colours[1], f0),
                                                     Mix(colours[0], colours[1], f1), Mix(colours[3], colours[2], f1),
                                                     Mix(colours[3], colours[2], f0), alpha);
                } else if (!coloured && g_FontSpriteServices.drawExt) {
                    g_FontSpriteServices.drawExt(sprite, g->w, gx, gy, sx, sy, turned ? angle : 0, colours[0], alpha);
                }
            }
            px += float(g->shift) * ax, py += float(g->shift) * ay;
        }
        px += charSpacing * ax, py += charSpacing * ay;
    }
}

void CFontZV::DrawText(float x, float y, const uint32_t* line, uint32_t colour, float alpha) {
    const LaidScratch laid(*this, line);
    DrawText(x, y, laid.Run(), colour, alpha);
}

void CFontZV::DrawLine(float x, float y, const uint32_t* line, uint32_t colour, float alpha, float charSpacing,
                       float wordSpacing) {
    const LaidScratch laid(*this, line);
    DrawLine(x, y, laid.Run(), colour, alpha, charSpacing, wordSpacing);
}

void CFontZV::DrawTextTransformed(float x, float y, const uint32_t* line, float sx, float sy, float angle,
                                  uint32_t colour, float alpha) {
    const LaidScratch laid(*this, line);
    DrawTextTransformed(x, y, laid.Run(), sx, sy, angle, colour, alpha);
}

void CFontZV::DrawTextColour(float x, float y, const uint32_t* line, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha) {
    const LaidScratch laid(*this, line);
    DrawTextColour(x, y, laid.Run(), laid.ColourWidth(), c1, c2, c3, c4, alpha);
}

void CFontZV::DrawTextTransformedColour(float x, float y, const uint32_t* line, float sx, float sy, float angle,
                                        uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    const LaidScratch laid(*this, line);
    DrawTextTransformedColour(x, y, laid.Run(), laid.ColourWidth(), sx, sy, angle, c1, c2, c3, c4, alpha);
}

void CFontZV::DrawText(float x, float y, GlyphRun run, uint32_t colour, float alpha) {
    if (sprite != -1) {
        const uint32_t colours[4] = {colour, colour, colour, colour};
        DrawSpriteLine(x, y - float(ascenderOffset) * yScale, run, 0, xScale, yScale, 0, kSpriteText, colours, alpha, 0);
        return;
    }
    DrawLine(x, y + float(ascender - lineHeight) * yScale, run, colour, alpha, 0, 0);
}

void CFontZV::DrawLine(float x, float y, GlyphRun run, uint32_t colour, float alpha, float charSpacing,
                       float wordSpacing) {
    if (sprite != -1) {
        const uint32_t colours[4] = {colour, colour, colour, colour};
        DrawSpriteLine(x, y, run, 0, xScale, yScale, 0, kSpriteLine, colours, alpha, charSpacing / std::max(xScale, 1e-6f));
        return;
    }
    int32_t page;
    float ex, ey;
    LinePage lp;
    if (!GlyphPage(&page, &ex, &ey) || !ResolveLinePage(page, ex, ey, &lp)) return;
    uint32_t colours[4];
    Draw_GetVertexColours(colour, alpha, colours);
    const float t = sdfEnabled ? float(sdfSpread) : 0, o = quadOutset, eo = cache ? 0 : o;
    float px = x, py = y + float(lineHeight - ascender - ascenderOffset) * yScale;
    const float perPixel = 1 / std::max(xScale, 1e-6f);  // the spacings are in pixels
    const LineCopies copies(*this, x, y, xScale, 0, 0, yScale, page, ex, ey);
    WalkLine(
        *this, run, px, py, xScale, 0,
        [&](const FontGlyph& g, bool visible) {
            if (!visible) return copies.Blank();
            const float x0 = px + (float(g.offset) - t) * xScale - 1 - o, x1 = x0 + 2 * o + float(g.w + 2) * xScale;
            const float y0 = py - 1 - t - o, y1 = y0 + 2 * o + float(g.h + 2) * yScale;
            // A copy at the glyph's own place and scale (the sheet's quads are pushed out by o).
            CopyPlace copy;
            if (copies.Active() && copies.Place(g, px + float(g.offset) * xScale, py, xScale, 0, 0, yScale, &copy) &&
                copies.Emit(copy, colours))
                return;
            const float u0 = (lp.ex + float(g.x) - 1 - eo) * lp.tw, u1 = (lp.ex + float(g.x) + float(g.w) + 1 + eo) * lp.tw;
            const float v0 = (lp.ey + float(g.y) - 1 - eo) * lp.th, v1 = (lp.ey + float(g.y) + float(g.h) + 1 + eo) * lp.th;
            EmitGlyph(lp.texture, {{x0, x1, x1, x0}, {y0, y0, y1, y1}}, u0, v0, u1, v1, colours);
        },
        charSpacing * perPixel, wordSpacing * perPixel);
    copies.End(px);
}

void CFontZV::DrawTextTransformed(float x, float y, GlyphRun run, float sx, float sy, float angle, uint32_t colour,
                                  float alpha) {
    if (sprite != -1) {
        const uint32_t colours[4] = {colour, colour, colour, colour};
        DrawSpriteLine(x, y, run, 0, sx, sy, angle, kSpriteTransformed, colours, alpha, 0);
        return;
    }
    int32_t page;
    float ex, ey;
    LinePage lp;
    if (!GlyphPage(&page, &ex, &ey) || !ResolveLinePage(page, ex, ey, &lp)) return;
    uint32_t colours[4];
    Draw_GetVertexColours(colour, alpha, colours);
    const float t = sdfEnabled ? float(sdfSpread) : 0;
    const float o = quadOutset;
    const float eo = cache ? 0 : o;  // the texture rectangle's outset
    auto uvs = [&](const FontGlyph& g, float* u0, float* v0, float* u1, float* v1) {
        *u0 = (lp.ex + float(g.x) - 1 - eo) * lp.tw;
        *u1 = (lp.ex + float(g.x) - 1 + float(g.w) + 2 + eo) * lp.tw;
        *v0 = (lp.ey + float(g.y) - 1 - eo) * lp.th;
        *v1 = (lp.ey + float(g.y) - 1 + float(g.h) + 2 + eo) * lp.th;
    };
    if (std::fabs(angle) < 0.001f) {
        float px = x, py = y - float(ascenderOffset) * sy;
        const LineCopies copies(*this, x, y, sx, 0, 0, sy, page, ex, ey);
        WalkLine(*this, run, px, py, sx, 0, [&](const FontGlyph& g, bool visible) {
            if (!visible) return copies.Blank();
            const float x0 = px + (float(g.offset) - 1 - t) * sx - o, x1 = x0 + 2 * o + float(g.w + 2) * sx;
            const float y0 = py - (t + 1) * sy - o, y1 = y0 + 2 * o + float(g.h + 2) * sy;
            CopyPlace copy;
            if (copies.Active() && copies.Place(g, px + float(g.offset) * sx, py, sx, 0, 0, sy, &copy) && copies.Emit(copy, colours))
                return;
            float u0, v0, u1, v1;
            uvs(g, &u0, &v0, &u1, &v1);
            EmitGlyph(lp.texture, {{x0, x1, x1, x0}, {y0, y0, y1, y1}}, u0, v0, u1, v1, colours);
        });
        copies.End(px);
        return;
    }
    const float theta = angle * 0.017453292f, s = std::sin(theta), c = std::cos(theta);
    float px = x - float(ascenderOffset) * s * sy, py = y - float(ascenderOffset) * c * sy;
    const float q = t + 1;
    const float ax = c * sx, ay = -s * sx, bx = s * sy, by = c * sy;  // along the line, down the glyph
    const LineCopies copies(*this, x, y, ax, ay, bx, by, page, ex, ey);
    WalkLine(*this, run, px, py, ax, ay, [&](const FontGlyph& g, bool visible) {
        if (!visible) return copies.Blank();
        const float Px = px + (float(g.offset) - q) * ax - q * bx, Py = py + (float(g.offset) - q) * ay - q * by;
        const float w = float(g.w + 2), h = float(g.h + 2);
        if (copies.Active()) {
            // The quad's texel steps: its corners are pushed out by o along the target's axes.
            const float tax = w * ax / (w + 2 * eo), tay = w * ay / (w + 2 * eo);
            const float tbx = (h * bx + 2 * o) / (h + 2 * eo), tby = (h * by + 2 * o) / (h + 2 * eo);
            CopyPlace copy;
            if (copies.Place(g, Px - o + (1 + eo) * (tax + tbx), Py - o + (1 + eo) * (tay + tby), tax, tay, tbx, tby, &copy) &&
                copies.Emit(copy, colours))
                return;
        }
        const Quad quad = {{Px - o, Px + w * ax - o, Px + w * ax + h * bx + o, Px + h * bx + o},
                           {Py - o, Py + w * ay - o, Py + w * ay + h * by + o, Py + h * by + o}};
        float u0, v0, u1, v1;
        uvs(g, &u0, &v0, &u1, &v1);
        EmitGlyph(lp.texture, quad, u0, v0, u1, v1, colours);
    });
    copies.End(px);
}

namespace font_draw_cpp {

// The coloured routines draw their glyphs through the page routines with the four corner colours:
// the font's page entry, else its own page, at the line's angle and alpha. False when the texture
// cannot be drawn (the line then draws nothing).
bool BeginGlyphQuads(CFontZV& font, int32_t page, float angle, float alpha, GeneralQuads* quads) {
    if (TexturePageEntry* entry = font.PageEntry()) return quads->BeginEntry(entry, angle, alpha);
    return quads->BeginPage(page, angle, alpha);
}

void DrawGlyphGeneral(const GeneralQuads& quads, const FontGlyph& g, float x, float y, float sx, float sy,
                      const uint32_t c[4]) {
    const float left = float(g.x) - 1, top = float(g.y) - 1, w = float(g.w + 2), h = float(g.h + 2);
    quads.Draw(left, top, w, h, x, y, sx, sy, c[0], c[1], c[2], c[3]);
}

// The coloured routines' glyph copies, through an entry spanning the copy's page (turned as the
// line is, at its alpha): begun anew when a glyph's copy is on another page.
struct CopyQuads {
    bool Draw(const CopyPlace& p, const uint32_t c[4]) {
        if (p.copy.entry != begun || p.copy.generation != generation) {
            if (!quads.BeginEntry(p.copy.entry, angle, alpha)) return false;
            begun = p.copy.entry;
            generation = p.copy.generation;
        }
        quads.Draw(float(p.copy.x), float(p.copy.y), float(p.copy.w), float(p.copy.h), p.x, p.y, p.along, p.down, c[0], c[1],
                   c[2], c[3]);
        return true;
    }
    float angle = 0, alpha = 1;
    GeneralQuads quads;
    const TexturePageEntry* begun = nullptr;
    uint32_t generation = 0;
};

}  // namespace font_draw_cpp

void CFontZV::DrawTextColour(float x, float y, GlyphRun run, int32_t colourWidth, uint32_t c1, uint32_t c2,
                             uint32_t c3, uint32_t c4, float alpha) {
    if (sprite != -1) {
        const uint32_t colours[4] = {c1, c2, c3, c4};
        DrawSpriteLine(x, y, run, colourWidth, xScale, yScale, 0, kSpriteTextColour, colours, alpha, 0);
        return;
    }
    int32_t page;
    float ex, ey;
    if (!GlyphPage(&page, &ex, &ey)) return;
    const float width = float(colourWidth);
    const float t = sdfEnabled ? float(sdfSpread) : 0;
    // Cells of cache fonts are drawn 1:1.
    const float gsx = cache ? 1 : xScale, gsy = cache ? 1 : yScale;
    GeneralQuads quads;
    const bool drawable = BeginGlyphQuads(*this, page, 0, alpha, &quads);
    CopyQuads copyQuads{0, alpha, {}, nullptr, 0};
    float px = x, py = y - float(ascenderOffset) * yScale, along = 0;
    const LineCopies copies(*this, x, y, gsx, 0, 0, gsy, page, ex, ey);
    WalkLine(*this, run, px, py, xScale, 0, [&](const FontGlyph& g, bool visible) {
        const float shift = float(g.shift) * xScale;
        const float f0 = width > 0 ? along / width : 0, f1 = width > 0 ? (along + shift) / width : 0;
        along += shift;
        if (!visible || !drawable) return copies.Blank();
        const uint32_t colours[4] = {Mix(c1, c2, f0), Mix(c1, c2, f1), Mix(c4, c3, f1), Mix(c4, c3, f0)};
        CopyPlace copy;
        if (copies.Active() && copies.Place(g, px + float(g.offset) - t - 1 + gsx, py - 1 - t + gsy, gsx, 0, 0, gsy, &copy) &&
            copyQuads.Draw(copy, colours))
            return;
        DrawGlyphGeneral(quads, g, px + float(g.offset) - t - 1, py - 1 - t, gsx, gsy, colours);
    });
    copies.End(px);
}

void CFontZV::DrawTextTransformedColour(float x, float y, GlyphRun run, int32_t colourWidth, float sx, float sy,
                                        float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (sprite != -1) {
        const uint32_t colours[4] = {c1, c2, c3, c4};
        DrawSpriteLine(x, y, run, colourWidth, sx, sy, angle, kSpriteTransformedColour, colours, alpha, 0);
        return;
    }
    int32_t page;
    float ex, ey;
    if (!GlyphPage(&page, &ex, &ey)) return;
    const float width = float(colourWidth);
    const float t = sdfEnabled ? float(sdfSpread) : 0, q = t + 1;
    const float theta = angle * 0.017453292f, s = std::sin(theta), c = std::cos(theta);
    const float ax = c * sx, ay = -s * sx, bx = s * sy, by = c * sy;
    GeneralQuads quads;
    const bool drawable = BeginGlyphQuads(*this, page, theta, alpha, &quads);
    CopyQuads copyQuads{theta, alpha, {}, nullptr, 0};
    float px = x - float(ascenderOffset) * s * sy, py = y - float(ascenderOffset) * c * sy, along = 0;
    const LineCopies copies(*this, x, y, ax, ay, bx, by, page, ex, ey);
    WalkLine(*this, run, px, py, ax, ay, [&](const FontGlyph& g, bool visible) {
        const float shift = float(g.shift) * xScale;
        const float f0 = width > 0 ? along / width : 0, f1 = width > 0 ? (along + shift) / width : 0;
        along += shift;
        if (!visible || !drawable) return copies.Blank();
        const float Px = px + (float(g.offset) - q) * ax - q * bx, Py = py + (float(g.offset) - q) * ay - q * by;
        const uint32_t colours[4] = {Mix(c1, c2, f0), Mix(c1, c2, f1), Mix(c4, c3, f1), Mix(c4, c3, f0)};
        CopyPlace copy;
        if (copies.Active() && copies.Place(g, Px + ax + bx, Py + ay + by, ax, ay, bx, by, &copy) && copyQuads.Draw(copy, colours))
            return;
        DrawGlyphGeneral(quads, g, Px, Py, sx, sy, colours);
    });
    copies.End(px);
}
