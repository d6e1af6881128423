// Glyphs drawn smaller than their sheet. Drawn unfiltered, a glyph's texels are sampled once a
// screen pixel: below its size the sheet loses whatever falls between two samples (the gap under
// an "i"'s dot, the counter of an "e", a crossbar) and keeps the rest whole, so a letter turns
// into a blob or another letter. A line drawn smaller is drawn instead from copies of its glyphs
// made at its size (down, the largest of a few sizes a halving apart no larger than it, so each
// texel of a copy covers a pixel; across, the box squeezed into the whole number of pixels its
// ink spans at the size, rounded): each texel of a copy is the sheet's coverage averaged over the
// stretch of the sheet it covers, as a font file's outline rasterised at that size is, with
// every edge between a run of ink and a run of empty rows or columns (the projections of the
// glyph on its axes) on a whole texel, each run at least one, so that a dot keeps its gap and
// the runs' edges stay sharp; a copy holds only the rows of its ink and a margin, not the empty
// rows its box has above them. A line along the screen's rows draws each copy a texel a pixel,
// on whole pixels, each letter the font's gap rounded from the last (FontCopyGaps), so that
// no gap in a word is rounded twice, and a letter across a space the font's clear width from
// the last one's ink rounded once, so that a space keeps its width. Copies are keyed by glyph,
// size and that width, never by where they are drawn: a gliding text makes none after its
// first frame, and a line's glyphs share pages, so a text's glyphs are drawn in one batch.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

struct TexturePageEntry;
struct FontGlyph;

constexpr int32_t kFontCopySteps = 16;     // copies are at 2^(-n / kFontCopySteps)
constexpr int32_t kFontCopySmallest = 64;  // n at most: a sixteenth of the sheet
constexpr int32_t kFontCopyMargin = 1;     // empty texels round each copy

// The scale of copies n (1 .. kFontCopySmallest).
float FontCopy_Factor(int32_t step);
// The copies a line drawn at scale (screen pixels to a texel of the sheet) comes from: the
// largest no larger than the scale.
int32_t FontCopy_Step(float scale);

// One axis of a glyph's copy: where each edge between two of the box's texels along it lands in
// the copy's texels (n + 1 of them, ascending, from the margin on), how many texels the copy has
// along it, margins included, and where the box's first edge would be were nothing moved (the
// copy is drawn with that place on the box's corner).
struct FontCopyAxis {
    std::vector<float> edges;
    int32_t extent = 0;
    float origin = 0;
};
// The axis of a box side whose texels along it have ink or not (the glyph's projection), at the
// factor.
FontCopyAxis FontCopy_Axis(const std::vector<bool>& ink, float factor);
// Whether each column and each row of a w x h glyph has ink. source: alpha in the top byte, rows
// stride texels apart.
void FontCopy_Ink(const uint32_t* source, int32_t stride, int32_t w, int32_t h, std::vector<bool>* columns,
                  std::vector<bool>* rows);
// The axes across a w x h glyph, one a row of it: each band of rows with ink (a dot, an accent,
// the body below them) keeps the runs and gaps of its own columns (the two dots of a "ё", which
// the body's columns join), all from one origin.
std::vector<FontCopyAxis> FontCopy_Bands(const uint32_t* source, int32_t stride, int32_t w, int32_t h, float factor);
// The axis down a w x h glyph: its rows with ink, less the rows that every gap under a texel
// between two runs of ink down a column crosses (under a "g"'s bowl, above its tail), so that such
// a gap keeps a whole texel as a dot's does.
FontCopyAxis FontCopy_Down(const uint32_t* source, int32_t stride, int32_t w, int32_t h, float factor);
// Writes the copy of a w x h glyph into out (the widest of across x down.extent, rows outStride
// texels apart), across[y] the axis of its row y: each texel the glyph's colour and coverage
// averaged over what of the box it covers, transparent white where none.
void FontCopy_Make(const uint32_t* source, int32_t stride, int32_t w, int32_t h, const std::vector<FontCopyAxis>& across,
                   const FontCopyAxis& down, uint32_t* out, int32_t outStride);

// Where a glyph's copy is: its cell on a page of copies, the cell's place of the box's corner,
// the page, and an entry spanning the page for the routines that draw through entries.
struct FontCopyDraw {
    int32_t x = 0, y = 0, w = 0, h = 0;
    float originX = 0, originY = 0;
    int32_t page = -1;
    TexturePageEntry* entry = nullptr;
    uint32_t generation = 0;  // of the font's copies: dropped and made again, the same page and
                              // entry may be another
    // Per row of the cell, where its ink (half coverage or more) starts and ends across in
    // texels from the box's corner, and where that of the glyph's rows whose middles fall in it
    // does in texels of the sheet: kFontCopyNoInk in the first of each two where none.
    const int16_t* rows = nullptr;
    int32_t cell = -1;  // of the font's copies
    // Where the copy's ink (as for rows) starts and ends across over all its rows, in texels from
    // the box's corner: what a space is measured from.
    int16_t inkFrom = 0, inkTo = 0;
};
constexpr int16_t kFontCopyNoInk = INT16_MIN;

