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

DsHostServices g_DsHostServices;

namespace ds_grid_builtins {

// Grids larger than this many cells are refused: every cell is made at once.
constexpr int64_t kMaxCells = int64_t(1) << 26;

CDS_Grid* Grid(RValue* args, int32_t n = 0, int32_t* index = nullptr) {
    return Container(args, n, g_DsGrids, REFTYPE_DS_GRID, index);
}

bool SizeAllowed(int32_t w, int32_t h) { return w >= 0 && h >= 0 && int64_t(w) * h <= kMaxCells; }

void At(RValue* args, int32_t op) {
    int32_t index = -1;
    if (CDS_Grid* g = Grid(args, 0, &index)) g->ApplyAt(index, op, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), args[3]);
}

void Region(RValue* args, int32_t op) {
    if (CDS_Grid* g = Grid(args))
        g->ApplyRegion(op, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                       args[5]);
}

void Disk(RValue* args, int32_t op) {
    if (CDS_Grid* g = Grid(args)) g->ApplyDisk(op, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), args[4]);
}

void GridRegion(RValue* args, int32_t op) {
    CDS_Grid* dest = Grid(args, 0);
    CDS_Grid* src = Grid(args, 1);
    if (dest && src)
        dest->ApplyGridRegion(op, src, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                              Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7));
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

void Rect(RValue& result, RValue* args, RectStat stat) {
    if (CDS_Grid* g = Grid(args))
        (g->*stat)(&result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

void DiskOf(RValue& result, RValue* args, DiskStat stat) {
    if (CDS_Grid* g = Grid(args)) (g->*stat)(&result, Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3));
}

// 0 exists, 1 x, 2 y.
void Search(RValue& result, RValue* args, int32_t what, bool disk) {
    CDS_Grid* g = Grid(args);
    if (!g) return;
    int32_t x = -1, y = -1;
    const bool found = disk ? g->FindValueDisk(Arg_GetReal(args, 1), Arg_GetReal(args, 2), Arg_GetReal(args, 3), args[4], &x, &y)
                            : g->FindValue(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                           Arg_GetInt32(args, 4), args[5], &x, &y);
    if (what == 0) result.SetReal(found ? 1 : 0);
    else result.SetReal(found ? (what == 1 ? x : y) : -1);
}

}  // namespace ds_grid_builtins

using namespace ds_grid_builtins;

int32_t DsGrid_Create(int32_t w, int32_t h) {
    if (!SizeAllowed(w, h)) {
        Script_RuntimeError("ds_grid_create :: invalid ds_grid size (%d, %d)", w, h);
        return -1;
    }
    const int32_t index = g_DsGrids.Alloc();
    g_DsGrids.slots[index] = new CDS_Grid(w, h);
    return index;
}

void DsGrid_Get(RValue* result, int32_t index, int32_t x, int32_t y) {
    CDS_Grid* g = g_DsGrids.Get(index);
    if (!g) {
        Script_RuntimeError("Data structure with index does not exist.");
        return;
    }
    if (uint32_t(x) >= uint32_t(g->width > 0 ? g->width : 0) || uint32_t(y) >= uint32_t(g->height > 0 ? g->height : 0)) {
        DebugConsole.Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", index, x, y, g->width,
                            g->height);
        result->SetUndefined();
        return;
    }
    CopyOut(*result, g->Cell(x, y));
}

DS_BUILTIN(F_DsGridCreate) {
    (void)self, (void)other, (void)argc;
    const int32_t w = Arg_GetInt32(args, 0);
    const int32_t h = Arg_GetInt32(args, 1);
    const int32_t index = DsGrid_Create(w, h);
    if (index >= 0) ds_args::Handle(result, REFTYPE_DS_GRID, index);
}

DS_BUILTIN(F_DsGridDestroy) {
    (void)self, (void)other, (void)argc, (void)result;
    int32_t index = -1;
    if (CDS_Grid* g = Grid(args, 0, &index)) {
        g_DsGrids.slots[index] = nullptr;
        delete g;
    }
}

DS_BUILTIN(F_DsGridCopy) {
    (void)self, (void)other, (void)argc, (void)result;
    CDS_Grid* dest = Grid(args, 0);
    CDS_Grid* src = Grid(args, 1);
    if (dest && src) dest->Assign(src);
}

