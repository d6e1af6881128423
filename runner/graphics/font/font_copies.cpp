#include "runner/graphics/font/font_copies.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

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
// copies).
constexpr int64_t kMostGlyphTexels = int64_t(1) << 16;
// Pages of copies: this side, and at most this many a font (8 MiB); when they are full every copy
// is dropped and made again as it is drawn. A text's copies at a size share a page.
constexpr int32_t kCopyPageSide = 512;
constexpr size_t kMostCopyPages = 8;
constexpr int32_t kUnmade = -1, kNoCopy = -2;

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

FontCopyAxis FontCopy_Axis(const std::vector<bool>& ink, float factor) {
    const int32_t n = int32_t(ink.size());
    const double f = factor > 0 ? double(factor) : 1.0;
    auto natural = [&](int32_t b) { return int32_t(std::floor(double(b) * f + 0.5 + kSlack)); };
    // The breakpoints (0, each run's edges, n) and where each goes, whole texels from the box's
    // natural start: from the last run (the baseline's, or the right-hand one) back, each edge
    // where the factor puts it, moved back as far as leaves every run of ink and every gap
    // between two a texel at least.
    const std::vector<Run> runs = InkRuns(ink);
    std::vector<std::pair<int32_t, int32_t>> at;  // (edge of the box, texel of the copy), descending
    at.push_back({n, natural(n)});
    int32_t limit = natural(n);  // the furthest the next edge back may go
    for (size_t k = runs.size(); k-- > 0;) {
        const int32_t to = std::min(natural(runs[k].to), limit);
        const int32_t from = std::min(natural(runs[k].from), to - 1);
        if (runs[k].to != n) at.push_back({runs[k].to, to});
        at.push_back({runs[k].from, from});
        limit = from - 1;
    }
    if (at.back().first != 0) at.push_back({0, std::min(0, at.back().second)});
    std::reverse(at.begin(), at.end());
    FontCopyAxis axis;
    const float shift = float(kFontCopyMargin - at.front().second);
    axis.origin = shift;
    axis.edges.resize(size_t(n) + 1);
    for (size_t k = 0; k + 1 < at.size(); ++k) {
        const auto [b0, t0] = at[k];
        const auto [b1, t1] = at[k + 1];
        for (int32_t b = b0; b <= b1; ++b)
            axis.edges[size_t(b)] = shift + float(t0) + float(t1 - t0) * float(b - b0) / float(std::max(b1 - b0, 1));
    }
    if (at.size() == 1) axis.edges[0] = shift + float(at[0].second);
    axis.extent = int32_t(std::lround(axis.edges.back())) + kFontCopyMargin;
    return axis;
}

void FontCopy_Ink(const uint32_t* source, int32_t stride, int32_t w, int32_t h, std::vector<bool>* columns,
                  std::vector<bool>* rows) {
    columns->assign(size_t(std::max(w, 0)), false);
    rows->assign(size_t(std::max(h, 0)), false);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (source[size_t(y) * size_t(stride) + size_t(x)] >> 24) (*rows)[size_t(y)] = (*columns)[size_t(x)] = true;
}

namespace font_copies_cpp {

// The lines (rows, or columns where across) that the gaps under a texel at the factor between two
// runs of ink along the other axis (the rows under a "g"'s bowl above its tail, in each column)
// all cross, one set a gap of them that meet: a rasterised font's hinting puts such a gap on a
// whole pixel; averaged over less than a texel it fills, and a tail or a bowl closes on it.
std::vector<bool> NarrowGaps(const uint32_t* source, int32_t stride, int32_t w, int32_t h, float factor, bool across) {
    const int32_t lines = across ? w : h, length = across ? h : w;
    auto inked = [&](int32_t line, int32_t along) {
        const int32_t x = across ? line : along, y = across ? along : line;
        return (source[size_t(y) * size_t(stride) + size_t(x)] >> 24) != 0;
    };
    std::vector<Run> gaps;
    for (int32_t along = 0; along < length; ++along) {
        int32_t last = -1;  // the last inked line so far
        for (int32_t line = 0; line < lines; ++line) {
            if (!inked(line, along)) continue;
            if (last >= 0 && line > last + 1 && double(line - last - 1) * double(factor) < 1.0) gaps.push_back({last + 1, line});
            last = line;
        }
    }
    std::sort(gaps.begin(), gaps.end(), [](const Run& a, const Run& b) { return a.from < b.from || (a.from == b.from && a.to < b.to); });
    std::vector<bool> narrow(size_t(std::max(lines, 0)), false);
    auto mark = [&](const Run& common) {
        for (int32_t line = common.from; line < common.to; ++line) narrow[size_t(line)] = true;
    };
    Run common{0, 0};
    bool open = false;
    for (const Run& gap : gaps) {
        if (open && gap.from < common.to) {
            common.from = std::max(common.from, gap.from), common.to = std::min(common.to, gap.to);
            continue;
        }
        if (open) mark(common);
        common = gap, open = true;
    }
    if (open) mark(common);
    return narrow;
}

}  // namespace font_copies_cpp

