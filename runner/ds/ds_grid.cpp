/*
 * Keeps a grid's cells in one malloc-family block of RValue and implements the operations on it.
 * The rectangle and disk methods pass a callback to EachInRect or EachInDisk, which clip the shape
 * to the grid first, so a callback may use Cell without a bounds test. New values enter through
 * StoreCell, directly or by way of ApplyOp, and it hands on the grid's garbage-collector proxy;
 * SortByColumn and Shuffle only move values already in the block. CellCount is derived from width
 * and height, so a method that replaces the block must release the old cells before it changes
 * those two.
 */
#include "runner/ds/ds_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "runner/platform/random.h"
#include "runner/script/error/console.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"

// Relies on the member initialisers: with cells null and both sides 0, SetSize finds nothing to
// release and its realloc acts as malloc.
CDS_Grid::CDS_Grid(int32_t w, int32_t h) { SetSize(w, h); }

CDS_Grid::~CDS_Grid() { Destroy(); }

namespace ds_grid {

// Releases what the values hold but not the block itself; callers free or reuse the block
// afterwards.
void ReleaseCells(RValue* cells, int64_t n) {
    for (int64_t i = 0; i < n; ++i) cells[i].Free();
}

// The rectangle's cell range, clipped to the grid; false when it covers no cell.
bool Clip(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t* xa, int32_t* ya, int32_t* xb,
          int32_t* yb) {
    *xa = std::max(0, std::min(x1, x2));
    *xb = std::min(g.width - 1, std::max(x1, x2));
    *ya = std::max(0, std::min(y1, y2));
    *yb = std::min(g.height - 1, std::max(y1, y2));
    // The corners may come in either order. On a 5-wide grid, x1 = 7 and x2 = 3 give columns 3 to
    // 4, while a grid of width 0 gives xb = -1 and so no cell.
    return *xa <= *xb && *ya <= *yb;
}

// Calls visit(x, y) for every cell of the rectangle (x outer, y inner) until it returns false.
template <typename Visit>
void EachInRect(const CDS_Grid& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
    int32_t xa, ya, xb, yb;
    if (!Clip(g, x1, y1, x2, y2, &xa, &ya, &xb, &yb)) return;
    for (int32_t x = xa; x <= xb; ++x)
        for (int32_t y = ya; y <= yb; ++y)
            if (!visit(x, y)) return;
}

// Calls visit(x, y) for each cell whose centre distance is at most r, in the same order as
// EachInRect and with the same early stop. Centre (2.5, 2.5) with r = 1 scans the box 1 to 4 on
// both axes, but only the four cells with x and y in 2 to 3 pass, at a squared distance of 0.5.
template <typename Visit>
void EachInDisk(const CDS_Grid& g, double xm, double ym, double r, Visit visit) {
    // r == r is false only for NaN, which would otherwise slip through the min and max below as
    // the full grid range.
    if (!(r == r) || g.width <= 0 || g.height <= 0) return;
    // The bounds are clamped as doubles, so a huge or infinite radius is cut to the grid before
    // the casts to int32_t, which could not hold it.
    const double xa = std::max(0.0, std::floor(xm - r)), xb = std::min(double(g.width - 1), std::ceil(xm + r));
    const double ya = std::max(0.0, std::floor(ym - r)), yb = std::min(double(g.height - 1), std::ceil(ym + r));
    if (!(xa <= xb) || !(ya <= yb)) return;
    for (int32_t x = int32_t(xa); x <= int32_t(xb); ++x)
        for (int32_t y = int32_t(ya); y <= int32_t(yb); ++y)
            if ((x - xm) * (x - xm) + (y - ym) * (y - ym) <= r * r)
                if (!visit(x, y)) return;
}

bool IsStringWord(const RValue& v) { return v.kind == VALUE_STRING; }

// Max (sign 1) or min (sign -1) over visited cells; the first visited wins among equals.
template <typename Each>
void Extreme(CDS_Grid& g, RValue* result, int32_t sign, const char* warning, Each each) {
    // Points into the grid's own cells, which stay put during the walk; the value is copied out
    // once, at the end.
    const RValue* best = nullptr;
    bool mixed = false;
    each([&](int32_t x, int32_t y) {
        const RValue* cell = g.Cell(x, y);
        if (!best) {
            best = cell;
            return true;
        }
        // Until the first cell of the other sort turns up, all earlier cells share one sort and so
        // does best. Comparing with best alone therefore finds every mix of strings and
        // non-strings, and the flag keeps the warning to one line per call.
        if (g_DsRuntimeChecks && IsStringWord(*best) != IsStringWord(*cell)) mixed = true;
        const int32_t c = Ds_Compare(*best, *cell);
        if ((sign > 0 && c < 0) || (sign < 0 && c > 0)) best = cell;
        return true;
    });
    if (mixed) DebugConsole.Output("%s", warning);
    // When no cell was visited the result is left exactly as the caller passed it.
    if (best) {
        result->Free();
        result->CopyInto(*best);
    }
}

}  // namespace ds_grid