// The fewest clear texels between the ink of a copy and that of the one drawn after it, each row
// of one against the same row of the other (their boxes share their top row). In texels of the
// sheet, the later box's corner on the earlier's: `sheet`, row by row of the glyphs; `merged`,
// row by row of the copies, each the glyph's rows whose middles fall in it taken together. As
// drawn, the later copy's box's corner on the earlier's: `same` on the same rows, `near` on the
// rows either side too. Shared: whether some row has ink in both (sheet and merged; same).
struct FontCopyGaps {
    int32_t a = -1, b = -1;  // the cells
    uint32_t generation = 0;
    bool sheetShared = false, drawnShared = false;
    float sheet = 0, merged = 0;
    int32_t same = 0, near = 0;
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
    // Where the glyph's ink starts and ends across its box (texels of the sheet: from its first
    // column to its last that reach half coverage somewhere down it); false when it has no copy.
    bool Extent(int32_t glyph, float* from, float* to) const {
        if (size_t(glyph) >= extents_.size() || !(extents_[size_t(glyph)].to > extents_[size_t(glyph)].from)) return false;
        *from = extents_[size_t(glyph)].from, *to = extents_[size_t(glyph)].to;
        return true;
    }
    // The copy of the glyph (its index in the glyphs read) at copies `step`, its box squeezed
    // across into `width` texels, made when first asked for; false when it cannot have one (the
    // glyph is then drawn from the sheet).
    bool Copy(const std::vector<FontGlyph>& glyphs, int32_t glyph, int32_t step, int32_t width, FontCopyDraw* out);
    // Copy, the copy already made (every glyph of a text after its first frame) found here.
    bool Find(const std::vector<FontGlyph>& glyphs, int32_t glyph, int32_t step, int32_t width, FontCopyDraw* out) {
        if (size_t(step) < index_.size() && size_t(glyph) < index_[size_t(step)].size())
            for (int32_t at = index_[size_t(step)][size_t(glyph)]; at >= 0; at = cells_[size_t(at)].next)
                if (cells_[size_t(at)].width == width) {
                    Describe(at, out);
                    return true;
                }
        return Copy(glyphs, glyph, step, width, out);
    }
    // The gaps between two copies found (glyph a's then glyph b's), kept for the frames after;
    // none shared when either was found before the copies were last dropped.
    const FontCopyGaps& Gaps(int32_t glyphA, const FontCopyDraw& a, int32_t glyphB, const FontCopyDraw& b);
    // Copies made since the font's copies were read (for the checks of what a frame makes).
    int64_t Made() const { return made_; }
    // This font's copies and no other's, ever (another font's may later stand at the same
    // address).
    const uint64_t serial = ++serials_;

private:
    struct Page {
        int32_t page = -1;
        std::unique_ptr<TexturePageEntry> entry;
        int32_t x = 0, y = 0, shelf = 0;  // where the next copy goes
    };
    struct Cell {
        int32_t x, y, w, h, page;  // page: of pages_
        float originX, originY;
        int32_t width = 0;  // the texels the box is squeezed into across
        int32_t next = -1;  // the glyph's copy of another width at the step, or -1
        std::vector<int16_t> rows;  // FontCopyDraw::rows
        int16_t inkFrom = 0, inkTo = 0;
    };
    struct InkSpan {
        float from = 0, to = 0;
        size_t rows = 0;  // of sheetRows_
        int32_t h = 0;    // rows
    };
    bool ReadSheet(const std::vector<FontGlyph>& glyphs, int32_t page, float ex, float ey);
    // A cell of w x h on a page of copies, a new page made when the last is full; false when a copy
    // that large has no room.
    bool Room(int32_t w, int32_t h, Cell* cell);
    // Makes the glyph's copy at the step and width, entered in the index; its cell's index, or
    // kNoCopy's.
    int32_t Make(const std::vector<FontGlyph>& glyphs, int32_t glyph, int32_t step, int32_t width);
    void DropCopies();
    void Describe(int32_t at, FontCopyDraw* out) const {
        const Cell& cell = cells_[size_t(at)];
        const Page& p = pages_[size_t(cell.page)];
        *out = {cell.x, cell.y, cell.w, cell.h, cell.originX, cell.originY, p.page, p.entry.get(), generation_, cell.rows.data(), at,
                cell.inkFrom, cell.inkTo};
    }

    enum { kUnread, kRead, kUnreadable } state_ = kUnread;
    // The sheet's texels over the glyphs' boxes, from (left_, top_) of its page.
    std::vector<uint32_t> sheet_;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    int32_t originX_ = 0, originY_ = 0;  // the corner the glyphs' places count from
    size_t glyphCount_ = 0;
    std::vector<Page> pages_;
    std::vector<Cell> cells_;
    // Per step, each glyph's first cell (the others of other widths linked from it): kUnmade,
    // kNoCopy or an index of cells_ (made as a step is first drawn at).
    std::vector<std::vector<int32_t>> index_;
    std::vector<InkSpan> extents_;  // per glyph
    // Per row of each glyph's box, where its ink (half coverage or more) starts and ends across:
    // kFontCopyNoInk in the first of the two where none.
    std::vector<int16_t> sheetRows_;
    std::vector<FontCopyGaps> gaps_;  // a small table keyed by the pair of cells
    uint32_t generation_ = 0;
    int64_t made_ = 0;
    static inline uint64_t serials_ = 0;
};