FontCopyAxis FontCopy_Down(const uint32_t* source, int32_t stride, int32_t w, int32_t h, float factor) {
    std::vector<bool> columns, rows;
    FontCopy_Ink(source, stride, w, h, &columns, &rows);
    const std::vector<bool> narrow = NarrowGaps(source, stride, w, h, factor, false);
    for (size_t y = 0; y < rows.size(); ++y)
        if (narrow[y]) rows[y] = false;
    return FontCopy_Axis(rows, factor);
}

namespace font_copies_cpp {

// The share of each of the copy's texels along an axis each texel of the box covers: per copy
// texel, (box texel, share) pairs.
struct Share {
    int32_t texel;
    float share;
};
std::vector<std::vector<Share>> Shares(const FontCopyAxis& axis) {
    std::vector<std::vector<Share>> out(size_t(std::max(axis.extent, 0)));
    for (size_t i = 0; i + 1 < axis.edges.size(); ++i) {
        const float a = axis.edges[i], b = axis.edges[i + 1];
        for (int32_t t = std::max(int32_t(std::floor(a)), 0); t < axis.extent && float(t) < b; ++t) {
            const float share = std::min(b, float(t + 1)) - std::max(a, float(t));
            if (share > 1e-6f) out[size_t(t)].push_back({int32_t(i), share});
        }
    }
    return out;
}

}  // namespace font_copies_cpp

std::vector<FontCopyAxis> FontCopy_Bands(const uint32_t* source, int32_t stride, int32_t w, int32_t h, float factor) {
    std::vector<bool> columns, rows;
    FontCopy_Ink(source, stride, w, h, &columns, &rows);
    std::vector<FontCopyAxis> bands(size_t(std::max(h, 0)), FontCopy_Axis(columns, factor));
    const std::vector<Run> runs = InkRuns(rows);
    if (runs.size() < 2) return bands;
    float origin = bands.empty() ? 0 : bands[0].origin;
    std::vector<FontCopyAxis> own;
    for (const Run& run : runs) {
        std::vector<bool> inked(size_t(w), false), unused;
        FontCopy_Ink(source + size_t(run.from) * size_t(stride), stride, w, run.to - run.from, &inked, &unused);
        own.push_back(FontCopy_Axis(inked, factor));
        origin = std::max(origin, own.back().origin);
    }
    // Every band moved on to the furthest origin.
    for (size_t k = 0; k < runs.size(); ++k) {
        FontCopyAxis& band = own[k];
        const float by = origin - band.origin;
        for (float& e : band.edges) e += by;
        band.origin = origin;
        band.extent += int32_t(by);
        for (int32_t y = runs[k].from; y < runs[k].to; ++y) bands[size_t(y)] = band;
    }
    int32_t extent = 0;
    for (const FontCopyAxis& band : bands) extent = std::max(extent, band.extent);
    for (FontCopyAxis& band : bands) band.extent = extent;
    return bands;
}

void FontCopy_Make(const uint32_t* source, int32_t stride, int32_t w, int32_t h, const std::vector<FontCopyAxis>& across,
                   const FontCopyAxis& down, uint32_t* out, int32_t outStride) {
    int32_t width = 0;
    for (const FontCopyAxis& band : across) width = std::max(width, band.extent);
    for (int32_t y = 0; y < down.extent; ++y)
        std::fill(out + size_t(y) * size_t(outStride), out + size_t(y) * size_t(outStride) + size_t(width), kClearCopyTexel);
    if (w <= 0 || h <= 0 || across.size() != size_t(h) || down.edges.size() != size_t(h) + 1) return;
    for (const FontCopyAxis& band : across)
        if (band.edges.size() != size_t(w) + 1) return;
    const auto rows = Shares(down);
    // The shares of each row's axis, made once a band (its rows share the one axis).
    std::vector<std::vector<std::vector<Share>>> shares;
    std::vector<size_t> bandOf(static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        if (y == 0 || across[size_t(y)].edges != across[size_t(y - 1)].edges) shares.push_back(Shares(across[size_t(y)]));
        bandOf[size_t(y)] = shares.size() - 1;
    }
    for (int32_t y = 0; y < down.extent; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // Colour weighted by coverage, so that the clear texels' colour counts for nothing.
            float a = 0, r = 0, g = 0, b = 0;
            for (const Share& row : rows[size_t(y)])
                for (const Share& column : shares[bandOf[size_t(row.texel)]][size_t(x)]) {
                    const uint32_t t = source[size_t(row.texel) * size_t(stride) + size_t(column.texel)];
                    const float wa = row.share * column.share * float(t >> 24);
                    a += wa, r += wa * float(t & 0xFF), g += wa * float((t >> 8) & 0xFF), b += wa * float((t >> 16) & 0xFF);
                }
            const uint32_t alpha = uint32_t(std::clamp(std::lround(a), 0L, 255L));
            if (alpha == 0) continue;
            auto channel = [&](float c) { return uint32_t(std::clamp(std::lround(c / a), 0L, 255L)); };
            out[size_t(y) * size_t(outStride) + size_t(x)] = channel(r) | channel(g) << 8 | channel(b) << 16 | alpha << 24;
        }
}

