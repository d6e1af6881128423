// Variable cells: 16-byte value cells for object variables. A free-cell list (cells linked
// through their payload word) sits in front of a pool of cells in 1 MB pages of 65,535 cells,
// guarded by the pool's own "BucketMutex". The free-cell list belongs to the main thread.
#pragma once

#include <cstdint>

struct RValue;

// A cell whose contents are the caller's to set.
RValue* RValuePool_Alloc();
// Puts a cell back on the free-cell list (main thread).
void RValuePool_Return(RValue* cell);
// Puts a run of count cells linked through their payload word (tail's link is overwritten) in
// front of the free-cell list (main thread).
void RValuePool_SpliceReturned(RValue* head, RValue* tail, int64_t count);
// Cells on the free-cell list (for the statistics and tests).
int64_t RValuePool_FreeListCount();
// 16 x (cells on the free-cell list + free cells of the pool).
int64_t RValuePool_FreeBytes();
