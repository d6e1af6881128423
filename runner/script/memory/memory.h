// The runner's memory manager. Every runtime allocation passes its source path and line (kept for
// the callers' documentation; the manager does not use them).
//
// Requests of 1 to 512 bytes and of exactly 16,384 bytes come from block pools (bucket.h) once
// the pools are enabled; every other request is a heap block behind a 32-byte guarded header:
//   +0  8 bytes zero
//   +8  size, low 32 bits
//   +12 0xdeadc0de
//   +16 0xbaadb00b
//   +20 size, high 32 bits (so blocks of 4 GiB and more keep their true size)
//   +24 8 bytes zero (so a stale aligned-block marker is never read here)
// All blocks are 16-byte aligned except those of the 8-byte pool.
//
// Any thread may allocate and free. Lock order: a block's stripe lock, then a pool's lock, then
// "MemoryManagerMutex".
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

class CBucketBase;

// Called with the failure text and 1 when the system refuses a block. Only ever called on the
// main thread: off it the text goes to the debug console and the request gives null.
using OutOfMemoryHandler = void (*)(const char* message, int code);
using MemoryStatsCallback = void (*)(void* user, const char* name, int64_t value);

struct MemoryCounters {
    uint64_t heapBytes;   // bytes held in heap blocks (pool pages included)
    uint64_t peakBytes;   // the highest heapBytes seen
    int32_t heapBlocks;
};

// Where the manager takes its heap blocks and pool pages from: the system heap's own functions,
// unless a test puts others in (SetSystemHeap) to refuse a chosen request. Blocks are given
// back with std::free, so a replacement hands out the system heap's blocks.
struct SystemHeap {
    void* (*malloc)(size_t size);
    void* (*calloc)(size_t count, size_t size);
    void* (*realloc)(void* block, size_t size);
};

struct MemoryManager {
    // Turns the pools on (in sanitizer builds too, where their free elements stay poisoned) and
    // makes "MemoryManagerMutex" when missing.
    static void Init();

    // Null for size 0, or when the system refuses the block (after the out-of-memory handler).
    static void* Alloc(size_t size, const char* path, int line, bool clear);
    // A pool element or a guarded heap block; null without calling the out-of-memory handler.
    static void* AllocInternal(size_t size, const char* path, int line, bool clear);
    // Null when the pools are off or no pool serves the size.
    static void* AllocFromPool(size_t size, bool clear);
    // The first address aligned to alignment (a power of two) in a block of size + alignment - 1.
    static void* AllocAligned(size_t size, size_t alignment, const char* path, int line, bool clear);

    // Null block: a cleared Alloc. Same size as the block's: the same block. Size 0: frees and
    // gives null. Otherwise a new block whose bytes beyond the old size are zero; when that fails,
    // null and the old block stays. A block this manager did not make stops the process.
    static void* Realloc(void* block, size_t size, const char* path, int line);
    // Realloc for storage whose caller writes every byte before reading it (growing arrays of
    // its own): the bytes beyond the old size are left as they come. A large block then grows
    // without a write to every new page.
    static void* ReallocUncleared(void* block, size_t size, const char* path, int line);
    // ReallocUncleared for a caller that fails the operation itself on any thread (the
    // collector, whose growth must never raise a script error midway): a refusal gives null, the
    // old block stays, and neither the handler nor the console hears of it.
    static void* TryReallocUncleared(void* block, size_t size, const char* path, int line);
    static void ReallocInPlace(void** block, size_t size, const char* path, int line);
    // Null does nothing; a block neither a pool nor the guard words claim goes to the system heap.
    static void Free(void* block);

    // True for a guarded heap block or an aligned block made from one (pool blocks are not).
    static bool IsOwnBlock(const void* block);
    // The registered pool whose page holds the block, or null. Takes no lock (see the page table).
    static CBucketBase* FindPool(const void* block);
    // The bytes a block can hold: its pool's element size, the size a heap block was made with,
    // or for an aligned block the bytes from it to the end of its heap block (the old size that
    // Realloc copies); 0 for null and for blocks the manager did not make. Growing storage asks
    // this to tell whether it must move at all.
    static size_t BlockSize(const void* block);
    // BlockSize of a block this manager made and that holds at least atLeast bytes. Such a block
    // larger than the small pools serve, and not aligned as the 16 KB pool's elements are, is a
    // heap block (or an aligned one) whose header tells its size: LargeBlockSize reads it inline,
    // without the pool lookup, and gives 0 when it cannot tell that way. Growing storage asks at
    // every append.
    static size_t BlockSizeAtLeast(const void* block, size_t atLeast);
    static size_t LargeBlockSize(const void* block, size_t atLeast);
    // The size recorded in a guarded heap block's header, or 0 when its guard words are missing.
    // Only for a block known not to be a pool element (the bytes before one are its neighbour's).
    static size_t HeapBlockSize(const void* block);

    static constexpr size_t kLargestSmallPoolSize = 512;
    static constexpr size_t kLargePoolSize = 16384;  // its elements are aligned to this
    static constexpr uint32_t kHeapGuardLow = 0xdeadc0de;
    static constexpr uint32_t kHeapGuardHigh = 0xbaadb00b;
    // False when the page table cannot grow: the page (a block of AllocInternal's) is then freed.
    static bool RegisterPoolPage(void* start, void* lastByte);