namespace font_copies_cpp {

// Where the ink of a w x h image starts and ends across: from its first column to its last
// that reach half coverage (what reads as ink), else its first and last with any.
std::pair<float, float> InkAcross(const uint32_t* source, int32_t stride, int32_t w, int32_t h) {
    std::vector<uint32_t> most(size_t(std::max(w, 0)), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) most[size_t(x)] = std::max(most[size_t(x)], source[size_t(y) * size_t(stride) + size_t(x)] >> 24);
    for (const uint32_t least : {128u, 1u}) {
        int32_t first = 0, last = w - 1;
        while (first < w && most[size_t(first)] < least) ++first;
        while (last > first && most[size_t(last)] < least) --last;
        if (first < w) return {float(first), float(last + 1)};
    }
    return {0.0f, 0.0f};
}

// Where a line of n texels' ink (half coverage or more) starts and ends; false when it has none.
bool RowSpan(const uint32_t* line, int32_t n, int32_t* first, int32_t* end) {
    *first = 0, *end = n;
    while (*first < n && (line[*first] >> 24) < 128) ++*first;
    while (*end > *first && (line[*end - 1] >> 24) < 128) --*end;
    return *first < n;
}

// FontCopyDraw::rows of a w x h copy of a gw x gh glyph, its box's corner at texel `corner`
// across.
void RowInk(const uint32_t* source, int32_t stride, int32_t gw, int32_t gh, const FontCopyAxis& down, const uint32_t* copy,
            int32_t copyStride, int32_t w, int32_t h, int32_t corner, std::vector<int16_t>* rows) {
    rows->assign(size_t(std::max(h, 0)) * 4, 0);
    for (int32_t r = 0; r < h; ++r) {
        int16_t* row = &(*rows)[size_t(r) * 4];
        int32_t first, end;
        row[0] = row[2] = kFontCopyNoInk;
        if (RowSpan(copy + size_t(r) * size_t(copyStride), w, &first, &end)) row[0] = int16_t(first - corner), row[1] = int16_t(end - corner);
    }
    // Each row of the glyph in the row of the copy its middle falls in.
    for (int32_t y = 0; y < gh && size_t(y) + 1 < down.edges.size(); ++y) {
        const int32_t r = int32_t(std::floor(0.5f * (down.edges[size_t(y)] + down.edges[size_t(y) + 1])));
        int32_t first, end;
        if (r < 0 || r >= h || !RowSpan(source + size_t(y) * size_t(stride), gw, &first, &end)) continue;
        int16_t* row = &(*rows)[size_t(r) * 4];
        if (row[2] == kFontCopyNoInk) row[2] = int16_t(first), row[3] = int16_t(end);
        else row[2] = std::min(row[2], int16_t(first)), row[3] = std::max(row[3], int16_t(end));
    }
}

// The axis down a w x h glyph's copy cut to its rows from the margin above its first ink to the
// margin below its last: the rows of the box above its ink (from the line's top down to a small
// letter's) are no texels of the copy, so that its quad covers no more of the screen than the
// ink needs.
FontCopyAxis Inked(FontCopyAxis down, const uint32_t* source, int32_t stride, int32_t w, int32_t h) {
    std::vector<bool> columns, rows;
    FontCopy_Ink(source, stride, w, h, &columns, &rows);
    const auto first = std::find(rows.begin(), rows.end(), true);
    if (first == rows.end() || down.edges.size() != rows.size() + 1) return down;
    const size_t last = size_t(std::find(rows.rbegin(), rows.rend(), true).base() - rows.begin());
    const int32_t top = std::max(int32_t(std::floor(down.edges[size_t(first - rows.begin())] + kSlack)) - kFontCopyMargin, 0);
    const int32_t bottom = std::min(int32_t(std::ceil(down.edges[last] - kSlack)) + kFontCopyMargin, down.extent);
    for (float& edge : down.edges) edge -= float(top);
    down.origin -= float(top);
    down.extent = bottom - top;
    return down;
}

}  // namespace font_copies_cpp

