#include "runner/graphics/font/font_copies.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/graphics/font/font.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"

namespace font_copies_cpp {

constexpr uint32_t kClearCopyTexel = 0x00FFFFFFu;  // white, transparent, as the glyph cache's
// What float sums leave over a whole number of texels.
constexpr double kSlack = 1e-6;
// The most texels of a page decoded again for its glyphs: a data file's sheets are far smaller
// (the game's under a million), and past this the glyphs are drawn from the sheet as they
// always were rather than their copies costing gigabytes.
constexpr int64_t kMostSheetTexels = int64_t(1) << 24;
// A glyph's box past this many texels keeps the sheet (a copy of it would not fit a page of
// copies), and the glyphs' runs are measured over this many texels at most, the rest keeping the
// sheet: a font's hundreds of thousands of glyph records, each a box as large as its page, cost
// what a font's own glyphs do.
constexpr int64_t kMostGlyphTexels = int64_t(1) << 16;
constexpr int64_t kMostMeasuredTexels = int64_t(1) << 26;
// Pages of copies: this side, and at most this many a font (8 MiB); when they are full every copy
// is dropped and made again as it is drawn.
constexpr int32_t kCopyPageSide = 256;
constexpr size_t kMostCopyPages = 32;

// The runs of a line of flags: [from, to) of each run of set flags, in order.
struct Run {
    int32_t from, to;
};
std::vector<Run> InkRuns(const std::vector<bool>& ink) {
    std::vector<Run> runs;
    for (int32_t i = 0, n = int32_t(ink.size()); i < n;) {
        if (!ink[size_t(i)]) {
            ++i;
            continue;
        }
        int32_t end = i + 1;
        while (end < n && ink[size_t(end)]) ++end;
        runs.push_back({i, end});
        i = end;
    }
    return runs;
}

// The thinnest run of ink, or of no ink between two of ink; 0 for none.
int32_t ThinnestRun(const std::vector<bool>& ink) {
    const std::vector<Run> runs = InkRuns(ink);
    int32_t thinnest = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        const int32_t tall = runs[k].to - runs[k].from;
        thinnest = thinnest ? std::min(thinnest, tall) : tall;
        if (k > 0) thinnest = std::min(thinnest, runs[k].from - runs[k - 1].to);
    }
    return thinnest;
}

// The source texel each of the copy's n texels along an axis takes, -1 for none. Each takes the
// one its centre falls in, save where that loses a run: the last run (the baseline's, or the
// right-hand one) stays; each run before it keeps the shift of the run after it, and moves on
// towards the start as far as leaves one empty texel between the two; a run no texel's centre
// falls in takes the texel its middle falls in.
std::vector<int32_t> Picks(const std::vector<bool>& ink, FontCopyAxis axis, int32_t n) {
    const std::vector<Run> runs = InkRuns(ink);
    std::vector<int32_t> picks(size_t(std::max(n, 0)), -1);
    const double step = axis.step, phase = axis.phase;
    auto natural = [&](int32_t o) { return int32_t(std::floor((double(o) + 0.5 - phase) / step)); };
    int32_t shift = 0, limit = 0;  // the shift of the run after, and the last texel left to this one
    for (size_t k = runs.size(); k-- > 0;) {
        const Run& r = runs[k];
        int32_t first = int32_t(std::ceil(double(r.from) * step + phase - 0.5 - kSlack));
        int32_t last = int32_t(std::ceil(double(r.to) * step + phase - 0.5 - kSlack)) - 1;
        const bool thin = last < first;
        if (thin) first = last = int32_t(std::floor(phase + 0.5 * double(r.from + r.to) * step));
        first += shift, last += shift;
        if (k + 1 < runs.size() && last > limit) {
            shift -= last - limit;
            first -= last - limit;
            last = limit;
        }
        for (int32_t o = std::max(first, 0); o <= last && o < n; ++o)
            picks[size_t(o)] = thin ? (r.from + r.to) / 2 : std::clamp(natural(o - shift), r.from, r.to - 1);
        limit = first - 2;
    }
    return picks;
}

}  // namespace font_copies_cpp

