// The object table: one entry per collected object. A new object may take any empty entry, also
// one the collection in progress has still to visit: it is marked there as it is made, so that
// the phase passes it over (KeepThroughCollection), and the table grows only once it is full. A
// record taken again goes back to the entry it left where it can (FormerEntry).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

#include "runner/script/error/error.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"

GCObjectTable g_GCTable;

// The leak checker's runtime, when the process has one: it scans heap blocks, not mapped pages,
// so the mapped entry array is named to it as a root (else every object only the table holds
// counts as leaked).
extern "C" void __lsan_register_root_region(const void* begin, size_t size) __attribute__((weak));
extern "C" void __lsan_unregister_root_region(const void* begin, size_t size) __attribute__((weak));

namespace {

int32_t BitmapWords(int32_t capacity) { return (capacity + 31) / 32; }

size_t PageRounded(size_t bytes) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// The entry array and the generations per entry are mapped from the system: their new room after
// a growth is zero pages that each come in when first used, where clearing it at once made the
// one allocation that grows a table of millions of entries fault in megabytes. Null when the
// system has no room (the block is then as it was).
void* MapZeroed(void* block, size_t oldBytes, size_t newBytes) {
    void* mapped = block ? mremap(block, PageRounded(oldBytes), PageRounded(newBytes), MREMAP_MAYMOVE)
                         : mmap(nullptr, PageRounded(newBytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return mapped == MAP_FAILED ? nullptr : mapped;
}

void Unmap(void* block, size_t bytes) {
    if (block) munmap(block, PageRounded(bytes));
}

// A block of the manager's grown, or null: a failure is said by the caller, not raised here as
// a script error, which would leave the table half grown.
void* Regrown(void* block, size_t bytes) {
    MemoryThrowOnOutOfMemory throwing;
    try {
        return MemoryManager::ReallocUncleared(block, bytes, __FILE__, __LINE__);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

[[noreturn]] void GrowthRefused(size_t bytes) {
    DebugConsole_Output("Out of memory growing the object table to %zu bytes\n", bytes);
    // The runner's end for want of memory takes it from here (a frame's, the start's, the game end's).
    throw std::bad_alloc();
}

// Grows the table, or throws std::bad_alloc with the table as it was: its blocks of the manager
// are grown first, each kept at once (more room than the capacity uses does no harm), and the two
// mappings last, the first shrunk back when the second cannot be had.
void Grow(int32_t newCapacity) {
    GCObjectTable& t = g_GCTable;
    const int32_t oldWords = BitmapWords(t.capacity), newWords = BitmapWords(newCapacity);
    // The free stack's new room is written only as indexes are pushed on it.
    if (auto* free = static_cast<int32_t*>(Regrown(t.freeIndexes, sizeof(int32_t) * size_t(newCapacity))))
        t.freeIndexes = free;
    else
        GrowthRefused(sizeof(int32_t) * size_t(newCapacity));
    for (uint32_t** bits : {&t.special, &t.occupied}) {
        auto* grown = static_cast<uint32_t*>(Regrown(*bits, sizeof(uint32_t) * size_t(newWords)));
        if (!grown) GrowthRefused(sizeof(uint32_t) * size_t(newWords));
        if (newWords > oldWords) std::memset(grown + oldWords, 0, sizeof(uint32_t) * size_t(newWords - oldWords));
        *bits = grown;
    }
    // The new entries come empty.
    const size_t oldEntryBytes = sizeof(QZObjectBase*) * size_t(t.capacity);
    const size_t newEntryBytes = sizeof(QZObjectBase*) * size_t(newCapacity);
    if (t.entries && __lsan_unregister_root_region) __lsan_unregister_root_region(t.entries, oldEntryBytes);
    auto* entries = static_cast<QZObjectBase**>(MapZeroed(t.entries, oldEntryBytes, newEntryBytes));
    auto* generations = entries ? static_cast<uint8_t*>(MapZeroed(t.generations, size_t(t.capacity), size_t(newCapacity))) : nullptr;
    if (!generations) {
        // Shrinking in place never fails: the entries are back as they were.
        if (entries && t.entries) {
            void* back = mremap(entries, PageRounded(newEntryBytes), PageRounded(oldEntryBytes), 0);
            t.entries = back == MAP_FAILED ? entries : static_cast<QZObjectBase**>(back);
        } else {
            Unmap(entries, newEntryBytes);
        }
        if (t.entries && __lsan_register_root_region) __lsan_register_root_region(t.entries, oldEntryBytes);
        GrowthRefused(newEntryBytes);
    }
    if (__lsan_register_root_region) __lsan_register_root_region(entries, newEntryBytes);
    int32_t* free = t.freeIndexes;
    // The run of a growth before is written out in its place first: the new run goes on top.
    const int32_t left = t.freshEnd - t.freshNext;
    if (left > 0) {
        std::memmove(free + t.freshAt + left, free + t.freshAt, sizeof(int32_t) * size_t(t.freeCount - t.freshAt));
        for (int32_t k = 0; k < left; ++k) free[t.freshAt + k] = t.freshEnd - 1 - k;
        t.freeCount += left;
    }
    // The lowest new index ends on top.
    t.freshAt = t.freeCount;
    t.freshNext = t.capacity;
    t.freshEnd = newCapacity;
    t.entries = entries;
    t.generations = generations;
    t.capacity = newCapacity;
}

bool HasFreeIndex() {
    const GCObjectTable& t = g_GCTable;
    return t.freeCount > 0 || t.freshNext < t.freshEnd;
}

// Pops the free stack: the growth's run when it is on top.
int32_t PopFreeIndex() {
    GCObjectTable& t = g_GCTable;
    if (t.freshNext < t.freshEnd && t.freeCount == t.freshAt) return t.freshNext++;
    return t.freeIndexes[--t.freeCount];
}

// The first empty entry in [from, to), or -1. Told by the occupied bits a word at a time: a bit
// is set exactly while its entry holds an object (Occupy keeps them together), and the bits past
// the capacity in the last word are clear but lie past `to`.
int32_t ScanEmpty(int32_t from, int32_t to) {
    if (from >= to) return -1;
    const uint32_t* occupied = g_GCTable.occupied;
    int32_t word = from >> 5;
    const int32_t last = (to - 1) >> 5;
    uint32_t empty = ~occupied[word] & (0xffffffffu << (from & 31));
    while (!empty) {
        if (++word > last) return -1;
        empty = ~occupied[word];
    }
    const int32_t index = word * 32 + __builtin_ctz(empty);
    return index < to ? index : -1;
}

void SetSpecial(int32_t index, bool on) {
    uint32_t bit = 1u << (index & 31);
    if (on) g_GCTable.special[index >> 5] |= bit;
    else g_GCTable.special[index >> 5] &= ~bit;
}

// An entry takes an object (special or not) or is emptied.
void Occupy(int32_t index, QZObjectBase* object, bool special) {
    GCObjectTable& t = g_GCTable;
    const uint32_t bit = 1u << (index & 31);
    t.entries[index] = object;
    if (object) {
        t.occupied[index >> 5] |= bit;
        t.generations[index] = uint8_t(object->generation);
    } else {
        t.occupied[index >> 5] &= ~bit;
    }
    SetSpecial(index, special);
}

// The part of the table the collection in progress has still to visit, [start, end): its range
// while it marks, the rest of it while it sweeps, the part not yet compacted while it promotes.
// Empty when none is in progress.
void UnvisitedRange(int32_t* start, int32_t* end) {
    const GCState& s = g_GC;
    *start = *end = 0;
    if (!s.inProgress) return;
    if (s.phase == GC_PHASE_PROMOTE) {
        *start = s.promoteNext;
        *end = s.promoteLast + 1;
    } else if (s.phase == GC_PHASE_SWEEP) {
        *start = s.sweepIndex;
        *end = s.rangeEnd;
    } else if (s.phase == GC_PHASE_MARK) {
        *start = s.rangeStart;
        *end = s.rangeEnd;
    }
}

// Drops the queue entries of an object about to leave the table, among entries [from, to).
void DropQueueEntries(QZObjectBase* object, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i)
        if (g_GC.queue[i].object == object) g_GC.queue[i].object = nullptr;
}

}  // namespace

void GCObjectTable_Init() {
    if (g_GCTable.capacity == 0) Grow(GC_INITIAL_TABLE_CAPACITY);
}

namespace {

// The compaction leaves every entry between its cursor and the next entry to visit empty: while
// it is under way new objects go there first, below the part still to be compacted, so that the
// young range it is shortening stays short. -1 when the gap is full.
[[gnu::noinline]] int32_t TakeGapIndex() {
    GCState& s = g_GC;
    const int32_t index =
        ScanEmpty(std::max(s.promoteFill, s.promoteCursor + 1), std::min(s.promoteNext, g_GCTable.capacity));
    if (index >= 0) s.promoteFill = index + 1;
    return index;
}

// The entry for a new object: the first free index on the stack whose entry is still empty (one a
// scan took meanwhile is dropped), else the first empty entry from the search hint on, wrapping to
// entry 0. The table grows only when it is full: an object made while a collection is in progress
// may take any empty entry, in the part the collection has still to visit too (KeepThroughCollection).
inline int32_t TakeIndex() {
    GCObjectTable& t = g_GCTable;
    if (t.liveCount >= t.capacity) [[unlikely]] Grow(t.capacity == 0 ? GC_INITIAL_TABLE_CAPACITY : t.capacity * 3 / 2);
    if (g_GC.inProgress && g_GC.phase == GC_PHASE_PROMOTE) [[unlikely]] {
        const int32_t gap = TakeGapIndex();
        if (gap >= 0) return gap;
    }
    while (HasFreeIndex()) {
        const int32_t candidate = PopFreeIndex();
        if (candidate < t.capacity && !t.entries[candidate]) return candidate;
    }
    int32_t index = ScanEmpty(t.searchHint, t.capacity);
    if (index < 0) index = ScanEmpty(0, std::min(t.capacity, t.searchHint));
    if (index < 0) [[unlikely]] {
        Grow(t.capacity * 3 / 2);
        index = ScanEmpty(0, t.capacity);
    }
    return index;
}

// An object made in the part of the table the collection in progress has still to visit is
// marked in the collection's bitmap, so that the phase passes it over as though it lay outside:
// the sweep keeps it, the dispose pass leaves it alone, the compaction neither moves nor promotes
// it (and the generation it counts as is its own, GC_EffectiveGeneration); the write barrier
// tells one made while marking by its creation stamp (gc.cpp). Keeping new objects out of that
// part instead made them climb past it: the young generations' range spans most of the table, a
// collection spread over frames is in progress nearly all the time on a busy machine, and the
// table grew by half again and again while the objects alive stayed as many.
[[gnu::noinline]] void KeepThroughCollection(int32_t index) {
    GCState& s = g_GC;
    int32_t start, end;
    UnvisitedRange(&start, &end);
    if (index < start || index >= end || (index >> 5) >= s.bitmapWords) return;
    s.bitmap[index >> 5] |= 1u << (index & 31);
}

// The entry a record taken again from a reuse list last had, when it is empty and lies within
// the range of the new object's generation (so that the range does not grow for it), or -1. The
// sweep meets the dead in table order: a record that goes back to its own entry keeps the
// records of neighbouring entries as near one another in memory as they were first made.
// Taking the last entry freed instead gave an entry another record at almost every reuse (one
// free stack for every kind, a reuse list for each), so that over a session the sweep met
// records ever further apart, its next record on another page far more often. Not while a
// compaction is under way: new objects go into the gap behind it first, below the part still
// to be compacted.
int32_t FormerEntry(const QZObjectBase* object) {
    const int32_t former = GC_FormerEntry(object);
    const GCObjectTable& t = g_GCTable;
    if (former < 0 || former >= t.capacity || t.entries[former]) return -1;
    if (g_GC.inProgress && g_GC.phase == GC_PHASE_PROMOTE) return -1;
    const GCGeneration& range = GC_Generation(object->generation);
    return former >= range.lowestIndex && former <= range.highestIndex ? former : -1;
}

inline int32_t AddEntry(QZObjectBase* object) {
    const int32_t former = FormerEntry(object);
    const int32_t index = former >= 0 ? former : TakeIndex();
    GCObjectTable& t = g_GCTable;
    // An empty entry's special bit is clear already: every emptying clears it, and only an
    // occupied entry has it set.
    t.entries[index] = object;
    t.occupied[index >> 5] |= 1u << (index & 31);
    t.generations[index] = uint8_t(object->generation);
    ++t.liveCount;
    t.searchHint = index;
    object->tableIndex = index;
    if (g_GC.inProgress) [[unlikely]] KeepThroughCollection(index);
    return index;
}

}  // namespace

int32_t GCObjectTable_Add(QZObjectBase* object) { return AddEntry(object); }

void GC_RegisterQuietObject(QZObjectBase* object) {
    ++g_GC.registered;
    // The generation first, so that the new entry records it at once.
    object->generation = g_GC.allocGeneration;
    const int32_t index = AddEntry(object);
    object->creationStamp = g_GC.stamp;
    GC_Generation(object->generation).IncludeIndex(index);
}

void GCObjectTable_Remove(QZObjectBase* object) {
    int32_t index = object->tableIndex;
    if (index < 0 || index >= g_GCTable.capacity || g_GCTable.entries[index] != object) return;
    GCObjectTable_RemoveAt(index);
}

void GCObjectTable_RemoveAt(int32_t index) {
    GCObjectTable& t = g_GCTable;
    QZObjectBase* object = t.entries[index];
    if (!object) return;
    Occupy(index, nullptr, false);
    // An index freed while it is still on the stack (it was taken by a scan) must not be pushed
    // a second time past the stack's capacity; the scans find it anyway.
    if (t.freeCount + (t.freshEnd - t.freshNext) < t.capacity) t.freeIndexes[t.freeCount++] = index;
    if (index < t.searchHint) t.searchHint = index;
    --t.liveCount;
    object->tableIndex = GC_OutOfTable(index);
    // An object freed at once while it waits in the mark queue must not be marked later.
    GCState& s = g_GC;
    if (object->flags & OBJECT_QUEUED) {
        DropQueueEntries(object, s.queuePosition, s.queueCount);
        object->flags &= ~uint32_t(OBJECT_QUEUED);
    }
}

int64_t GC_LiveObjectCount() { return g_GCTable.liveCount; }

void GCObjectTable_ClearFreeStack() {
    GCObjectTable& t = g_GCTable;
    t.freeCount = 0;
    t.freshNext = t.freshEnd = t.freshAt = 0;
}

void GCObjectTable_Move(QZObjectBase* object, int32_t toIndex) {
    const int32_t from = object->tableIndex;
    const bool special = GCObjectTable_IsSpecial(from);
    Occupy(from, nullptr, false);
    Occupy(toIndex, object, special);
    object->tableIndex = toIndex;
}

void GCObjectTable_Reset() {
    GCObjectTable& t = g_GCTable;
    if (t.entries && __lsan_unregister_root_region)
        __lsan_unregister_root_region(t.entries, sizeof(QZObjectBase*) * size_t(t.capacity));
    Unmap(t.entries, sizeof(QZObjectBase*) * size_t(t.capacity));
    Mem_Free(t.freeIndexes);
    Mem_Free(t.special);
    Mem_Free(t.occupied);
    Unmap(t.generations, size_t(t.capacity));
    t = GCObjectTable{};
    g_GC.disposeScanNext = -1;  // its objects are gone
    GCObjectTable_Init();
}

void GC_MarkSpecial(QZObjectBase* object) {
    const int32_t index = object ? object->tableIndex : -1;
    if (index >= 0 && index < g_GCTable.capacity && g_GCTable.entries[index] == object) SetSpecial(index, true);
}