using namespace ds_grid;

// Discards all contents and gives the grid w * h cells of 0. Callers that need the old values must
// put them aside first, as Resize does.
void CDS_Grid::SetSize(int32_t w, int32_t h) {
    // Must come before width and height change, because CellCount still has to describe the old
    // block.
    ReleaseCells(cells, CellCount());
    if (w <= 0 || h <= 0) {
        std::free(cells);
        cells = nullptr;
        // The sides are kept as given even though there are no cells: after SetSize(0, 5) the
        // height reads 5, and CellCount still returns 0.
        width = w;
        height = h;
        return;
    }
    // Zero bytes read as the number 0. A size that cannot be had leaves the grid with no cells
    // (std::bad_alloc).
    const int64_t count = int64_t(w) * h;
    // The product is formed in 64 bits and checked against SIZE_MAX first, so the byte count given
    // to realloc cannot wrap to a small number.
    RValue* grown = count <= int64_t(SIZE_MAX / sizeof(RValue))
                        ? static_cast<RValue*>(std::realloc(cells, sizeof(RValue) * size_t(count)))
                        : nullptr;
    if (!grown) {
        // A failed realloc leaves the old block allocated, so it is freed here; its values were
        // already released at the top.
        std::free(cells);
        cells = nullptr;
        width = height = 0;
        throw std::bad_alloc();
    }
    width = w;
    height = h;
    cells = grown;
    // The whole block is cleared, not just its new tail, since the reused part still holds the
    // bytes of released values.
    std::memset(static_cast<void*>(cells), 0, sizeof(RValue) * size_t(CellCount()));
}

// Keeps the values in the corner common to both sizes and fills the rest with 0. The old block is
// detached before SetSize runs, so that call neither releases nor moves it and it can be put back
// on failure.
void CDS_Grid::Resize(int32_t w, int32_t h) {
    RValue* old = cells;
    const int32_t ow = width, oh = height;
    const int64_t oldCount = CellCount();
    cells = nullptr;
    width = height = 0;
    try {
        SetSize(w, h);
    } catch (const std::bad_alloc&) {
        cells = old;  // the grid as it was
        width = ow;
        height = oh;
        throw;
    }
    const int32_t cw = std::min(ow, w), ch = std::min(oh, h);
    // Copies cell by cell because the row stride changes: going from 3x2 to 2x4, cell (1, 1) moves
    // from index 1 + 1 * 3 = 4 to index 1 + 1 * 2 = 3.
    for (int32_t x = 0; x < cw; ++x)
        for (int32_t y = 0; y < ch; ++y) StoreCell(Cell(x, y), old[int64_t(x) + int64_t(y) * ow]);
    // Only now may the old values go, since StoreCell was reading from them until the loop ended.
    ReleaseCells(old, oldCount);
    std::free(old);
}