FontCopies::~FontCopies() { DropCopies(); }

void FontCopies::DropCopies() {
    if (!pages_.empty()) VertexBuilder_Flush();  // quads of this frame may still read them
    for (Page& p : pages_)
        if (p.page >= 0) Texture_Unload(p.page);
    pages_.clear();
    cells_.clear();
    for (std::vector<int32_t>& cells : index_) cells.clear();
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
    glyphCount_ = glyphs.size();
    extents_.assign(glyphCount_, {});
    sheetRows_.clear();
    for (size_t k = 0; k < glyphCount_; ++k) {
        const FontGlyph& g = glyphs[k];
        const int32_t gx = originX_ + g.x - left_, gy = originY_ + g.y - top_;
        if (g.w <= 0 || g.h <= 0 || gx < 0 || gy < 0 || gx + g.w > width_ || gy + g.h > height_) continue;
        const uint32_t* source = &sheet_[size_t(gy) * size_t(width_) + size_t(gx)];
        const auto [from, to] = InkAcross(source, width_, g.w, g.h);
        extents_[k] = {from, to, sheetRows_.size(), g.h};
        for (int32_t y = 0; y < g.h; ++y) {
            int32_t first, end;
            const bool inked = RowSpan(source + size_t(y) * size_t(width_), g.w, &first, &end);
            sheetRows_.push_back(inked ? int16_t(first) : kFontCopyNoInk), sheetRows_.push_back(int16_t(end));
        }
    }
    index_.assign(size_t(kFontCopySmallest) + 1, {});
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
            *cell = {p.x, p.y, w, h, int32_t(pages_.size()) - 1, 0, 0, 0, -1, {}};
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
    *cell = {0, 0, w, h, int32_t(pages_.size()) - 1, 0, 0, 0, -1, {}};
    return true;
}

bool FontCopies::Read(const std::vector<FontGlyph>& glyphs, int32_t page, float ex, float ey) {
    if (state_ == kUnread) ReadSheet(glyphs, page, ex, ey);
    return state_ == kRead && glyphCount_ == glyphs.size();
}

int32_t FontCopies::Make(const std::vector<FontGlyph>& glyphs, int32_t glyph, int32_t step, int32_t width) {
    const FontGlyph& g = glyphs[size_t(glyph)];
    // A glyph not wholly on the sheet's page, or past the bound, has no copy.
    const int32_t gx = originX_ + g.x - left_, gy = originY_ + g.y - top_;
    if (g.w <= 0 || g.h <= 0 || gx < 0 || gy < 0 || gx + g.w > width_ || gy + g.h > height_ ||
        int64_t(g.w) * g.h > kMostGlyphTexels || width <= 0 || width > kCopyPageSide)
        return kNoCopy;
    const uint32_t* source = &sheet_[size_t(gy) * size_t(width_) + size_t(gx)];
    const std::vector<FontCopyAxis> across = FontCopy_Bands(source, width_, g.w, g.h, float(width) / float(g.w));
    const FontCopyAxis down = Inked(FontCopy_Down(source, width_, g.w, g.h, FontCopy_Factor(step)), source, width_, g.w, g.h);
    Cell cell;
    // (Making room may drop every copy: the glyph's index is entered after it.)
    if (!Room(across[0].extent, down.extent, &cell)) return kNoCopy;
    TexturePage* tp = Texture_Find(pages_[size_t(cell.page)].page);
    uint32_t* texels = reinterpret_cast<uint32_t*>(tp->texture->pixels);
    const int32_t side = tp->texture->width;
    FontCopy_Make(source, width_, g.w, g.h, across, down, texels + size_t(cell.y) * size_t(side) + size_t(cell.x), side);
    GR_Texture_UpdateRect(tp->texture, cell.x, cell.y, cell.w, cell.h);
    cell.originX = across[0].origin, cell.originY = down.origin;
    cell.width = width;
    const uint32_t* copy = texels + size_t(cell.y) * size_t(side) + size_t(cell.x);
    const int32_t corner = int32_t(std::lround(cell.originX));
    RowInk(source, width_, g.w, g.h, down, copy, side, cell.w, cell.h, corner, &cell.rows);
    const auto [inkFrom, inkTo] = InkAcross(copy, side, cell.w, cell.h);
    cell.inkFrom = int16_t(int32_t(inkFrom) - corner), cell.inkTo = int16_t(int32_t(inkTo) - corner);
    std::vector<int32_t>& cells = index_[size_t(step)];
    if (cells.empty()) cells.assign(glyphCount_, kUnmade);
    cell.next = std::max(cells[size_t(glyph)], int32_t(-1));
    cells_.push_back(cell);
    ++made_;
    return cells[size_t(glyph)] = int32_t(cells_.size()) - 1;
}