using namespace font_copies_cpp;

float FontCopy_Factor(int32_t step) { return std::exp2(-float(step) / float(kFontCopySteps)); }

int32_t FontCopy_Step(float scale) {
    if (!(scale > FontCopy_Factor(kFontCopySmallest))) return kFontCopySmallest;
    int32_t step = std::clamp(int32_t(std::ceil(-float(kFontCopySteps) * std::log2(scale))), 1, kFontCopySmallest);
    while (step < kFontCopySmallest && FontCopy_Factor(step) > scale) ++step;
    while (step > 1 && FontCopy_Factor(step - 1) <= scale) --step;
    return step;
}

float FontCopy_SheetLeast(const uint32_t* source, int32_t stride, int32_t w, int32_t h) {
    if (w <= 0 || h <= 0) return 0;
    std::vector<bool> rows(size_t(h), false), columns(size_t(w), false);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (source[size_t(y) * size_t(stride) + size_t(x)] >> 24) rows[size_t(y)] = columns[size_t(x)] = true;
    const int32_t thinnest = std::min(ThinnestRun(rows), ThinnestRun(columns));
    return thinnest > 0 ? 1.0f / float(thinnest) : 0.0f;
}

int32_t FontCopy_Extent(int32_t n, FontCopyAxis axis) {
    return int32_t(std::ceil(double(axis.phase) + double(std::max(n, 0)) * double(axis.step) - kSlack)) + kFontCopyMargin;
}

void FontCopy_Make(const uint32_t* source, int32_t stride, int32_t w, int32_t h, FontCopyAxis across, FontCopyAxis down,
                   uint32_t* out, int32_t outStride) {
    const int32_t ow = FontCopy_Extent(w, across), oh = FontCopy_Extent(h, down);
    for (int32_t y = 0; y < oh; ++y)
        std::fill(out + size_t(y) * size_t(outStride), out + size_t(y) * size_t(outStride) + size_t(ow), kClearCopyTexel);
    if (w <= 0 || h <= 0 || !(across.step > 0) || !(down.step > 0)) return;
    std::vector<bool> rows(size_t(h), false), columns(size_t(w), false);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (source[size_t(y) * size_t(stride) + size_t(x)] >> 24) rows[size_t(y)] = columns[size_t(x)] = true;
    const std::vector<int32_t> columnPicks = Picks(columns, across, ow), rowPicks = Picks(rows, down, oh);
    for (int32_t y = 0; y < oh; ++y) {
        if (rowPicks[size_t(y)] < 0) continue;
        const uint32_t* from = source + size_t(rowPicks[size_t(y)]) * size_t(stride);
        for (int32_t x = 0; x < ow; ++x)
            if (columnPicks[size_t(x)] >= 0) out[size_t(y) * size_t(outStride) + size_t(x)] = from[columnPicks[size_t(x)]];
    }
}

FontCopies::~FontCopies() { DropCopies(); }

void FontCopies::DropCopies() {
    if (!pages_.empty()) VertexBuilder_Flush();  // quads of this frame may still read them
    for (Page& p : pages_)
        if (p.page >= 0) Texture_Unload(p.page);
    pages_.clear();
    cells_.clear();
    made_.clear();
    ++generation_;
}