DS_BUILTIN(F_DsGridResize) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_Grid* g = Grid(args)) {
        const int32_t w = Arg_GetInt32(args, 1);
        const int32_t h = Arg_GetInt32(args, 2);
        if (int64_t(w) * h > kMaxCells) return Script_RuntimeError("ds_grid_resize :: invalid ds_grid size (%d, %d)", w, h);
        g->Resize(w, h);
    }
}

DS_BUILTIN(F_DsGridWidth) {
    (void)self, (void)other, (void)argc;
    if (CDS_Grid* g = Grid(args)) result.SetReal(g->width);
}

DS_BUILTIN(F_DsGridHeight) {
    (void)self, (void)other, (void)argc;
    if (CDS_Grid* g = Grid(args)) result.SetReal(g->height);
}

DS_BUILTIN(F_DsGridClear) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_Grid* g = Grid(args)) g->Fill(args[1]);
}

DS_BUILTIN(F_DsGridSet) {
    (void)self, (void)other, (void)argc, (void)result;
    int32_t index = -1;
    if (CDS_Grid* g = Grid(args, 0, &index))
        if (RValue* cell = CheckedCell(g, index, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))) g->StoreCell(cell, args[3]);
}

DS_BUILTIN(F_DsGridSetPre) {
    (void)self, (void)other, (void)argc;
    int32_t index = -1;
    if (CDS_Grid* g = Grid(args, 0, &index))
        if (RValue* cell = CheckedCell(g, index, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))) {
            g->StoreCell(cell, args[3]);
            CopyOut(result, &args[3]);
        }
}

DS_BUILTIN(F_DsGridSetPost) {
    (void)self, (void)other, (void)argc;
    int32_t index = -1;
    if (CDS_Grid* g = Grid(args, 0, &index))
        if (RValue* cell = CheckedCell(g, index, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))) {
            CopyOut(result, cell);
            g->StoreCell(cell, args[3]);
        }
}

DS_BUILTIN(F_DsGridAdd) { (void)self, (void)other, (void)argc, (void)result; At(args, DS_GRID_ADD); }
DS_BUILTIN(F_DsGridMultiply) { (void)self, (void)other, (void)argc, (void)result; At(args, DS_GRID_MUL); }
DS_BUILTIN(F_DsGridSetRegion) { (void)self, (void)other, (void)argc, (void)result; Region(args, DS_GRID_SET); }
DS_BUILTIN(F_DsGridAddRegion) { (void)self, (void)other, (void)argc, (void)result; Region(args, DS_GRID_ADD); }
DS_BUILTIN(F_DsGridMultiplyRegion) { (void)self, (void)other, (void)argc, (void)result; Region(args, DS_GRID_MUL); }
DS_BUILTIN(F_DsGridSetDisk) { (void)self, (void)other, (void)argc, (void)result; Disk(args, DS_GRID_SET); }
DS_BUILTIN(F_DsGridAddDisk) { (void)self, (void)other, (void)argc, (void)result; Disk(args, DS_GRID_ADD); }
DS_BUILTIN(F_DsGridMultiplyDisk) { (void)self, (void)other, (void)argc, (void)result; Disk(args, DS_GRID_MUL); }
DS_BUILTIN(F_DsGridSetGridRegion) { (void)self, (void)other, (void)argc, (void)result; GridRegion(args, DS_GRID_SET); }
DS_BUILTIN(F_DsGridAddGridRegion) { (void)self, (void)other, (void)argc, (void)result; GridRegion(args, DS_GRID_ADD); }
DS_BUILTIN(F_DsGridMultiplyGridRegion) {
    (void)self, (void)other, (void)argc, (void)result;
    GridRegion(args, DS_GRID_MUL);
}

DS_BUILTIN(F_DsGridGet) {
    (void)self, (void)other, (void)argc;
    int32_t index = -1;
    CDS_Grid* g = Grid(args, 0, &index);
    if (!g) return;
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (!g->Inside(x, y)) {
        DebugConsole.Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", index, x, y, g->width,
                            g->height);
        result.SetUndefined();
        return;
    }
    CopyOut(result, g->Cell(x, y));
}

// With the run-time checks off the coordinates are still compared: a cell outside the grid is
// never read or written, whatever the caller passes.
DS_BUILTIN(DsGrid_GetUnchecked) {
    (void)self, (void)other, (void)argc;
    int32_t index = -1;
    CDS_Grid* g = Grid(args, 0, &index);
    if (!g) return;
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g->Inside(x, y)) CopyOut(result, g->Cell(x, y));
}