bool FontCopies::Copy(const std::vector<FontGlyph>& glyphs, int32_t glyph, int32_t step, int32_t width, FontCopyDraw* out) {
    if (state_ != kRead || glyph < 0 || size_t(glyph) >= glyphCount_ || size_t(glyph) >= glyphs.size() || step < 1 ||
        step > kFontCopySmallest)
        return false;
    const std::vector<int32_t>& cells = index_[size_t(step)];
    // Found, kUnmade past the last, or kNoCopy.
    int32_t at = cells.empty() ? kUnmade : cells[size_t(glyph)];
    while (at >= 0 && cells_[size_t(at)].width != width) at = cells_[size_t(at)].next;
    if (at == kNoCopy) return false;
    if (at == kUnmade) {
        at = Make(glyphs, glyph, step, width);
        if (at < 0) {
            std::vector<int32_t>& mark = index_[size_t(step)];
            if (mark.empty()) mark.assign(glyphCount_, kUnmade);
            mark[size_t(glyph)] = kNoCopy;
            return false;
        }
    }
    Describe(at, out);
    return true;
}

const FontCopyGaps& FontCopies::Gaps(int32_t glyphA, const FontCopyDraw& a, int32_t glyphB, const FontCopyDraw& b) {
    // A copy described before the copies were dropped (a line's letter before the glyph whose
    // copy found no room) has no rows left to measure: the pair shares nothing.
    static const FontCopyGaps kUnshared;
    if (a.generation != generation_ || b.generation != generation_) return kUnshared;
    // Most lines' pairs fit, and a pair not kept costs no more than a pair measured afresh.
    constexpr size_t kSlots = 4096;
    if (gaps_.empty()) gaps_.resize(kSlots);
    FontCopyGaps& g = gaps_[(uint32_t(a.cell) * 2654435761u ^ uint32_t(b.cell)) & (kSlots - 1)];
    if (g.a == a.cell && g.b == b.cell && g.generation == generation_) return g;
    constexpr int32_t kNone = 1 << 30;
    float sheet = float(kNone), merged = float(kNone);
    int32_t same = kNone, near = kNone;
    const InkSpan& ea = extents_[size_t(glyphA)];
    const InkSpan& eb = extents_[size_t(glyphB)];
    for (int32_t y = 0; y < std::min(ea.h, eb.h); ++y) {
        const int16_t* ra = &sheetRows_[ea.rows + size_t(y) * 2];
        const int16_t* rb = &sheetRows_[eb.rows + size_t(y) * 2];
        if (ra[0] != kFontCopyNoInk && rb[0] != kFontCopyNoInk) sheet = std::min(sheet, float(rb[0] - ra[1]));
    }
    // The line's row of each cell's first.
    const int32_t firstA = -int32_t(std::lround(a.originY)), firstB = -int32_t(std::lround(b.originY));
    for (int32_t r = 0; r < b.h; ++r) {
        const int16_t* row = b.rows + size_t(r) * 4;
        const int32_t k = r + firstB - firstA;
        if (k >= 0 && k < a.h && row[2] != kFontCopyNoInk && a.rows[size_t(k) * 4 + 2] != kFontCopyNoInk)
            merged = std::min(merged, float(row[2] - a.rows[size_t(k) * 4 + 3]));
        if (row[0] == kFontCopyNoInk) continue;
        for (int32_t n = std::max(k - 1, 0); n <= std::min(k + 1, a.h - 1); ++n) {
            const int16_t* other = a.rows + size_t(n) * 4;
            if (other[0] == kFontCopyNoInk) continue;
            const int32_t clear = row[0] - other[1];
            near = std::min(near, clear);
            if (n == k) same = std::min(same, clear);
        }
    }
    g = {a.cell, b.cell, generation_, sheet < float(kNone) && merged < float(kNone), same < kNone, sheet, merged, same, near};
    return g;
}