bool FontCopies::ReadSheet(const std::vector<FontGlyph>& glyphs, int32_t page, float ex, float ey) {
    TexturePage* p = Texture_Resolve(page, false, false, false, true);
    // Not loaded yet (or standing in for another while it loads): asked again at the next draw.
    if (!p || !p->texture || p->borrowed) return false;
    state_ = kUnreadable;
    const DeviceTexture* t = p->texture;
    if (t->renderTarget || t->width <= 0 || t->height <= 0 || int64_t(t->width) * t->height > kMostSheetTexels) return false;
    originX_ = int32_t(ex), originY_ = int32_t(ey);
    int32_t x0 = t->width, y0 = t->height, x1 = 0, y1 = 0;
    for (const FontGlyph& g : glyphs)
        if (g.w > 0 && g.h > 0) {
            x0 = std::min(x0, originX_ + g.x), y0 = std::min(y0, originY_ + g.y);
            x1 = std::max(x1, originX_ + g.x + g.w), y1 = std::max(y1, originY_ + g.y + g.h);
        }
    x0 = std::max(x0, 0), y0 = std::max(y0, 0), x1 = std::min(x1, t->width), y1 = std::min(y1, t->height);
    if (x1 <= x0 || y1 <= y0) return false;
    // The page's texels: its own, or its image decoded once more (a data file's pages keep only
    // their encoded image).
    const uint8_t* texels = nullptr;
    uint8_t* decoded = nullptr;
    const size_t bytes = size_t(t->width) * size_t(t->height) * 4;
    if (t->pixels) {
        if (t->format == kTexFormatRGBA8) texels = t->pixels;
    } else if (t->blob) {
        const uint32_t size = uint32_t(t->blobSize);
        const ImageBlobKind kind = Image_KindOf(t->blob, size);
        if (kind == kImageRaw) {
            if (t->format == kTexFormatRGBA8 && size >= 16 + bytes) texels = t->blob + 16;
        } else if (kind != kImageUnknown) {
            int32_t w = 0, h = 0;
            decoded = Image_Decode(t->blob, size, &w, &h);
            if (decoded && w == t->width && h == t->height) texels = decoded;
        }
    }
    if (!texels) {
        Image_FreePixels(decoded);
        return false;
    }
    left_ = x0, top_ = y0, width_ = x1 - x0, height_ = y1 - y0;
    sheet_.assign(size_t(width_) * size_t(height_), 0);
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            const uint8_t* q = texels + (size_t(top_ + y) * size_t(t->width) + size_t(left_ + x)) * 4;
            sheet_[size_t(y) * size_t(width_) + size_t(x)] = uint32_t(q[0]) | uint32_t(q[1]) << 8 | uint32_t(q[2]) << 16 | uint32_t(q[3]) << 24;
        }
    Image_FreePixels(decoded);
    // A glyph not wholly on the page keeps the sheet (least 0).
    least_.assign(glyphs.size(), 0.0f);
    int64_t measured = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const FontGlyph& g = glyphs[i];
        const int32_t gx = originX_ + g.x - left_, gy = originY_ + g.y - top_;
        if (g.w <= 0 || g.h <= 0 || gx < 0 || gy < 0 || gx + g.w > width_ || gy + g.h > height_) continue;
        const int64_t texels = int64_t(g.w) * g.h;
        if (texels > kMostGlyphTexels || measured + texels > kMostMeasuredTexels) continue;
        measured += texels;
        least_[i] = FontCopy_SheetLeast(&sheet_[size_t(gy) * size_t(width_) + size_t(gx)], width_, g.w, g.h);
    }
    state_ = kRead;
    return true;
}

bool FontCopies::Room(int32_t w, int32_t h, Cell* cell) {
    const int32_t side = std::min(kCopyPageSide, GR_MaxTextureSize());
    if (w > side || h > side) return false;
    if (!pages_.empty()) {
        Page& p = pages_.back();
        if (p.x + w > side) p.x = 0, p.y += p.shelf, p.shelf = 0;
        if (p.y + h <= side) {
            *cell = {p.x, p.y, w, h, int32_t(pages_.size()) - 1, 0, 0, 0, 0};
            p.x += w;
            p.shelf = std::max(p.shelf, h);
            return true;
        }
    }
    if (pages_.size() == kMostCopyPages) DropCopies();
    const int32_t made = Texture_CreateTarget(side, side, false, false, kTexFormatRGBA8);
    TexturePage* tp = Texture_Find(made);
    if (!tp || !tp->texture || !tp->texture->pixels) {
        if (made >= 0) Texture_Unload(made);
        return false;
    }
    uint32_t* texels = reinterpret_cast<uint32_t*>(tp->texture->pixels);
    std::fill(texels, texels + size_t(side) * size_t(side), kClearCopyTexel);
    Page p;
    p.page = made;
    p.entry = std::make_unique<TexturePageEntry>(
        TexturePageEntry{0, 0, int16_t(side), int16_t(side), 0, 0, int16_t(side), int16_t(side), int16_t(side), int16_t(side), int16_t(made)});
    p.x = w, p.shelf = h;
    pages_.push_back(std::move(p));
    *cell = {0, 0, w, h, int32_t(pages_.size()) - 1, 0, 0, 0, 0};
    return true;
}

