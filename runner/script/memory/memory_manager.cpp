#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <thread>

#include "runner/platform/sanitizers.h"
#include "runner/script/memory/bucket.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/memory.h"
#include "runner/script/memory/mutex.h"

#if RUNNER_ADDRESS_SANITIZER()
// Probing the words before a block may read a sanitizer's redzone (blocks the manager did not
// make) or a poisoned pool neighbour; those reads are deliberate.
#define NO_ASAN __attribute__((no_sanitize("address")))
#elif RUNNER_THREAD_SANITIZER()
// The same probe reads bytes before foreign blocks, which a thread sanitizer takes for a race.
#define NO_ASAN __attribute__((no_sanitize("thread")))
// This sanitizer's heap keeps no header before its blocks: a block may start a mapping, so the
// bytes before it are probed only when its allocator vouches for them.
extern "C" int __sanitizer_get_ownership(const volatile void* p);
#define RUNNER_PROBE_ONLY_OWNED_BYTES 1
#else
#define NO_ASAN
#endif

namespace {

constexpr size_t kHeaderSize = 32;
constexpr uint32_t kGuardLow = MemoryManager::kHeapGuardLow;
constexpr uint32_t kGuardHigh = MemoryManager::kHeapGuardHigh;
constexpr uint32_t kAlignMarker = 0x1234abcd;
constexpr uint32_t kDistanceFlag = 0x80000000u;
constexpr int kAllocLine = 72;
constexpr int kReallocLine = 76;
constexpr int kStripeCount = 32;
constexpr int32_t kFirstPageTableCapacity = 16;

// The registered pools, in the order of PoolIndex.
using Pool8 = CBucket<8, 0x20000, true>;
using Pool16 = CBucket<16, 0x40000, true>;
using Pool32 = CBucket<32, 0x40000, true>;
using Pool64 = CBucket<64, 0x80000, true>;
using Pool128 = CBucket<128, 0x80000, true>;
using Pool256 = CBucket<256, 0x100000, true>;
using Pool512 = CBucket<512, 0x200000, true>;
using Pool16K = CBucket<16384, 0x40000, true>;
constexpr int kPoolCount = 8;

std::atomic<bool> g_poolsEnabled{false};
std::atomic<bool> g_poolsReady{false};
CBucketBase* g_pools[kPoolCount];

// Page table: (start, last byte) pairs sorted by start, laid out flat so one bisection serves.
// Every block freed looks its pool up here, on any thread, so lookups take no lock: pages are
// only ever added, and each addition publishes a new sorted table (made under
// "MemoryManagerMutex") through an atomic pointer. Tables replaced are kept, because a lookup
// that began on one may still be reading it; pages are few (each holds thousands of elements),
// so the tables stay small.
struct PageTable {
    PageTable* previous;  // the table this one replaced (kept alive)
    int32_t count;
    int32_t capacity;
    uintptr_t* values;    // 2 x capacity, in the same block right after this header
};
std::atomic<PageTable*> g_pageTable{nullptr};

// A page found by a lookup: (start, last byte] holds its elements.
struct PageHint {
    uintptr_t start;
    uintptr_t last;
    CBucketBase* pool;
    size_t elementSize;  // the pool's, so that BlockSize needs no call
};

// The pages this thread's lookups found lately, one for each 256 KB stretch of the address space
// (modulo the count): blocks freed one after another mostly lie in a few pages, and a page, once
// entered, stays with its pool until the process ends, so a remembered page never goes stale.
constexpr int kPageHintShift = 18;
constexpr uintptr_t kPageHintCount = 16;
thread_local PageHint t_pageHints[kPageHintCount] = {};

inline PageHint& HintFor(uintptr_t address) { return t_pageHints[(address >> kPageHintShift) % kPageHintCount]; }

// The remembered page that holds the address, or null.
inline const PageHint* HintedPage(uintptr_t address) {
    const PageHint& hint = HintFor(address);
    return address > hint.start && address <= hint.last ? &hint : nullptr;
}

// The system heap the manager takes its blocks from (SetSystemHeap). Its blocks are given back
// with std::free: a replacement hands out the system heap's own blocks.
void* SystemMalloc(size_t size) { return std::malloc(size); }
void* SystemCalloc(size_t count, size_t size) { return std::calloc(count, size); }
void* SystemRealloc(void* block, size_t size) { return std::realloc(block, size); }
constexpr SystemHeap kSystemHeap{&SystemMalloc, &SystemCalloc, &SystemRealloc};
std::atomic<const SystemHeap*> g_systemHeap{&kSystemHeap};
inline const SystemHeap& Heap() { return *g_systemHeap.load(std::memory_order_relaxed); }

PageTable* NewPageTable(int32_t capacity) {
    auto* table = static_cast<PageTable*>(Heap().malloc(sizeof(PageTable) + sizeof(uintptr_t) * 2 * size_t(capacity)));
    if (!table) return nullptr;
    table->values = reinterpret_cast<uintptr_t*>(table + 1);
    table->previous = nullptr;
    table->count = 0;
    table->capacity = capacity;
    return table;
}

// Counters, under "MemoryManagerMutex".
uint64_t g_heapBytes = 0;
uint64_t g_peakBytes = 0;
int32_t g_heapBlocks = 0;
uint64_t g_runningBytes = 0;
int64_t g_runningBytesWide = 0;

std::atomic<OutOfMemoryHandler> g_outOfMemory{&MemoryManager::DefaultOutOfMemory};

const std::thread::id g_startThread = std::this_thread::get_id();
bool StartThreadIsMain() { return std::this_thread::get_id() == g_startThread; }
std::atomic<bool (*)()> g_isMainThread{&StartThreadIsMain};

// The stash thread: the thread that turned the pools on (the main thread, which runs the game's
// code and makes and drops most small blocks). Its frees of pool elements go to the pool's stash
// and its small allocations take from there first, with no lock: a lock costs more than the rest
// of a small allocation. Every other thread, and this one when a stash is empty or full, goes
// through the locks as before. Stashed elements count as free, so the statistics are unchanged;
// the stashes go back onto the free lists when the thread ends.
std::atomic<uintptr_t> g_stashThread{0};

// An address unique to each running thread.
inline uintptr_t ThisThread() {
    static thread_local char tag;
    return reinterpret_cast<uintptr_t>(&tag);
}

inline bool OnStashThread() { return g_stashThread.load(std::memory_order_relaxed) == ThisThread(); }

void FlushStashes();

// Gives the stash thread's elements back when it ends.
struct StashFlusher {
    ~StashFlusher() {
        if (!OnStashThread()) return;
        g_stashThread.store(0, std::memory_order_relaxed);
        FlushStashes();
    }
};
thread_local StashFlusher t_stashFlusher;

std::atomic<Mutex*> g_stripes{nullptr};
std::atomic<ValueStackPool*> g_valueStackPool{nullptr};

Mutex& ManagerMutex() {
    static Mutex* mutex = new Mutex("MemoryManagerMutex");  // never destroyed: frees may come late
    return *mutex;
}

int PoolIndex(size_t size) {
    if (size == MemoryManager::kLargePoolSize) return 7;
    if (size == 0 || size > MemoryManager::kLargestSmallPoolSize) return -1;
    if (size <= 8) return 0;
    return int(std::bit_width(size - 1)) - 3;
}

// Whether a request of this size would come from a pool (when the pools are on).
bool PoolIndexServes(size_t size) { return PoolIndex(size) >= 0 && g_poolsEnabled.load(std::memory_order_relaxed); }

void InitPools() {
    MutexLock hold(ManagerMutex());
    if (g_poolsReady.load(std::memory_order_relaxed)) return;
    g_pools[0] = new Pool8();
    g_pools[1] = new Pool16();
    g_pools[2] = new Pool32();
    g_pools[3] = new Pool64();
    g_pools[4] = new Pool128();
    g_pools[5] = new Pool256();
    g_pools[6] = new Pool512();
    g_pools[7] = new Pool16K();
    if (!g_pageTable.load(std::memory_order_relaxed))
        g_pageTable.store(NewPageTable(kFirstPageTableCapacity), std::memory_order_release);
    g_poolsReady.store(true, std::memory_order_release);
}

// Header words may sit at any alignment before blocks the probe does not know. In sanitizer
// builds they are read byte by byte, so that no library call is instrumented; otherwise one
// unaligned load (growing arrays probe their block at every append).
NO_ASAN uint32_t ReadWord(const char* at) {
#if RUNNER_SANITIZED()
    auto* b = reinterpret_cast<const unsigned char*>(at);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
#else
    uint32_t word;
    std::memcpy(&word, at, sizeof word);
    // The words are written little-endian.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap32(word);
    return word;
#endif
}

void WriteWord(char* at, uint32_t value) {
    auto* b = reinterpret_cast<unsigned char*>(at);
    b[0] = uint8_t(value);
    b[1] = uint8_t(value >> 8);
    b[2] = uint8_t(value >> 16);
    b[3] = uint8_t(value >> 24);
}

void WriteHeader(char* base, size_t size) {
    std::memset(base, 0, kHeaderSize);
    WriteWord(base + 8, uint32_t(size));
    WriteWord(base + 12, kGuardLow);
    WriteWord(base + 16, kGuardHigh);
    WriteWord(base + 20, uint32_t(uint64_t(size) >> 32));
}

// Whether the 24 bytes before a block may be read: every word probed lies there.
inline bool CanProbeBefore(const char* block) {
#if defined(RUNNER_PROBE_ONLY_OWNED_BYTES)
    return __sanitizer_get_ownership(block - 24);  // ours start 32 bytes into the heap's block
#else
    (void)block;
    return true;
#endif
}

// The high guard is read first: it sits inside the system heap's own chunk header, so a block the
// manager did not make is told apart without reading further back than the heap's header.
NO_ASAN bool HasGuards(const char* block) {
    if (!CanProbeBefore(block)) return false;
    return ReadWord(block - 16) == kGuardHigh && ReadWord(block - 20) == kGuardLow;
}

NO_ASAN size_t RecordedSize(const char* block) {
    return size_t(ReadWord(block - 24)) | size_t(uint64_t(ReadWord(block - 12)) << 32);
}

struct Probe {
    enum Kind { kForeign, kHeap, kAligned } kind;
    char* base;        // the system heap's block (header included)
    size_t size;       // the recorded size of the heap block
    size_t distance;   // aligned blocks: bytes back from the block to the heap block's start
};

NO_ASAN Probe ProbeBlock(const void* block) {
    auto* p = static_cast<const char*>(block);
    if (!CanProbeBefore(p)) return {Probe::kForeign, nullptr, 0, 0};
    if (HasGuards(p)) return {Probe::kHeap, const_cast<char*>(p) - kHeaderSize, RecordedSize(p), 0};
    if (ReadWord(p - 8) == kAlignMarker) {
        uint32_t word = ReadWord(p - 4);
        size_t distance = word & ~kDistanceFlag;
        if ((word & kDistanceFlag) && distance != 0) {
            const char* real = p - distance;
            if (HasGuards(real))
                return {Probe::kAligned, const_cast<char*>(real) - kHeaderSize, RecordedSize(real), distance};
        }
    }
    return {Probe::kForeign, nullptr, 0, 0};
}

// Under "MemoryManagerMutex".
void ReleaseHeapBlock(char* base, size_t size) {
    g_heapBytes -= size;
    g_runningBytes -= size;
    g_runningBytesWide -= int64_t(size);
    --g_heapBlocks;
    WriteWord(base + 16, 0);  // a stale header must never vouch for a later block
    std::free(base);
}

// Large heap blocks grow through the system heap's own realloc, which moves their pages rather
// than copying them into fresh ones (growing a table of millions of entries by copy costs a page
// fault for every page of the copy). Smaller blocks, and every pool and aligned block, are
// copied into a new block.
constexpr size_t kSystemReallocSize = 256 * 1024;

// Under the block's stripe: a large heap block resized by the system heap, or null (the old
// block stays) when the system refuses.
char* ReallocLargeHeapBlock(char* base, size_t oldSize, size_t size, bool clear) {
    // The old place must not keep a valid header once the heap has moved the block away.
    WriteWord(base + 16, 0);
    auto* moved = static_cast<char*>(Heap().realloc(base, size + kHeaderSize));
    if (!moved) {
        WriteWord(base + 16, kGuardHigh);
        return nullptr;
    }
    WriteHeader(moved, size);
    if (clear && size > oldSize) std::memset(moved + kHeaderSize + oldSize, 0, size - oldSize);
    MutexLock hold(ManagerMutex());
    g_heapBytes += size;
    g_heapBytes -= oldSize;
    g_peakBytes = std::max(g_peakBytes, g_heapBytes);
    g_runningBytes += size;
    g_runningBytes -= oldSize;
    g_runningBytesWide += int64_t(size) - int64_t(oldSize);
    return moved + kHeaderSize;
}

Mutex& StripeOf(const void* block) {
    Mutex* stripes = g_stripes.load(std::memory_order_acquire);
    if (!stripes) {
        MutexLock hold(ManagerMutex());
        stripes = g_stripes.load(std::memory_order_relaxed);
        if (!stripes) {
            stripes = static_cast<Mutex*>(::operator new(sizeof(Mutex) * kStripeCount));
            for (int i = 0; i < kStripeCount; ++i) new (stripes + i) Mutex("MemoryManagerReallocMutex");
            g_stripes.store(stripes, std::memory_order_release);
        }
    }
    uint64_t p = uint64_t(reinterpret_cast<uintptr_t>(block));
    return stripes[((p >> 8) ^ p) * 7 % kStripeCount];
}

bool IsMainThread() {
    bool (*check)() = g_isMainThread.load(std::memory_order_relaxed);
    return check ? check() : true;
}

void PrintStats(int64_t total, int64_t free, int64_t peak) {
    constexpr double kMB = 1024.0 * 1024.0;
    if (total)
        DebugConsole_Output("Total memory used = %lld (0x%08llx) bytes %.2fMB\n", (long long)total,
                            (unsigned long long)total, double(total) / kMB);
    if (free)
        DebugConsole_Output("Free memory = %lld (0x%08llx) bytes %.2fMB\n", (long long)free,
                            (unsigned long long)free, double(free) / kMB);
    if (peak)
        DebugConsole_Output("Peak memory used = %lld (0x%08llx) bytes %.2fMB\n", (long long)peak,
                            (unsigned long long)peak, double(peak) / kMB);
}

// Set while this thread's handler runs: what it says makes its own blocks (the line's text), and
// one of those refused called the handler again, without end (the stack overflowed).
thread_local bool t_reportingFailure = false;

void ReportAllocationFailure(size_t size) {
    OutOfMemoryHandler handler = g_outOfMemory.load(std::memory_order_relaxed);
    if (!handler) return;
    const bool mainThread = IsMainThread();
    if (t_reportingFailure) {
        // Not even the report can be had: on the main thread the runner's end for want of memory
        // takes it; elsewhere the caller is answered null, as before.
        if (mainThread) throw std::bad_alloc();
        return;
    }
    // A reader that catches the failure says it in its own line: the counters only where nobody does.
    if (!mainThread || handler != &MemoryManager::ThrowOutOfMemory) {
        int64_t total, free, peak;
        MemoryManager::GetStats(&total, &free, &peak);
        PrintStats(total, free, peak);
    }
    char text[1024];
    std::snprintf(text, sizeof text, "Memory allocation failed: Attempting to allocate %llu bytes\n",
                  (unsigned long long)size);
    // The handler's end is the main thread's to take; elsewhere nobody would catch what it throws.
    if (!mainThread) {
        DebugConsole_Output("%s", text);
        return;
    }
    struct Reporting {
        Reporting() { t_reportingFailure = true; }
        ~Reporting() { t_reportingFailure = false; }
    } reporting;
    handler(text, 1);
}

void FlushStashes() {
    if (!g_poolsReady.load(std::memory_order_acquire)) return;
    for (CBucketBase* pool : g_pools) pool->FlushStash();
}

}  // namespace

