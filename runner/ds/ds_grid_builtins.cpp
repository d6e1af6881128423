/*
 * Connects script calls to CDS_Grid. Apart from creation and the gridToMpGrid hand-off, the
 * built-ins wrap their arguments in an ArgView, look the grid up in g_DsGrids through Grid, and do
 * nothing more when that gives null. Shared helpers such as At, Region, Rect and Search fix the
 * argument positions for a family of built-ins, which differ only in the operation or member
 * function they pass. DsGrid_SetAccessorChecks chooses at run time which routines answer to
 * ds_grid_get and ds_grid_set.
 */
#include <cstdint>

#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_grid.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_string.h"

using ds_args::Container;
using ds_args::CopyOut;

// Callbacks supplied by the host; F_DsGridToMpGrid tests its entry for null before calling it.
DsHostServices g_DsHostServices;

namespace ds_grid_builtins {

// Grids larger than this many cells are refused: every cell is made at once.
constexpr int64_t kMaxCells = int64_t(1) << 26;

// Finds the grid named by argument n, or gives null. index, when passed, receives the grid's slot
// number, which callers need for messages and for freeing the slot.
CDS_Grid* Grid(const ArgView& a, int32_t n = 0, int32_t* index = nullptr) {
    return Container(a, n, g_DsGrids, REFTYPE_DS_GRID, index);
}

// The product is taken in 64 bits, since 65536 * 65536 would wrap to 0 in 32. A side of 0 is
// allowed, and 8192 x 8192 is exactly the limit and still passes.
bool SizeAllowed(int32_t w, int32_t h) { return w >= 0 && h >= 0 && int64_t(w) * h <= kMaxCells; }

// Arguments are grid, x, y, value. The slot number is passed along only for the out-of-bounds
// message.
void At(const ArgView& a, int32_t op) {
    int32_t index = -1;
    if (CDS_Grid* g = Grid(a, 0, &index)) g->ApplyAt(index, op, a.Int32(1), a.Int32(2), a[3]);
}

// Arguments are grid, x1, y1, x2, y2, value.
void Region(const ArgView& a, int32_t op) {
    if (CDS_Grid* g = Grid(a))
        g->ApplyRegion(op, a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4), a[5]);
}

// Arguments are grid, centre x, centre y, radius, value.
void Disk(const ArgView& a, int32_t op) {
    if (CDS_Grid* g = Grid(a)) g->ApplyDisk(op, a.Real(1), a.Real(2), a.Real(3), a[4]);
}

void GridRegion(const ArgView& a, int32_t op) {
    // The destination is argument 0 and the source argument 1. Both may name the same grid, a case
    // ApplyGridRegion handles by its walking order.
    CDS_Grid* dest = Grid(a, 0);
    CDS_Grid* src = Grid(a, 1);
    if (dest && src)
        dest->ApplyGridRegion(op, src, a.Int32(2), a.Int32(3), a.Int32(4), a.Int32(5), a.Int32(6), a.Int32(7));
}

// The cell (x, y) of a checked access, or null after the out-of-bounds line.
RValue* CheckedCell(CDS_Grid* g, int32_t index, int32_t x, int32_t y) {
    if (!g->Inside(x, y)) {
        DebugConsole.Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y, g->width,
                            g->height);
        return nullptr;
    }
    return g->Cell(x, y);
}

using RectStat = void (CDS_Grid::*)(RValue*, int32_t, int32_t, int32_t, int32_t);
using DiskStat = void (CDS_Grid::*)(RValue*, double, double, double);

// Calls the given member function on the rectangle in arguments 1 to 4. The statistic writes
// straight into result, so a maximum or minimum over no cells leaves result untouched.
void Rect(RValue& result, const ArgView& a, RectStat stat) {
    if (CDS_Grid* g = Grid(a))
        (g->*stat)(&result, a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4));
}

void DiskOf(RValue& result, const ArgView& a, DiskStat stat) {
    if (CDS_Grid* g = Grid(a)) (g->*stat)(&result, a.Real(1), a.Real(2), a.Real(3));
}