    // The block's stripe lock (one of 32 recursive "MemoryManagerReallocMutex").
    static void LockBlock(const void* block);
    static void UnlockBlock(const void* block);

    // total = heap bytes less the pools' free bytes; free = the pools' free bytes; peak = the
    // peak of heap bytes. The heap cannot be walked here, so the manager's own counters stand in
    // for the heap's in-use total.
    static void GetStats(int64_t* total, int64_t* free, int64_t* peak);
    // Passes "totalUsed", "free" and "peakUsage" (each when not zero) to the callback and,
    // unless quiet, prints them on the debug console.
    static void ReportStats(MemoryStatsCallback callback, void* user, bool quiet);
    static MemoryCounters Counters();
    // Hands the system heap's free pages back to the system, wherever they lie (the heap itself
    // gives back only what a free leaves at its top past the threshold it keeps): after a large
    // transient tree or buffer is let go, or the process would keep its peak for good.
    static void GiveBackFreePages();

    // The global allocation functions of the runner: cleared blocks.
    static void* GlobalNew(size_t size);
    static void* GlobalNew(size_t size, int ignored);
    static void GlobalDelete(void* block);
    static void GlobalDelete(void* block, int ignored);

    // json-c's allocation hooks.
    static void* LibCalloc(size_t count, size_t size);
    static void* LibMalloc(size_t size);
    static void* LibRealloc(void* block, size_t size);
    static void LibFree(void* block);
    static char* DuplicateString(const char* text);

    // Returns the previous handler; null installs none (failures then just give null).
    // The default says the failure text on the console and throws std::bad_alloc: the game ends
    // for want of memory.
    static OutOfMemoryHandler SetOutOfMemoryHandler(OutOfMemoryHandler handler);
    static void DefaultOutOfMemory(const char* message, int code);
    // Throws std::bad_alloc, to a reader that catches it and says the failure in one line of its
    // own: with it on the main thread, the manager's counters are not printed before.
    [[noreturn]] static void ThrowOutOfMemory(const char* message, int code);
    // Tells whether the calling thread is the main thread. By default, the thread that ran the
    // process's static initialisation.
    static void SetMainThreadCheck(bool (*isMainThread)());
    // The heap the manager allocates from (kept by pointer, so it must outlive its use); null puts
    // the system heap back. Returns the previous one.
    static const SystemHeap* SetSystemHeap(const SystemHeap* heap);

    // The pool-enable flag. Init sets it; tests turn it off to see the heap-only path.
    // Returns the previous setting.
    static bool SetPoolsEnabled(bool enabled);
    static bool PoolsEnabled();
};

// While it lives, a block the manager cannot get throws std::bad_alloc (as a failed `new` does)
// instead of going to the handler, whose default raises a script error midway: a reader of
// outside bytes then drops what it made and refuses its input. The handler is called on the main
// thread only; the readers that take this run there.
class MemoryThrowOnOutOfMemory {
public:
    MemoryThrowOnOutOfMemory() : old_(MemoryManager::SetOutOfMemoryHandler(MemoryManager::ThrowOutOfMemory)) {}
    ~MemoryThrowOnOutOfMemory() { MemoryManager::SetOutOfMemoryHandler(old_); }
    MemoryThrowOnOutOfMemory(const MemoryThrowOnOutOfMemory&) = delete;
    MemoryThrowOnOutOfMemory& operator=(const MemoryThrowOnOutOfMemory&) = delete;

private:
    OutOfMemoryHandler old_;
};

inline size_t MemoryManager::HeapBlockSize(const void* block) {
    const auto* p = static_cast<const unsigned char*>(block);
    // Header words are written little-endian.
    auto word = [p](int offset) {
        uint32_t w;
        std::memcpy(&w, p + offset, sizeof w);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
        return w;
    };
    if (word(-16) != kHeapGuardHigh || word(-20) != kHeapGuardLow) return 0;
    return size_t(word(-24)) | size_t(uint64_t(word(-12)) << 32);
}

inline size_t MemoryManager::LargeBlockSize(const void* block, size_t atLeast) {
    if (atLeast <= kLargestSmallPoolSize || reinterpret_cast<uintptr_t>(block) % kLargePoolSize == 0) return 0;
    return HeapBlockSize(block);
}

inline size_t MemoryManager::BlockSizeAtLeast(const void* block, size_t atLeast) {
    if (size_t size = LargeBlockSize(block, atLeast)) return size;
    return BlockSize(block);
}

// The value-cell pool's free bytes. Defined weak (0) here; the value-cell pool's own definition
// replaces it.
int64_t RValuePool_FreeBytes();

// Allocation labels: accepted and ignored.
void MemoryTag_Push(const char* label);
void MemoryTag_Pop();

inline void* CodeMain_Alloc(size_t n) { return MemoryManager::Alloc(n, "Files/Code/Code_Main", 0, false); }
inline void* CodeMain_Realloc(void* p, size_t n) { return MemoryManager::Realloc(p, n, "Files/Code/Code_Main", 0); }
inline void Mem_Free(void* p) { MemoryManager::Free(p); }