[[gnu::weak]] int64_t RValuePool_FreeBytes() { return 0; }

ValueStackPool& BucketPools_ValueStackPool() {
    static ValueStackPool* pool = [] {
        auto* made = new ValueStackPool();  // lives until the process ends
        g_valueStackPool.store(made, std::memory_order_release);
        return made;
    }();
    return *pool;
}

int64_t BucketPools_FreeBytes() {
    int64_t total = 0;
    if (g_poolsReady.load(std::memory_order_acquire))
        for (CBucketBase* pool : g_pools) total += pool->FreeBytes();
    if (ValueStackPool* stacks = g_valueStackPool.load(std::memory_order_acquire)) total += stacks->FreeBytes();
    return total;
}

namespace {

// The system heap behind the manager, for the libraries that allocate on their own (json-c's
// trees above all) and the large blocks:
// - it keeps what a large free leaves at its top (64 MB kept before any is given back): a game
//   frees and makes again whole trees of about the same size (a save parsed, a room built), and
//   each return to the kernel cost the next one a page fault for every page of it;
// - blocks of 1 MB and more are mapped on their own: the collector's table and bitmaps grow by
//   remapping and come cleared for free, where from the heap each growth copied and cleared
//   megabytes (with the heap's limit at 32 MB the collector bench's worst step took twice as
//   long, its worst allocating frame five times);
// - small frees past the per-thread caches are merged at once rather than held in fast lists: a
//   tree of a hundred thousand nodes freed filled those lists, and the next large request walked
//   them all to merge them (a fifth of a 1 MB JSON parse).
// Set once, at the manager's first start.
void TuneSystemHeap() {
#if defined(__GLIBC__)
    static const bool tuned = [] {
        mallopt(M_MMAP_THRESHOLD, 1 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        mallopt(M_MXFAST, 0);
        return true;
    }();
    (void)tuned;
#endif
}

}  // namespace

void MemoryManager::GiveBackFreePages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void MemoryManager::Init() {
    TuneSystemHeap();
    ManagerMutex();
    // On in sanitizer builds too: the pools poison their free elements there, so the allocator the
    // game runs on is checked as well.
    g_poolsEnabled.store(true, std::memory_order_relaxed);
    uintptr_t none = 0;
    if (g_stashThread.compare_exchange_strong(none, ThisThread())) (void)&t_stashFlusher;  // armed for this thread's end
}

bool MemoryManager::SetPoolsEnabled(bool enabled) { return g_poolsEnabled.exchange(enabled); }
bool MemoryManager::PoolsEnabled() { return g_poolsEnabled.load(std::memory_order_relaxed); }

namespace {

// A pool element from the stash thread's stash, with no lock and no call; null when the request
// must take the full path (pools off or not yet made, a size no pool serves, another thread, an
// empty stash).
inline void* TakeStashedElement(size_t size, bool clear) {
    if (!g_poolsEnabled.load(std::memory_order_relaxed) || !g_poolsReady.load(std::memory_order_acquire))
        return nullptr;
    const int index = PoolIndex(size);
    if (index < 0 || !OnStashThread()) return nullptr;
    return g_pools[index]->TakeStashed(clear);
}

}  // namespace

void* MemoryManager::Alloc(size_t size, const char* path, int line, bool clear) {
    if (void* element = TakeStashedElement(size, clear)) return element;
    if (size == 0) return nullptr;
    if (void* block = AllocInternal(size, path, line, clear)) return block;
    ReportAllocationFailure(size);
    return nullptr;
}

void* MemoryManager::AllocInternal(size_t size, const char*, int, bool clear) {
    if (void* element = AllocFromPool(size, clear)) return element;
    if (size > SIZE_MAX - kHeaderSize) return nullptr;
    void* raw = clear ? Heap().calloc(1, size + kHeaderSize) : Heap().malloc(size + kHeaderSize);
    if (!raw) return nullptr;
    char* base = static_cast<char*>(raw);
    WriteHeader(base, size);
    MutexLock hold(ManagerMutex());
    g_heapBytes += size;
    g_peakBytes = std::max(g_peakBytes, g_heapBytes);
    ++g_heapBlocks;
    g_runningBytes += size;
    g_runningBytesWide += int64_t(size);
    return base + kHeaderSize;
}

void* MemoryManager::AllocFromPool(size_t size, bool clear) {
    if (void* element = TakeStashedElement(size, clear)) return element;
    if (!g_poolsEnabled.load(std::memory_order_relaxed)) return nullptr;
    if (!g_poolsReady.load(std::memory_order_acquire)) InitPools();
    int index = PoolIndex(size);
    if (index < 0) return nullptr;
    CBucketBase* pool = g_pools[index];
    if (OnStashThread() && pool->RefillStash())
        if (void* element = pool->TakeStashed(clear)) return element;
    return pool->Alloc(clear);
}

void* MemoryManager::AllocAligned(size_t size, size_t alignment, const char* path, int line, bool clear) {
    if (size == 0) return nullptr;
    if (alignment == 0) alignment = 1;
    // The distance word keeps 31 bits.
    if ((alignment & (alignment - 1)) != 0 || alignment > kDistanceFlag) return nullptr;
    if (size > SIZE_MAX - (alignment - 1)) return nullptr;
    char* base = static_cast<char*>(AllocInternal(size + alignment - 1, path, line, false));
    if (!base) return nullptr;
    auto address = reinterpret_cast<uintptr_t>(base);
    char* block = base + (((address + alignment - 1) & ~uintptr_t(alignment - 1)) - address);
    if (block != base) {
        // The block starts at least 16 bytes in (heap blocks are 16-aligned), so the marker lies
        // inside the allocation; the words a guard check would read are cleared first.
        char* from = std::max(base, block - 24);
        std::memset(from, 0, size_t(block - 8 - from));
        WriteWord(block - 8, kAlignMarker);
        WriteWord(block - 4, uint32_t(block - base) | kDistanceFlag);
    }
    if (clear) std::memset(block, 0, size);
    return block;
}

namespace {

void* ReallocBlock(void* block, size_t size, const char* path, int line, bool clear, bool report);

}  // namespace

void* MemoryManager::Realloc(void* block, size_t size, const char* path, int line) {
    return ReallocBlock(block, size, path, line, true, true);
}

void* MemoryManager::ReallocUncleared(void* block, size_t size, const char* path, int line) {
    return ReallocBlock(block, size, path, line, false, true);
}

void* MemoryManager::TryReallocUncleared(void* block, size_t size, const char* path, int line) {
    return ReallocBlock(block, size, path, line, false, false);
}

namespace {

// A new block: through the handler when the refusal is reported, else null and nothing said.
void* NewBlock(size_t size, const char* path, int line, bool clear, bool report) {
    if (report) return MemoryManager::Alloc(size, path, line, clear);
    return size == 0 ? nullptr : MemoryManager::AllocInternal(size, path, line, clear);
}

void* ReallocBlock(void* block, size_t size, const char* path, int line, bool clear, bool report) {
    if (!block) return NewBlock(size, path, line, clear, report);
    MutexLock stripe(StripeOf(block));
    size_t oldSize;
    bool plainHeapBlock = false;
    if (CBucketBase* pool = MemoryManager::FindPool(block)) {
        oldSize = pool->ElementBytes();
    } else {
        MutexLock hold(ManagerMutex());
        Probe probe = ProbeBlock(block);
        if (probe.kind == Probe::kForeign) {
            DebugConsole_Output("Why are we reallocing a block that we didn't alloc?!\n");
            std::abort();
        }
        oldSize = probe.size - probe.distance;
        plainHeapBlock = probe.kind == Probe::kHeap;
    }
    if (size == oldSize) return block;
    if (size == 0) {
        MemoryManager::Free(block);
        return nullptr;
    }
    if (plainHeapBlock && oldSize >= kSystemReallocSize && size >= kSystemReallocSize && size <= SIZE_MAX - kHeaderSize &&
        !PoolIndexServes(size)) {
        if (char* moved = ReallocLargeHeapBlock(static_cast<char*>(block) - kHeaderSize, oldSize, size, clear)) return moved;
        if (report) ReportAllocationFailure(size);
        return nullptr;
    }
    // Cleared beyond the old bytes only: the rest is copied over at once.
    void* fresh = NewBlock(size, path, line, false, report);
    if (!fresh) return nullptr;
    std::memcpy(fresh, block, std::min(size, oldSize));
    if (clear && size > oldSize) std::memset(static_cast<char*>(fresh) + oldSize, 0, size - oldSize);
    MemoryManager::Free(block);  // still under the block's stripe: the lock is recursive
    return fresh;
}

}  // namespace

void MemoryManager::ReallocInPlace(void** block, size_t size, const char* path, int line) {
    *block = Realloc(*block, size, path, line);
}

void MemoryManager::Free(void* block) {
    if (!block) return;
    // The lookup takes no lock, and a block's pool never changes.
    const PageHint* hint = HintedPage(reinterpret_cast<uintptr_t>(block));
    CBucketBase* pool = hint ? hint->pool : FindPool(block);
    if (pool && OnStashThread()) {
        if (pool->Stash(block)) return;
        pool->SpillStash();
        if (pool->Stash(block)) return;
    }
    MutexLock stripe(StripeOf(block));
    if (pool && pool->FreeIfOwned(block)) return;
    MutexLock hold(ManagerMutex());
    Probe probe = ProbeBlock(block);
    if (probe.kind == Probe::kForeign)
        std::free(block);  // made by the system heap directly
    else
        ReleaseHeapBlock(probe.base, probe.size);
}

bool MemoryManager::IsOwnBlock(const void* block) {
    if (!block) return false;
    MutexLock hold(ManagerMutex());
    return ProbeBlock(block).kind != Probe::kForeign;
}

CBucketBase* MemoryManager::FindPool(const void* block) {
    auto address = reinterpret_cast<uintptr_t>(block);
    if (const PageHint* hint = HintedPage(address)) return hint->pool;
    const PageTable* table = g_pageTable.load(std::memory_order_acquire);
    if (!table) return nullptr;
    const size_t n = 2 * size_t(table->count);
    const uintptr_t* begin = table->values;
    // Heap blocks often lie outside every page (large pages come from elsewhere in the address
    // space than small heap blocks).
    if (n == 0 || address < begin[0] || address > begin[n - 1]) return nullptr;
    // Lower bound without branches on the data: the outcome of each step is unpredictable, and
    // a conditional move costs less than a mispredicted jump.
    const uintptr_t* at = begin;
    for (size_t len = n; len > 1;) {
        const size_t half = len / 2;
        at += (at[half - 1] < address) ? half : 0;
        len -= half;
    }
    at += (*at < address);
    if ((at - begin) % 2 == 0) return nullptr;
    CBucketBase* pool;
    std::memcpy(&pool, reinterpret_cast<const char*>(at[-1]) + sizeof(void*), sizeof pool);
    HintFor(address) = {at[-1], at[0], pool, pool->ElementBytes()};
    return pool;
}

bool MemoryManager::RegisterPoolPage(void* start, void* lastByte) {
    auto first = reinterpret_cast<uintptr_t>(start);
    MutexLock hold(ManagerMutex());
    PageTable* old = g_pageTable.load(std::memory_order_relaxed);
    int32_t count = old ? old->count : 0;
    int32_t capacity = old ? old->capacity : kFirstPageTableCapacity;
    if (count + 1 >= capacity) capacity += capacity / 2;
    PageTable* table = NewPageTable(capacity);
    if (!table) {
        // Without its entry the page's blocks could not be freed: the page goes back at once (a
        // heap block nobody else has seen yet), and the request falls back to a heap block.
        const Probe probe = ProbeBlock(start);
        ReleaseHeapBlock(probe.base, probe.size);
        return false;
    }
    int32_t index = 0;
    while (index < count && old->values[2 * index] <= first) ++index;
    if (index > 0) std::memcpy(table->values, old->values, sizeof(uintptr_t) * 2 * size_t(index));
    table->values[2 * index] = first;
    table->values[2 * index + 1] = reinterpret_cast<uintptr_t>(lastByte);
    if (count > index)
        std::memcpy(table->values + 2 * (index + 1), old->values + 2 * index,
                    sizeof(uintptr_t) * 2 * size_t(count - index));
    table->count = count + 1;
    table->previous = old;
    g_pageTable.store(table, std::memory_order_release);
    return true;
}

size_t MemoryManager::BlockSize(const void* block) {
    // Never null: a hint's start lies below every address it answers for.
    if (const PageHint* hint = HintedPage(reinterpret_cast<uintptr_t>(block))) return hint->elementSize;
    if (!block) return 0;
    if (CBucketBase* pool = FindPool(block)) return pool->ElementBytes();
    // The caller holds the block, so its header cannot change under us.
    Probe probe = ProbeBlock(block);
    return probe.kind == Probe::kForeign ? 0 : probe.size - probe.distance;
}

void MemoryManager::LockBlock(const void* block) { StripeOf(block).Lock(); }
void MemoryManager::UnlockBlock(const void* block) { StripeOf(block).Unlock(); }

void MemoryManager::GetStats(int64_t* total, int64_t* free, int64_t* peak) {
    // The pools' free bytes are read first and without "MemoryManagerMutex": a pool adding a page
    // holds its own lock and then takes the manager's, so the reverse order could deadlock.
    int64_t poolFree = BucketPools_FreeBytes() + RValuePool_FreeBytes();
    MutexLock hold(ManagerMutex());
    if (total) *total = int64_t(g_heapBytes) - poolFree;
    if (free) *free = poolFree;
    if (peak) *peak = int64_t(g_peakBytes);
}

void MemoryManager::ReportStats(MemoryStatsCallback callback, void* user, bool quiet) {
    int64_t total, free, peak;
    GetStats(&total, &free, &peak);
    if (callback) {
        if (total) callback(user, "totalUsed", total);
        if (free) callback(user, "free", free);
        if (peak) callback(user, "peakUsage", peak);
    }
    if (!quiet) PrintStats(total, free, peak);
}

MemoryCounters MemoryManager::Counters() {
    MutexLock hold(ManagerMutex());
    return {g_heapBytes, g_peakBytes, g_heapBlocks};
}

OutOfMemoryHandler MemoryManager::SetOutOfMemoryHandler(OutOfMemoryHandler handler) {
    return g_outOfMemory.exchange(handler);
}

void MemoryManager::DefaultOutOfMemory(const char* message, int) {
    // Said, and then the runner's end for want of memory takes it: as a script error it ended the
    // game as a fault of the game's code (exit code 1), a try of the game's own went on without
    // the block, and a suppressed one left the caller null where nothing checks.
    DebugConsole_Output("%s", message);
    throw std::bad_alloc();
}

void MemoryManager::ThrowOutOfMemory(const char*, int) { throw std::bad_alloc(); }

const SystemHeap* MemoryManager::SetSystemHeap(const SystemHeap* heap) {
    return g_systemHeap.exchange(heap ? heap : &kSystemHeap);
}

void MemoryManager::SetMainThreadCheck(bool (*isMainThread)()) {
    g_isMainThread.store(isMainThread ? isMainThread : &StartThreadIsMain);
}