// 0 exists, 1 x, 2 y.
void Search(RValue& result, const ArgView& a, int32_t what, bool disk) {
    CDS_Grid* g = Grid(a);
    if (!g) return;
    // Preset because the find methods write the coordinates only on a match.
    int32_t x = -1, y = -1;
    const bool found = disk ? g->FindValueDisk(a.Real(1), a.Real(2), a.Real(3), a[4], &x, &y)
                            : g->FindValue(a.Int32(1), a.Int32(2), a.Int32(3), a.Int32(4), a[5], &x, &y);
    // A miss gives 0 for the existence query and -1 for a coordinate, which cannot be confused
    // with a match in column or row 0.
    if (what == 0) result.SetReal(found ? 1 : 0);
    else result.SetReal(found ? (what == 1 ? x : y) : -1);
}

}  // namespace ds_grid_builtins

using namespace ds_grid_builtins;

// Returns the slot number of a new grid whose cells are all 0. A refused size raises the script
// error and takes no slot.
int32_t DsGrid_Create(int32_t w, int32_t h) {
    if (!SizeAllowed(w, h)) {
        Script_RuntimeError("ds_grid_create :: invalid ds_grid size (%d, %d)", w, h);
        return -1;
    }
    const int32_t index = g_DsGrids.Alloc();
    // The registry slot holds the grid until F_DsGridDestroy gives the slot back and deletes it.
    g_DsGrids.slots[index] = new CDS_Grid(w, h);
    return index;
}

void DsGrid_Get(RValue* result, int32_t index, int32_t x, int32_t y) {
    CDS_Grid* g = g_DsGrids.Get(index);
    if (!g) {
        Script_RuntimeError("Data structure with index does not exist.");
        return;
    }
    // One unsigned comparison covers both ends: x = -1 becomes 4294967295 and fails like any x
    // past the width. A side of 0 or less is taken as 0, so no coordinate passes.
    if (uint32_t(x) >= uint32_t(g->width > 0 ? g->width : 0) || uint32_t(y) >= uint32_t(g->height > 0 ? g->height : 0)) {
        DebugConsole.Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", index, x, y, g->width,
                            g->height);
        result->SetUndefined();
        return;
    }
    CopyOut(*result, g->Cell(x, y));
}

BUILTIN(F_DsGridCreate) {
    ArgView a(argc, args);
    // Read in separate statements so that the width is converted before the height, an order C++
    // does not fix for the arguments of a single call.
    const int32_t w = a.Int32(0);
    const int32_t h = a.Int32(1);
    const int32_t index = DsGrid_Create(w, h);
    // A refused size came back as -1, and result is then left alone.
    if (index >= 0) ds_args::Handle(result, REFTYPE_DS_GRID, index);
}

BUILTIN(F_DsGridDestroy) {
    ArgView a(argc, args);
    int32_t index = -1;
    if (CDS_Grid* g = Grid(a, 0, &index)) {
        // The slot is given up before the delete, whose destructor releases the cells and detaches
        // the proxy.
        g_DsGrids.Free(index);
        delete g;
    }
}

BUILTIN(F_DsGridCopy) {
    ArgView a(argc, args);
    CDS_Grid* dest = Grid(a, 0);
    CDS_Grid* src = Grid(a, 1);
    if (dest && src) dest->Assign(src);
}

BUILTIN(F_DsGridResize) {
    ArgView a(argc, args);
    if (CDS_Grid* g = Grid(a)) {
        const int32_t w = a.Int32(1);
        const int32_t h = a.Int32(2);
        // The multiplication is widened before it is compared, as in SizeAllowed. A side of 0
        // passes and leaves a grid with no cells that still reports the sides it was given.
        if (int64_t(w) * h > kMaxCells) return Script_RuntimeError("ds_grid_resize :: invalid ds_grid size (%d, %d)", w, h);
        g->Resize(w, h);
    }
}

BUILTIN(F_DsGridWidth) {
    ArgView a(argc, args);
    if (CDS_Grid* g = Grid(a)) result.SetReal(g->width);
}

BUILTIN(F_DsGridHeight) {
    ArgView a(argc, args);
    if (CDS_Grid* g = Grid(a)) result.SetReal(g->height);
}

