#include "runner/script/value/rvalue_pool.h"

#include <atomic>
#include <new>

#include "runner/platform/sanitizers.h"
#include "runner/script/memory/bucket.h"

#if RUNNER_ADDRESS_SANITIZER()
#include <sanitizer/asan_interface.h>
#define CELL_POISON(p) ASAN_POISON_MEMORY_REGION(p, sizeof(RValue))
#define CELL_UNPOISON(p) ASAN_UNPOISON_MEMORY_REGION(p, sizeof(RValue))
#define CELL_CHECKED 1
#else
#define CELL_POISON(p) ((void)(p))
#define CELL_UNPOISON(p) ((void)(p))
#define CELL_CHECKED 0
#endif

// The free-cell list: main-thread state. The count is read by the statistics on any thread;
// only the main thread changes it, so it is updated by a plain load and store (no locked add on
// every cell).
namespace rvalue_pool_detail {
RValue* g_freeCells = nullptr;
std::atomic<int64_t> g_freeCellCount{0};
}  // namespace rvalue_pool_detail

using rvalue_pool_detail::g_freeCellCount;
using rvalue_pool_detail::g_freeCells;

namespace {

// 16-byte cells, 65,535 to a 1 MB page; not registered, so cells never go back to the pool
// through MemoryManager::Free.
using CellPool = CBucket<sizeof(RValue), 0x100000, false>;
static_assert(sizeof(RValue) == 16);

CellPool& Pool() {
    static CellPool* pool = new CellPool();  // lives until the process ends
    return *pool;
}

void AddToFreeCount(int64_t delta) {
    g_freeCellCount.store(g_freeCellCount.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

}  // namespace

RValue* RValuePool_Alloc() {
    if (RValue* cell = g_freeCells) {
        CELL_UNPOISON(cell);
        RValue* next = static_cast<RValue*>(cell->ptr);
        g_freeCells = next;
        // The next cell's link is read by the next call: cells come back from the collector
        // thread, so it is seldom in this core's cache.
        __builtin_prefetch(next);
        AddToFreeCount(-1);
        return cell;
    }
    // A page the system has no room for: every caller writes the cell at once, so the runner's end
    // for want of memory takes it from here.
    if (void* cell = Pool().Alloc(false)) return static_cast<RValue*>(cell);
    throw std::bad_alloc();
}

void RValuePool_Return(RValue* cell) {
    cell->ptr = g_freeCells;
    // Freed cells stay poisoned in sanitizer builds so a stale cell pointer is caught.
    CELL_POISON(cell);
    g_freeCells = cell;
    AddToFreeCount(1);
}

void RValuePool_SpliceReturned(RValue* head, RValue* tail, int64_t count) {
    if (!head || !tail || count <= 0) return;
    tail->ptr = g_freeCells;
#if CELL_CHECKED
    for (RValue* cell = head; cell != g_freeCells;) {
        RValue* next = static_cast<RValue*>(cell->ptr);
        CELL_POISON(cell);
        cell = next;
    }
#endif
    g_freeCells = head;
    AddToFreeCount(count);
}

int64_t RValuePool_FreeListCount() { return g_freeCellCount.load(std::memory_order_relaxed); }

int64_t RValuePool_FreeBytes() {
    return int64_t(sizeof(RValue)) * (RValuePool_FreeListCount() + Pool().FreeCount());
}