void CDS_Grid::Assign(const CDS_Grid* source) {
    if (source == this) {
        SetSize(width, height);
        return;
    }
    // Sizing first makes both grids share one stride, so the loop below can copy by flat index.
    SetSize(source->width, source->height);
    if (source->proxy) Ds_EnsureProxy(proxy, DS_PROXY_GRID, this);
    for (int64_t i = 0; i < CellCount(); ++i) StoreCell(&cells[i], source->cells[i]);
}

void CDS_Grid::Fill(const RValue& value) {
    for (int64_t i = 0; i < CellCount(); ++i) StoreCell(&cells[i], value);
}

// Combines value into one cell. For DS_GRID_ADD, two strings join ("ab" and "cd" give "abcd"), two
// values that are neither strings nor objects add as reals, and any other pair just stores value,
// so "ab" plus 3 leaves 3. An unknown op changes nothing.
void CDS_Grid::ApplyOp(int32_t op, RValue* cell, const RValue& value) {
    switch (op) {
    case DS_GRID_SET: StoreCell(cell, value); return;
    case DS_GRID_ADD: {
        if (cell->kind == VALUE_STRING && value.kind == VALUE_STRING) {
            // Texts of any length join whole: no fixed-size buffer takes outside text.
            const char* a = RValue_StringText(*cell);
            const char* b = RValue_StringText(value);
            // The joined text is complete before the cell is written, since a points at text
            // belonging to that same cell.
            std::string joined = std::string(a ? a : "") + (b ? b : "");
            RValue_SetString(cell, joined.c_str(), joined.size());
            return;
        }
        if (cell->Kind() != VALUE_OBJECT && value.Kind() != VALUE_OBJECT && cell->kind != VALUE_STRING &&
            value.kind != VALUE_STRING) {
            const double sum = (cell->kind == VALUE_REAL ? cell->real : RValue_ToReal(*cell)) +
                               (value.kind == VALUE_REAL ? value.real : RValue_ToReal(value));
            cell->SetReal(sum);
            return;
        }
        StoreCell(cell, value);
        return;
    }
    case DS_GRID_MUL:
        // A string on either side leaves the cell as it was.
        if (cell->kind == VALUE_STRING || value.kind == VALUE_STRING) return;
        cell->SetReal((cell->kind == VALUE_REAL ? cell->real : RValue_ToReal(*cell)) *
                      (value.kind == VALUE_REAL ? value.real : RValue_ToReal(value)));
        return;
    default: return;
    }
}

void DsGrid_ApplyOp(CDS_Grid* grid, int32_t op, RValue* cell, const RValue& value) { grid->ApplyOp(op, cell, value); }

void CDS_Grid::ApplyAt(int32_t gridIndex, int32_t op, int32_t x, int32_t y, const RValue& value) {
    if (!Inside(x, y)) {
        DebugConsole.Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridIndex, x, y, width,
                            height);
        return;
    }
    ApplyOp(op, Cell(x, y), value);
}

void CDS_Grid::ApplyRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value) {
    // The proxy is set up once ahead of the walk, even if the rectangle turns out to cover no
    // cell.
    if (Ds_IsGCKind(value)) Ds_EnsureProxy(proxy, DS_PROXY_GRID, this);
    EachInRect(*this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        ApplyOp(op, Cell(x, y), value);
        return true;
    });
}

void CDS_Grid::ApplyDisk(int32_t op, double xm, double ym, double r, const RValue& value) {
    if (Ds_IsGCKind(value)) Ds_EnsureProxy(proxy, DS_PROXY_GRID, this);
    EachInDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
        ApplyOp(op, Cell(x, y), value);
        return true;
    });
}