size_t FontCopies::KeyHash::operator()(const Key& k) const {
    auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return size_t(b);
    };
    size_t h = size_t(uint32_t(k.glyph));
    for (float f : {k.acrossStep, k.acrossPhase, k.downStep, k.downPhase}) h = h * 1000003u ^ bits(f);
    return h;
}

bool FontCopies::Read(const std::vector<FontGlyph>& glyphs, int32_t page, float ex, float ey) {
    if (state_ == kUnread) ReadSheet(glyphs, page, ex, ey);
    return state_ == kRead && least_.size() == glyphs.size();
}

float FontCopies::Least(int32_t glyph) const {
    return state_ == kRead && glyph >= 0 && size_t(glyph) < least_.size() ? least_[size_t(glyph)] : 0.0f;
}

bool FontCopies::Copy(const std::vector<FontGlyph>& glyphs, int32_t glyph, FontCopyAxis across, FontCopyAxis down,
                      FontCopyDraw* out) {
    if (state_ != kRead || glyph < 0 || size_t(glyph) >= least_.size() || size_t(glyph) >= glyphs.size()) return false;
    if (!(across.step > 0 && down.step > 0 && across.phase >= 0 && down.phase >= 0)) return false;
    const Key key{glyph, across.step, across.phase, down.step, down.phase};
    auto found = made_.find(key);
    if (found == made_.end()) {
        const FontGlyph& g = glyphs[size_t(glyph)];
        // A glyph not measured (not wholly on the sheet's page, or past the bounds) has no copy.
        const int32_t gx = originX_ + g.x - left_, gy = originY_ + g.y - top_;
        if (!(least_[size_t(glyph)] > 0) || gx < 0 || gy < 0 || gx + g.w > width_ || gy + g.h > height_) return false;
        Cell cell;
        // (Making room may drop every copy: the key is entered after it.)
        if (!Room(FontCopy_Extent(g.w, across), FontCopy_Extent(g.h, down), &cell)) return false;
        TexturePage* tp = Texture_Find(pages_[size_t(cell.page)].page);
        uint32_t* texels = reinterpret_cast<uint32_t*>(tp->texture->pixels);
        const int32_t side = tp->texture->width;
        uint32_t* at = texels + size_t(cell.y) * size_t(side) + size_t(cell.x);
        FontCopy_Make(&sheet_[size_t(gy) * size_t(width_) + size_t(gx)], width_, g.w, g.h, across, down, at, side);
        cell.inkLeft = cell.w, cell.inkTop = cell.h;
        for (int32_t y = 0; y < cell.h; ++y)
            for (int32_t x = 0; x < cell.w; ++x)
                if (at[size_t(y) * size_t(side) + size_t(x)] >> 24) {
                    cell.inkLeft = std::min(cell.inkLeft, x), cell.inkTop = std::min(cell.inkTop, y);
                    cell.inkRight = std::max(cell.inkRight, x + 1), cell.inkBottom = std::max(cell.inkBottom, y + 1);
                }
        if (cell.inkRight == 0) cell.inkLeft = cell.inkTop = 0;
        GR_Texture_UpdateRect(tp->texture, cell.x, cell.y, cell.w, cell.h);
        cells_.push_back(cell);
        found = made_.emplace(key, int32_t(cells_.size()) - 1).first;
    }
    const Cell& cell = cells_[size_t(found->second)];
    const Page& p = pages_[size_t(cell.page)];
    *out = {cell.x, cell.y, cell.w, cell.h, cell.inkLeft, cell.inkTop, cell.inkRight, cell.inkBottom, p.page, p.entry.get(), generation_};
    return true;
}