BUILTIN(F_DsGridClear) {
    ArgView a(argc, args);
    if (CDS_Grid* g = Grid(a)) g->Fill(a[1]);
}

BUILTIN(F_DsGridSet) {
    ArgView a(argc, args);
    int32_t index = -1;
    if (CDS_Grid* g = Grid(a, 0, &index))
        if (RValue* cell = CheckedCell(g, index, a.Int32(1), a.Int32(2))) g->StoreCell(cell, a[3]);
}

// Yields the value just stored. With 4 in the cell and 5 to store, this returns 5 and
// F_DsGridSetPost returns 4.
BUILTIN(F_DsGridSetPre) {
    ArgView a(argc, args);
    int32_t index = -1;
    if (CDS_Grid* g = Grid(a, 0, &index))
        if (RValue* cell = CheckedCell(g, index, a.Int32(1), a.Int32(2))) {
            g->StoreCell(cell, a[3]);
            CopyOut(result, &a[3]);
        }
}

BUILTIN(F_DsGridSetPost) {
    ArgView a(argc, args);
    int32_t index = -1;
    if (CDS_Grid* g = Grid(a, 0, &index))
        if (RValue* cell = CheckedCell(g, index, a.Int32(1), a.Int32(2))) {
            // The old value has to be copied out before StoreCell replaces it.
            CopyOut(result, cell);
            g->StoreCell(cell, a[3]);
        }
}