// Combines a rectangle of src into this grid with its corner at (x, y). Both ends are cut to fit
// by moving the source range, in 64-bit arithmetic so that extreme coordinates do not overflow.
void CDS_Grid::ApplyGridRegion(int32_t op, CDS_Grid* src, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x,
                               int32_t y) {
    int64_t sx0 = std::max(0, std::min(x1, x2)), sx1 = std::min(src->width - 1, std::max(x1, x2));
    int64_t sy0 = std::max(0, std::min(y1, y2)), sy1 = std::min(src->height - 1, std::max(y1, y2));
    const int64_t dx0 = std::max(0, x), dy0 = std::max(0, y);
    // Columns that would land left of 0 are dropped from the source. For source columns 1 to 4 and
    // x = -2, sx0 becomes 3, and columns 3 and 4 land on 0 and 1.
    if (x < 0) sx0 -= x;
    if (y < 0) sy0 -= y;
    // Cuts the far end: with width 5, dx0 = 3 and source columns 0 to 4, sx1 becomes 4 - 3 + 0 =
    // 1, so two columns land on 3 and 4.
    if (dx0 + (sx1 - sx0) > int64_t(width) - 1) sx1 = int64_t(width) - 1 - dx0 + sx0;
    if (dy0 + (sy1 - sy0) > int64_t(height) - 1) sy1 = int64_t(height) - 1 - dy0 + sy0;
    if (sx1 < sx0 || sy1 < sy0) return;
    // Works like memmove when src is this grid: if the target lies further along an axis, that
    // axis is walked from its far end. Copying columns 0 to 2 onto 1 to 3 then starts with 2 to 3,
    // so no column is overwritten before it is read.
    const bool xDown = sx0 < dx0, yDown = sy0 < dy0;
    for (int64_t i = 0; i <= sx1 - sx0; ++i) {
        const int64_t sx = xDown ? sx1 - i : sx0 + i;
        for (int64_t j = 0; j <= sy1 - sy0; ++j) {
            const int64_t sy = yDown ? sy1 - j : sy0 + j;
            const int64_t dx = dx0 + sx - sx0, dy = dy0 + sy - sy0;
            if (!src->Inside(sx, sy) || !Inside(dx, dy)) continue;
            // The source cell may be overwritten by this very store when both are one grid.
            RValue copy;
            copy.CopyInto(*src->Cell(int32_t(sx), int32_t(sy)));
            ApplyOp(op, Cell(int32_t(dx), int32_t(dy)), copy);
            copy.Free();
        }
    }
}

void CDS_Grid::GetMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Extreme(*this, result, 1, "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n",
            [&](auto visit) { EachInRect(*this, x1, y1, x2, y2, visit); });
}

void CDS_Grid::GetMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    Extreme(*this, result, -1, "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n",
            [&](auto visit) { EachInRect(*this, x1, y1, x2, y2, visit); });
}

void CDS_Grid::GetDiskMax(RValue* result, double xm, double ym, double r) {
    Extreme(*this, result, 1, "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n",
            [&](auto visit) { EachInDisk(*this, xm, ym, r, visit); });
}

void CDS_Grid::GetDiskMin(RValue* result, double xm, double ym, double r) {
    Extreme(*this, result, -1,
            "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n",
            [&](auto visit) { EachInDisk(*this, xm, ym, r, visit); });
}

// Converts each cell through Arg_GetReal, unlike GetDiskSum and the two means, which skip cells
// whose kind is not VALUE_REAL.
void CDS_Grid::GetSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    double sum = 0;
    EachInRect(*this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        sum += Arg_GetReal(Cell(x, y), 0);
        return true;
    });
    result->SetReal(sum);
}

void CDS_Grid::GetMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    double sum = 0;
    int64_t n = 0;
    EachInRect(*this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (Cell(x, y)->kind == VALUE_REAL) {
            sum += Cell(x, y)->real;
            ++n;
        }
        return true;
    });
    // Divides by the number of real cells, not by the area: 2, "a" and 4 give 6 / 2 = 3. With no
    // real cell the mean is 0.
    result->SetReal(n ? sum / double(n) : 0.0);
}

