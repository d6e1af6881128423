// Glyphs drawn smaller than their sheet. Drawn unfiltered, a glyph's texels are sampled once a
// screen pixel: a run of rows (or columns) thinner than a pixel's share of the sheet can fall
// between two samples, and with it the gap under an "i"'s dot, which then reads as an "l". Such a
// glyph is drawn instead from a copy of it, one texel to a screen pixel, each texel the sheet's
// texel that pixel would have sampled, save that every run of ink and every run of empty rows or
// columns between two of ink keeps at least one: a run the scale would lose takes one whole pixel,
// the ink beyond a gap moved up (or left) where the scale would have merged it with the ink below
// (or right). The rest of the glyph, its baseline with it, is where the sheet puts it, and the
// glyphs that keep their runs are drawn from the sheet as always. A line turned off the screen's
// axes cannot meet the pixels: it is drawn wholly from copies made at its scale (to within a
// sixteenth of a halving, never larger), so that its glyphs keep one baseline. Copies are made
// when a glyph is first drawn at a scale and place, and kept.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct TexturePageEntry;
struct FontGlyph;

constexpr int32_t kFontCopySteps = 16;     // a turned line's copies are at 2^(-n / kFontCopySteps)
constexpr int32_t kFontCopySmallest = 64;  // n at most: a sixteenth of the sheet
constexpr int32_t kFontCopyMargin = 2;     // empty texels round each copy

// The scale of a turned line's copies n (1 .. kFontCopySmallest).
float FontCopy_Factor(int32_t step);
// The copies a turned line drawn at scale (screen pixels to a texel of the sheet) comes from:
// the largest no larger than the scale.
int32_t FontCopy_Step(float scale);
// The least scale the sheet draws a glyph at with every run of its rows and columns whole: one
// over its thinnest run (0 for a glyph with no ink). source: w x h texels, alpha in the top byte,
// rows stride texels apart.
float FontCopy_SheetLeast(const uint32_t* source, int32_t stride, int32_t w, int32_t h);

// Where a copy's texels take the sheet's from along one axis: `step` of the copy's texels to one
// of the sheet's, the box's first texel starting `phase` texels into the copy (at least the
// margin).
struct FontCopyAxis {
    float step, phase;
};
// The copy's texels along an axis over a box side of n texels: to the box's end and the margin.
int32_t FontCopy_Extent(int32_t n, FontCopyAxis axis);
// Writes the copy of a w x h glyph into out (FontCopy_Extent of each side, rows outStride texels
// apart); where no texel of the sheet lands, transparent white.
void FontCopy_Make(const uint32_t* source, int32_t stride, int32_t w, int32_t h, FontCopyAxis across, FontCopyAxis down,
                   uint32_t* out, int32_t outStride);

// Where a glyph's copy is: its cell on a page of copies, the rectangle of the cell its ink covers
// (right and bottom exclusive), the page, and an entry spanning the page for the routines that
// draw through entries.
struct FontCopyDraw {
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    int32_t page = -1;
    TexturePageEntry* entry = nullptr;
    uint32_t generation = 0;  // of the font's copies: dropped and made again, the same page and
                              // entry may be another
};

// A font's copies, on pages of their own, made from its sheet (a rectangle of a texture page).
class FontCopies {
public:
    FontCopies() = default;
    ~FontCopies();
    FontCopies(const FontCopies&) = delete;
    FontCopies& operator=(const FontCopies&) = delete;

    // Reads the sheet on page (glyph places from ex, ey) once; false while it cannot be read
    // (not loaded yet) or when it never can be (the font then draws from its sheet).
    bool Read(const std::vector<FontGlyph>& glyphs, int32_t page, float ex, float ey);
    // A glyph's least scale (its index in the glyphs read; 0 for none: the sheet).
    float Least(int32_t glyph) const;
    // The copy of the glyph, made when first asked for; false when it cannot have one (the glyph
    // is then drawn from the sheet).
    bool Copy(const std::vector<FontGlyph>& glyphs, int32_t glyph, FontCopyAxis across, FontCopyAxis down,
              FontCopyDraw* out);

private:
    struct Page {
        int32_t page = -1;
        std::unique_ptr<TexturePageEntry> entry;
        int32_t x = 0, y = 0, shelf = 0;  // where the next copy goes
    };
    struct Cell {
        int32_t x, y, w, h, page;  // page: of pages_
        int32_t inkLeft, inkTop, inkRight, inkBottom;
    };
    struct Key {
        int32_t glyph;
        float acrossStep, acrossPhase, downStep, downPhase;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    bool ReadSheet(const std::vector<FontGlyph>& glyphs, int32_t page, float ex, float ey);
    // A cell of w x h on a page of copies, a new page made when the last is full; false when a copy
    // that large has no room.
    bool Room(int32_t w, int32_t h, Cell* cell);
    void DropCopies();

    enum { kUnread, kRead, kUnreadable } state_ = kUnread;
    // The sheet's texels over the glyphs' boxes, from (left_, top_) of its page.
    std::vector<uint32_t> sheet_;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int32_t originX_ = 0, originY_ = 0;  // the corner the glyphs' places count from
    std::vector<float> least_;           // per glyph
    std::vector<Page> pages_;
    std::vector<Cell> cells_;
    std::unordered_map<Key, int32_t, KeyHash> made_;  // each copy's cell
    uint32_t generation_ = 0;
};