DS_BUILTIN(DsGrid_SetUnchecked) {
    (void)self, (void)other, (void)argc, (void)result;
    CDS_Grid* g = Grid(args);
    if (!g) return;
    const int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2);
    if (g->Inside(x, y)) g->StoreCell(g->Cell(x, y), args[3]);
}

void DsGrid_SetAccessorChecks(bool on) {
    g_DsRuntimeChecks = on;
    Function_Replace("ds_grid_get", on ? F_DsGridGet : DsGrid_GetUnchecked);
    Function_Replace("ds_grid_set", on ? F_DsGridSet : DsGrid_SetUnchecked);
}

DS_BUILTIN(F_DsGridGetSum) { (void)self, (void)other, (void)argc; Rect(result, args, &CDS_Grid::GetSum); }
DS_BUILTIN(F_DsGridGetMax) { (void)self, (void)other, (void)argc; Rect(result, args, &CDS_Grid::GetMax); }
DS_BUILTIN(F_DsGridGetMin) { (void)self, (void)other, (void)argc; Rect(result, args, &CDS_Grid::GetMin); }
DS_BUILTIN(F_DsGridGetMean) { (void)self, (void)other, (void)argc; Rect(result, args, &CDS_Grid::GetMean); }
DS_BUILTIN(F_DsGridGetDiskSum) { (void)self, (void)other, (void)argc; DiskOf(result, args, &CDS_Grid::GetDiskSum); }
DS_BUILTIN(F_DsGridGetDiskMax) { (void)self, (void)other, (void)argc; DiskOf(result, args, &CDS_Grid::GetDiskMax); }
DS_BUILTIN(F_DsGridGetDiskMin) { (void)self, (void)other, (void)argc; DiskOf(result, args, &CDS_Grid::GetDiskMin); }
DS_BUILTIN(F_DsGridGetDiskMean) { (void)self, (void)other, (void)argc; DiskOf(result, args, &CDS_Grid::GetDiskMean); }
DS_BUILTIN(F_DsGridValueExists) { (void)self, (void)other, (void)argc; Search(result, args, 0, false); }
DS_BUILTIN(F_DsGridValueX) { (void)self, (void)other, (void)argc; Search(result, args, 1, false); }
DS_BUILTIN(F_DsGridValueY) { (void)self, (void)other, (void)argc; Search(result, args, 2, false); }
DS_BUILTIN(F_DsGridValueDiskExists) { (void)self, (void)other, (void)argc; Search(result, args, 0, true); }
DS_BUILTIN(F_DsGridValueDiskX) { (void)self, (void)other, (void)argc; Search(result, args, 1, true); }
DS_BUILTIN(F_DsGridValueDiskY) { (void)self, (void)other, (void)argc; Search(result, args, 2, true); }

DS_BUILTIN(F_DsGridShuffle) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_Grid* g = Grid(args)) g->Shuffle();
}

DS_BUILTIN(F_DsGridWrite) {
    (void)self, (void)other, (void)argc;
    if (CDS_Grid* g = Grid(args)) {
        char* text = g->WriteToString();
        RValue_SetString(&result, text);
        delete[] text;
    }
}

DS_BUILTIN(F_DsGridRead) {
    (void)self, (void)other, (void)result;
    if (CDS_Grid* g = Grid(args)) {
        const char* text = Arg_GetString(args, 1);
        g->ReadFromString(text, argc > 2 && Arg_GetReal(args, 2) > 0);
    }
}

DS_BUILTIN(F_DsGridSort) {
    (void)self, (void)other, (void)argc, (void)result;
    if (CDS_Grid* g = Grid(args)) g->SortByColumn(Arg_GetInt32(args, 1), Arg_GetBool(args, 2) ? 1 : -1);
}

DS_BUILTIN(F_DsGridToMpGrid) {
    (void)self, (void)other, (void)result;
    const int32_t grid = int32_t(Arg_GetReal(args, 0));
    const int32_t mp = int32_t(Arg_GetReal(args, 1));
    RValue* function = argc > 2 ? Arg_GetCallable(args, 2) : nullptr;
    if (g_DsHostServices.gridToMpGrid) g_DsHostServices.gridToMpGrid(grid, mp, function);
}
