// The two-dimensional array of script values behind the ds_grid built-ins: cell (x, y) at
// x + y * width. Rectangles and disks are visited column by column (x outer, y inner).
#pragma once

#include <cstdint>

#include "runner/ds/ds_core.h"

enum DsGridOp : int32_t { DS_GRID_SET = 1, DS_GRID_ADD = 2, DS_GRID_MUL = 3 };

class CDS_Grid {
public:
    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    void SetSize(int32_t width, int32_t height);
    void Resize(int32_t width, int32_t height);
    void Assign(const CDS_Grid* source);
    void Fill(const RValue& value);
    RValue* Cell(int32_t x, int32_t y) { return &cells[int64_t(x) + int64_t(y) * width]; }
    bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }

    void ApplyAt(int32_t gridIndex, int32_t op, int32_t x, int32_t y, const RValue& value);
    void ApplyRegion(int32_t op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value);
    void ApplyDisk(int32_t op, double xm, double ym, double r, const RValue& value);
    void ApplyGridRegion(int32_t op, CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x,
                         int32_t y);

    void GetMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void GetDiskMax(RValue* result, double xm, double ym, double r);
    void GetDiskMin(RValue* result, double xm, double ym, double r);
    void GetDiskSum(RValue* result, double xm, double ym, double r);
    void GetDiskMean(RValue* result, double xm, double ym, double r);
    // The first cell equal to value in visiting order: true with its coordinates.
    bool FindValue(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue& value, int32_t* x, int32_t* y);
    bool FindValueDisk(double xm, double ym, double r, const RValue& value, int32_t* x, int32_t* y);

    void SortByColumn(int32_t column, int32_t direction);
    void Shuffle();
    char* WriteToString() const;  // new[]
    bool ReadFromString(const char* text, bool legacy);
    // The read itself, which an allocation failure ends with std::bad_alloc (ReadFromString
    // empties the container then).
    bool Read(const char* text, bool legacy);
    void Destroy();
    void MarkValues(DS_GCProxy* proxy) const;

    RValue* cells = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    DS_GCProxy* proxy = nullptr;

    void StoreCell(RValue* cell, const RValue& value) { Ds_Store(cell, value, proxy, DS_PROXY_GRID, this, true); }
    void ApplyOp(int32_t op, RValue* cell, const RValue& value);
    int64_t CellCount() const { return width > 0 && height > 0 ? int64_t(width) * height : 0; }
};

void DsGrid_ApplyOp(CDS_Grid* grid, int32_t op, RValue* cell, const RValue& value);
// The body of ds_grid_create for native callers: the new grid's index, or -1 after the error.
int32_t DsGrid_Create(int32_t width, int32_t height);
// The grid read compiled scripts call: undefined outside the grid.
void DsGrid_Get(RValue* result, int32_t gridIndex, int32_t x, int32_t y);
// Points ds_grid_get and ds_grid_set at the checked or unchecked routines.
void DsGrid_SetAccessorChecks(bool on);