BUILTIN(F_DsGridAdd) { At(ArgView(argc, args), DS_GRID_ADD); }
BUILTIN(F_DsGridMultiply) { At(ArgView(argc, args), DS_GRID_MUL); }
BUILTIN(F_DsGridSetRegion) { Region(ArgView(argc, args), DS_GRID_SET); }
BUILTIN(F_DsGridAddRegion) { Region(ArgView(argc, args), DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyRegion) { Region(ArgView(argc, args), DS_GRID_MUL); }
BUILTIN(F_DsGridSetDisk) { Disk(ArgView(argc, args), DS_GRID_SET); }
BUILTIN(F_DsGridAddDisk) { Disk(ArgView(argc, args), DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyDisk) { Disk(ArgView(argc, args), DS_GRID_MUL); }
BUILTIN(F_DsGridSetGridRegion) { GridRegion(ArgView(argc, args), DS_GRID_SET); }
BUILTIN(F_DsGridAddGridRegion) { GridRegion(ArgView(argc, args), DS_GRID_ADD); }
BUILTIN(F_DsGridMultiplyGridRegion) { GridRegion(ArgView(argc, args), DS_GRID_MUL); }

BUILTIN(F_DsGridGet) {
    ArgView a(argc, args);
    int32_t index = -1;
    CDS_Grid* g = Grid(a, 0, &index);
    if (!g) return;
    const int32_t x = a.Int32(1), y = a.Int32(2);
    if (!g->Inside(x, y)) {
        DebugConsole.Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y, g->width,
                            g->height);
        // Outside the grid the result is undefined here, while DsGrid_GetUnchecked leaves result
        // as it came and prints nothing.
        result.SetUndefined();
        return;
    }
    CopyOut(result, g->Cell(x, y));
}

// With the run-time checks off the coordinates are still compared: a cell outside the grid is
// never read or written, whatever the caller passes.
BUILTIN(DsGrid_GetUnchecked) {
    ArgView a(argc, args);
    int32_t index = -1;
    CDS_Grid* g = Grid(a, 0, &index);
    if (!g) return;
    const int32_t x = a.Int32(1), y = a.Int32(2);
    if (g->Inside(x, y)) CopyOut(result, g->Cell(x, y));
}

// Counterpart of F_DsGridSet without the message: a write outside the grid is dropped silently.
BUILTIN(DsGrid_SetUnchecked) {
    ArgView a(argc, args);
    CDS_Grid* g = Grid(a);
    if (!g) return;
    const int32_t x = a.Int32(1), y = a.Int32(2);
    if (g->Inside(x, y)) g->StoreCell(g->Cell(x, y), a[3]);
}

// Besides swapping the two accessors by name, this sets g_DsRuntimeChecks, which also turns the
// mixed-type warning of the minimum and maximum queries on or off. The Pre and Post setters are
// not swapped and keep their bounds message.
void DsGrid_SetAccessorChecks(bool on) {
    g_DsRuntimeChecks = on;
    Function_Replace("ds_grid_get", on ? F_DsGridGet : DsGrid_GetUnchecked);
    Function_Replace("ds_grid_set", on ? F_DsGridSet : DsGrid_SetUnchecked);
}

BUILTIN(F_DsGridGetSum) { Rect(result, ArgView(argc, args), &CDS_Grid::GetSum); }
BUILTIN(F_DsGridGetMax) { Rect(result, ArgView(argc, args), &CDS_Grid::GetMax); }
BUILTIN(F_DsGridGetMin) { Rect(result, ArgView(argc, args), &CDS_Grid::GetMin); }
BUILTIN(F_DsGridGetMean) { Rect(result, ArgView(argc, args), &CDS_Grid::GetMean); }
BUILTIN(F_DsGridGetDiskSum) { DiskOf(result, ArgView(argc, args), &CDS_Grid::GetDiskSum); }
BUILTIN(F_DsGridGetDiskMax) { DiskOf(result, ArgView(argc, args), &CDS_Grid::GetDiskMax); }
BUILTIN(F_DsGridGetDiskMin) { DiskOf(result, ArgView(argc, args), &CDS_Grid::GetDiskMin); }
BUILTIN(F_DsGridGetDiskMean) { DiskOf(result, ArgView(argc, args), &CDS_Grid::GetDiskMean); }
// In these six the number picks the answer (0 exists, 1 x, 2 y) and the flag picks a disk instead
// of a rectangle. Asking for both x and y walks the grid twice.
BUILTIN(F_DsGridValueExists) { Search(result, ArgView(argc, args), 0, false); }
BUILTIN(F_DsGridValueX) { Search(result, ArgView(argc, args), 1, false); }
BUILTIN(F_DsGridValueY) { Search(result, ArgView(argc, args), 2, false); }
BUILTIN(F_DsGridValueDiskExists) { Search(result, ArgView(argc, args), 0, true); }
BUILTIN(F_DsGridValueDiskX) { Search(result, ArgView(argc, args), 1, true); }
BUILTIN(F_DsGridValueDiskY) { Search(result, ArgView(argc, args), 2, true); }

BUILTIN(F_DsGridShuffle) {
    ArgView a(argc, args);
    if (CDS_Grid* g = Grid(a)) g->Shuffle();
}

BUILTIN(F_DsGridWrite) {
    ArgView a(argc, args);
    if (CDS_Grid* g = Grid(a)) {
        char* text = g->WriteToString();
        RValue_SetString(&result, text);
        // WriteToString hands over a new[] buffer, so it is released here with delete[] after the
        // result has been set from it.
        delete[] text;
    }
}

BUILTIN(F_DsGridRead) {
    ArgView a(argc, args);
    if (CDS_Grid* g = Grid(a)) {
        const char* text = a.String(1);
        // The third argument is optional: argc is tested first, so it is read only when present,
        // and only a value above 0 selects the legacy form.
        g->ReadFromString(text, argc > 2 && a.Real(2) > 0);
    }
}

BUILTIN(F_DsGridSort) {
    ArgView a(argc, args);
    // True sorts ascending and false descending, passed on as the factor 1 or -1 that SortByColumn
    // multiplies into each comparison.
    if (CDS_Grid* g = Grid(a)) g->SortByColumn(a.Int32(1), a.Bool(2) ? 1 : -1);
}

BUILTIN(F_DsGridToMpGrid) {
    ArgView a(argc, args);
    // Both numbers are cut toward zero, so 3.9 becomes 3, and go to the host as they are, without
    // a lookup through Grid.
    const int32_t grid = int32_t(a.Real(0));
    const int32_t mp = int32_t(a.Real(1));
    // The callback argument is optional; the host receives null when the script left it out.
    RValue* function = argc > 2 ? a.Callable(2) : nullptr;
    if (g_DsHostServices.gridToMpGrid) g_DsHostServices.gridToMpGrid(grid, mp, function);
}
