// Variable cells: 16-byte value cells for object variables. A free-cell list (cells linked
// through their payload word) sits in front of a pool of cells in 1 MB pages of 65,535 cells,
// guarded by the pool's own "BucketMutex". The free-cell list belongs to the main thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "runner/platform/sanitizers.h"
#include "runner/script/value/rvalue.h"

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

// The free-cell list, for the inline take below (main-thread state; the count is read by the
// statistics on any thread and changed only by the main thread).
namespace rvalue_pool_detail {
extern RValue* g_freeCells;
extern std::atomic<int64_t> g_freeCellCount;
}  // namespace rvalue_pool_detail

// RValuePool_Alloc, inline where cells are made often: the head of the free-cell list, else the
// call. Sanitizer builds always call, so that a freed cell stays poisoned until it is taken.
inline RValue* RValuePool_AllocInline() {
#if RUNNER_ADDRESS_SANITIZER()
    return RValuePool_Alloc();
#else
    using namespace rvalue_pool_detail;
    RValue* const cell = g_freeCells;
    if (!cell) [[unlikely]] return RValuePool_Alloc();
    RValue* const next = static_cast<RValue*>(cell->ptr);
    g_freeCells = next;
    // The next cell's link is read by the next take: cells come back from the collector
    // thread, so it is seldom in this core's cache.
    __builtin_prefetch(next);
    g_freeCellCount.store(g_freeCellCount.load(std::memory_order_relaxed) - 1, std::memory_order_relaxed);
    return cell;
#endif
}

// RValuePool_SpliceReturned, inline where records give their cells back often (sanitizer builds
// call, to poison the cells).
inline void RValuePool_SpliceReturnedInline(RValue* head, RValue* tail, int64_t count) {
#if RUNNER_ADDRESS_SANITIZER()
    RValuePool_SpliceReturned(head, tail, count);
#else
    using namespace rvalue_pool_detail;
    if (!head || !tail || count <= 0) return;
    tail->ptr = g_freeCells;
    g_freeCells = head;
    g_freeCellCount.store(g_freeCellCount.load(std::memory_order_relaxed) + count, std::memory_order_relaxed);
#endif
}