void CDS_Grid::GetDiskSum(RValue* result, double xm, double ym, double r) {
    double sum = 0;
    EachInDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
        if (Cell(x, y)->kind == VALUE_REAL) sum += Cell(x, y)->real;
        return true;
    });
    result->SetReal(sum);
}

void CDS_Grid::GetDiskMean(RValue* result, double xm, double ym, double r) {
    double sum = 0;
    int64_t n = 0;
    EachInDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
        if (Cell(x, y)->kind == VALUE_REAL) {
            sum += Cell(x, y)->real;
            ++n;
        }
        return true;
    });
    result->SetReal(n ? sum / double(n) : 0.0);
}

bool CDS_Grid::FindValue(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value, int32_t* fx,
                         int32_t* fy) {
    bool found = false;
    EachInRect(*this, x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (Ds_Compare(*Cell(x, y), value) != 0) return true;
        found = true;
        *fx = x;
        *fy = y;
        // Returning false ends the walk at the first match. Without a match *fx and *fy are not
        // written, so the caller has to preset them.
        return false;
    });
    return found;
}

bool CDS_Grid::FindValueDisk(double xm, double ym, double r, const RValue& value, int32_t* fx, int32_t* fy) {
    bool found = false;
    EachInDisk(*this, xm, ym, r, [&](int32_t x, int32_t y) {
        if (Ds_Compare(*Cell(x, y), value) != 0) return true;
        found = true;
        *fx = x;
        *fy = y;
        return false;
    });
    return found;
}

// Reorders whole rows by their value in one column, ascending for direction 1 and descending for
// -1. Row numbers are sorted first and the rows moved afterwards, so the comparison reads cells
// that are not changing.
void CDS_Grid::SortByColumn(int32_t column, int32_t direction) {
    if (column < 0 || column >= width || height <= 1) return;
    std::vector<int32_t> order(static_cast<size_t>(height));
    for (int32_t i = 0; i < height; ++i) order[size_t(i)] = i;
    Ds_QuickSort(order.data(), 0, height - 1, [&](int32_t a, int32_t b) {
        return Ds_Compare(*Cell(column, a), *Cell(column, b)) * direction < 0;
    });
    // Both vectors are allocated before the first cell is written, so a failed allocation leaves
    // the rows in place.
    std::vector<RValue> copy(cells, cells + CellCount());
    // order[i] is the old row that belongs at row i. A column holding 3, 1, 2 sorted ascending
    // gives 1, 2, 0, so row 0 takes old row 1.
    for (int32_t i = 0; i < height; ++i)
        for (int32_t x = 0; x < width; ++x) cells[x + int64_t(i) * width] = copy[size_t(x + int64_t(order[size_t(i)]) * width)];
}

void CDS_Grid::Shuffle() {
    // Makes eight random swaps per cell, 96 for a 4x3 grid. A grid without cells never enters the
    // loop, so Random_Int is not asked for a range of 0.
    for (int64_t n = CellCount() * 8; n > 0; --n) {
        // The four draws happen in every round, even one that is then skipped, so their order and
        // number decide which shuffle a given generator state produces.
        const uint32_t xa = Random_Int(width), xb = Random_Int(width);
        const uint32_t ya = Random_Int(height), yb = Random_Int(height);
        if (xa == xb && ya == yb) continue;
        std::swap(*Cell(int32_t(xa), int32_t(ya)), *Cell(int32_t(xb), int32_t(yb)));
    }
}

void CDS_Grid::Destroy() {
    ReleaseCells(cells, CellCount());
    std::free(cells);
    cells = nullptr;
    // With both sides 0 CellCount is 0, so the destructor running after an explicit Destroy
    // releases no cell twice.
    width = height = 0;
    Ds_DetachProxy(proxy);
}

// Passes each cell to the collector's marking together with p, so values held only by this grid
// are reported too.
void CDS_Grid::MarkValues(DS_GCProxy* p) const {
    for (int64_t i = 0; i < CellCount(); ++i) RValue_GCMark(cells[i], p);
}
