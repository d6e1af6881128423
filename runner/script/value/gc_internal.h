// The collector's own state, shared by its source files (and read by its tests).
//
// A collection runs in phases, each of which may be spread over several GC_Collect calls under
// the time budget (a complete collection runs them all in one call):
//   mark     the queue is worked off; the mutator's stores reach it through the write barrier.
//            When the queue runs dry, in that same call and before the game runs again, dispose
//            handlers are looked for and every dead object the game could still reach by a side
//            path is taken out (see "special objects" below).
//   sweep    the remaining dead objects leave the table and gather on a batch for the collector
//            thread (or are freed at once when the sweep is not threaded).
//   promote  after a collection of generation 2 or older: the remembered sets move up (at once),
//            then the survivors are promoted and the table compacted, a stretch at a time.
// While a collection is in progress no other starts, and an object made meanwhile in the part of
// the table the current phase still has to visit is marked in the bitmap as it is made, so that
// the phase passes it over.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include "runner/script/value/gc.h"
#include "runner/script/value/gc_generation.h"
#include "runner/script/value/object_base.h"

struct GCObjectTable {
    QZObjectBase** entries = nullptr;
    int32_t capacity = 0;       // 128 once made
    int32_t liveCount = 0;
    int32_t searchHint = 0;     // the lowest index that may be free
    int32_t* freeIndexes = nullptr;  // a stack with the table's capacity; top = last
    int32_t freeCount = 0;
    // The indexes a growth added, [freshNext, freshEnd), lie on the free stack as one run above
    // its first freshAt entries, the lowest on top. They are not written out one by one: a table
    // of millions of entries would write (and fault in) megabytes in the one allocation that
    // grows it.
    int32_t freshNext = 0;
    int32_t freshEnd = 0;
    int32_t freshAt = 0;
    // One bit per entry: a special object, which the end of marking sees to before the game runs
    // again. Special are objects whose class keeps runner state (they register through
    // GC_RegisterObject), objects that weak references point at, and objects with a cell for the
    // dispose handler. Every other dead object is unreachable by any path, so its sweep may wait.
    uint32_t* special = nullptr;
    // One bit per entry: the entry holds an object. The sweep and the promotion skip empty
    // entries a word at a time.
    uint32_t* occupied = nullptr;
    // The generation of each entry's object, beside the object's own field: a young collection's
    // range holds older objects too, which the sweep passes over without a cache miss on each.
    uint8_t* generations = nullptr;
};

// A mark-queue entry. force: 0 or 1 as queued; GC_MARK_CONTINUE: the elements of an array holder
// from `next` on (a large array is marked a stretch at a time); GC_MARK_CONTINUE_VARIABLES: the
// variables of an object, as the walk `next` of GCState::mapWalks left them (a large variable map
// is marked a stretch at a time too).
struct GCMarkEntry {
    QZObjectBase* object;
    uint8_t force;
    int32_t next;
};
constexpr uint8_t GC_MARK_CONTINUE = 2;
constexpr uint8_t GC_MARK_CONTINUE_VARIABLES = 3;
// Elements of an array, and entries of a variable map, marked per queue entry.
constexpr int32_t GC_ARRAY_MARK_STRETCH = 128;
constexpr int32_t GC_MAP_MARK_STRETCH = 256;

// A variable map marked a stretch at a time, and what it looked like when its walk stopped. Adding
// a member moves entries (its count changes), so do removing one and emptying the map (its stamp
// changes) and growing it (its entry array changes): an entry could move from the part not yet
// walked into the part done, so any change starts the walk again from the first entry.
struct GCMapWalk {
    const void* map;
    const void* entries;
    uint64_t stamp;
    int32_t capacity;
    int32_t count;
    int32_t next;        // the first entry not yet walked
    int32_t restarts;    // a map that keeps changing is walked whole after a few restarts
};

constexpr int32_t GC_INITIAL_TABLE_CAPACITY = 128;
constexpr int32_t GC_WORK_CHECK_INTERVAL = 32;
constexpr int64_t GC_DEFAULT_BUDGET = 100;
constexpr int32_t GC_NO_FILTER_GENERATION = 5;

enum GCPhase : uint8_t {
    GC_PHASE_IDLE = 0,
    GC_PHASE_MARK,
    GC_PHASE_SWEEP,
    GC_PHASE_PROMOTE,
};

// One hand-over to the collector thread: the dead objects and what the thread leaves for the
// main thread. They take turns, so the main thread can fill one while the thread frees others: a
// thread held up for a while (a busy machine) delays the sweeps only once all are handed over.
struct GCBatch {
    QZObjectBase** deferred = nullptr;
    int32_t count = 0;          // the handed count once posted
    int32_t capacity = 0;
    GCReleaseList releaseList;
    // Dead array holders with nothing to release, kept by the main thread (the thread never
    // looks at them): recycled once the batch is finished, after every release that may still
    // reach their records has run.
    GCArrayThing** parked = nullptr;
    int32_t parkedCount = 0;
    int32_t parkedCapacity = 0;
    std::atomic<bool> completed{false};  // freed (by the thread, or by the main thread helping)
};
constexpr int32_t GC_BATCH_SLOTS = 4;

struct GCState {
    // --- switches and targets ---
    bool automatic = true;
    bool forceRequested = false;
    bool headless = false;
    bool threadedOption = true;
    bool threadedLatched = false;
    int32_t nextTarget = 0;
    // The generation of a collection that ran dispose handlers and so freed nothing, until a
    // collection covering it sweeps; -1 when none. No younger collection runs meanwhile: its
    // remembered set may still hold an object the handlers were run for, left there by an older
    // holder that has since let go, and marking it there would clear its disposed flag, so the
    // older collection would run its handler again and again and never free it.
    int32_t disposedGeneration = -1;
    int32_t lastCollected = 0;
    int32_t gcFrame = 0;
    int32_t allocGeneration = 0;
    int64_t budget = GC_DEFAULT_BUDGET;
    bool completedThisFrame = false;

    // --- the collection in progress ---
    bool inProgress = false;
    GCPhase phase = GC_PHASE_IDLE;
    int32_t generationCollected = 0;
    int32_t generationMarked = 0;     // the filter of GC_QueueForMarking and Mark
    int32_t rangeStart = 0;           // [rangeStart, rangeEnd): indexes the collection covers
    int32_t rangeEnd = 0;
    int32_t markedCount = 0;
    int32_t noteMaxAge = 0;
    uint32_t stamp = 0;
    bool forceFlag = false;           // one-shot: the entry being marked was queued forced
    int64_t startTime = 0;
    int64_t deadline = 0;
    float smoothedAllocation = 0.0f;
    int32_t previousLive = -1;
    // Objects registered (counted on), and the count at the previous call: the sweep and the
    // promotion keep pace with what the game makes.
    uint32_t registered = 0;
    uint32_t registeredAtCall = 0;
    int32_t phaseMinimumWork = 0;     // this call's: dead objects swept, entries promoted

    uint32_t* bitmap = nullptr;
    int32_t bitmapWords = 0;

    GCMarkEntry* queue = nullptr;
    int32_t queueCount = 0;
    int32_t queueCapacity = 0;
    int32_t queuePosition = 0;
    // Walks of large variable maps, named by their queue entries; emptied with the queue.
    GCMapWalk* mapWalks = nullptr;
    int32_t mapWalkCount = 0;
    int32_t mapWalkCapacity = 0;

    // --- the sweep in progress ---
    int32_t sweepIndex = 0;           // the next entry to look at
    int32_t sweepFreed = 0;

    // --- the promotion in progress: entries [promoteNext, promoteLast] are still to visit ---
    int32_t promoteNext = 0;
    int32_t promoteLast = -1;
    int32_t promoteCursor = 0;
    int32_t promoteFill = 0;          // new objects fill the gap behind the compaction from here

    // --- hand-over to the collector thread: batch n sits in slot n % GC_BATCH_SLOTS ---
    GCBatch batches[GC_BATCH_SLOTS];
    std::atomic<int32_t> posted{0};   // batches handed over
    std::atomic<int32_t> claimed{0};  // batches taken for freeing, in order (by either thread)
    std::atomic<int32_t> done{0};     // batches freed (not necessarily in order)
    int32_t finished = 0;             // batches the main thread has finished (GC_FinishSweep), in order
    std::atomic<int64_t> collectionTime{0};

    // The release list of sweeps that free at once (no collector thread): its arrays are kept
    // from one sweep to the next rather than grown from nothing and freed every time. Busy while
    // a sweep's frees run, so that one started meanwhile takes a list of its own.
    GCReleaseList atOnceList;
    bool atOnceListBusy = false;

    // Set, by either thread, when one of the collector's own arrays could not grow: what it would
    // have held is left where it is (kept for good, never freed), and the collector's next entry
    // point to end on the main thread throws std::bad_alloc (GC_EndIfRanOutOfMemory).
    std::atomic<bool> ranOutOfMemory{false};
    // Set on the main thread when a marking array could not grow (the marking threw): the
    // marking in progress is abandoned at the next step, as it may have lost an object.
    bool markingLost = false;

    QZObjectBase* globalStruct = nullptr;

    // Once the id of "@@Dispose@@" is known, a new cell for it marks its object special; the
    // objects that had one before are found by a walk over the table, entries [disposeScanNext,
    // capacity) still to look at (-1: no walk pending). The walk goes a stretch a marking step
    // and always ends before the marking it began in: a table of tens of thousands of objects
    // would make one step a millisecond long.
    int32_t disposeScanNext = -1;
    uint32_t disposeNameChanges = 0;  // the variable names' change count when last looked up
    bool disposeLookedUp = false;
};

extern GCState g_GC;
extern GCObjectTable g_GCTable;

// Makes the table on first use.
void GCObjectTable_Init();
// The object in an entry, or null (also for an index outside the table).
inline QZObjectBase* GCObjectTable_Get(int32_t index) {
    return index >= 0 && index < g_GCTable.capacity ? g_GCTable.entries[index] : nullptr;
}
inline bool GCObjectTable_IsSpecial(int32_t index) {
    return (g_GCTable.special[index >> 5] >> (index & 31)) & 1u;
}
// The bits of word `word` of a bitmap that lie in [start, end).
inline uint32_t GC_WordBitsInRange(int32_t word, int32_t start, int32_t end) {
    uint32_t bits = 0xffffffffu;
    if (word == start >> 5) bits &= 0xffffffffu << (start & 31);
    if (word == (end - 1) >> 5 && (end & 31)) bits &= ~(0xffffffffu << (end & 31));
    return bits;
}
// The entries of a table word whose generation byte is below `limit`; entries outside the table
// or empty may come out either way.
inline uint32_t GC_YoungEntries(const uint8_t* tableGenerations, int32_t word, int32_t limit) {
    const uint8_t* bytes = tableGenerations + word * 32;
#if defined(__SSE2__)
    // A whole word's bytes, sixteen at a time (the last word of the table reads them one by one).
    if (word * 32 + 32 <= g_GCTable.capacity) {
        const __m128i below = _mm_set1_epi8(char(limit));
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
        return uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(low, below))) |
               uint32_t(_mm_movemask_epi8(_mm_cmplt_epi8(high, below))) << 16;
    }
#endif
    uint32_t young = 0;
    for (int32_t i = 0, n = std::min(32, g_GCTable.capacity - word * 32); i < n; ++i)
        young |= uint32_t(bytes[i] < limit) << i;
    return young;
}
// Sets an object's generation, in the object and in its table entry.
inline void GC_SetGeneration(QZObjectBase* object, int32_t generation) {
    object->generation = generation;
    const int32_t index = object->tableIndex;
    if (index >= 0 && index < g_GCTable.capacity && g_GCTable.entries[index] == object)
        g_GCTable.generations[index] = uint8_t(generation);
}
// Empties an entry whatever index its object records (the sweep's "wrong slot" case).
void GCObjectTable_RemoveAt(int32_t index);
// An object taken out of the table keeps the entry it left, as a table index below -1, so that
// its record, taken again from a reuse list, can go back there (gc_object_table.cpp).
inline int32_t GC_OutOfTable(int32_t index) { return -2 - index; }
// The entry an object out of the table left, or -1 (it never had one, or was freed at once).
inline int32_t GC_FormerEntry(const QZObjectBase* object) {
    return object->tableIndex < -1 ? -2 - object->tableIndex : -1;
}
// After a compaction the free stack is stale: the table is searched instead.
void GCObjectTable_ClearFreeStack();
// Moves an object to an empty entry (compaction).
void GCObjectTable_Move(QZObjectBase* object, int32_t toIndex);
// Frees the table (process end, tests).
void GCObjectTable_Reset();
// Registration without the special mark: for the collector's own classes, whose slot 8 leaves no
// runner state behind.
void GC_RegisterQuietObject(QZObjectBase* object);

// Whether the entry is marked in the collection's bitmap. While a compaction is under way, the
// entries of the part not yet compacted that are marked hold objects made since it began, which
// it passes over (gc_object_table.cpp).
inline bool GC_BitmapHas(int32_t index) {
    const GCState& s = g_GC;
    return (index >> 5) < s.bitmapWords && ((s.bitmap[index >> 5] >> (index & 31)) & 1u);
}

// The generation an object counts as: during a promotion, an object not yet visited counts as
// already promoted (unless it was made since the promotion began), so the write barrier and the
// remembered sets see the generations the promotion will leave.
inline int32_t GC_EffectiveGeneration(const QZObjectBase* object) {
    int32_t generation = object->generation;
    const GCState& s = g_GC;
    if (s.phase == GC_PHASE_PROMOTE && object->tableIndex >= s.promoteNext && object->tableIndex <= s.promoteLast &&
        generation < s.generationCollected - 1 && !GC_BitmapHas(object->tableIndex))
        ++generation;
    return generation;
}

// One call's share of a collection (gc_mark.cpp); the collection is over when inProgress is
// cleared.
// Microseconds on the collector's work clock (GC_SetWorkClock): its budgets and traversal times.
int64_t GC_Now();
void GC_MarkAndSweep(int32_t target, int32_t gcFrame, bool complete);
// Marks what one queue entry stands for, into the bitmap (of the table's capacity): what the
// entry's object holds is queued behind it.
void GC_MarkQueueEntry(const GCMarkEntry& entry, uint32_t* bitmap);
// The linked root cells, first first.
const GCRootCell* GC_RootCells();
// The census (gc_census.cpp): the objects in the table, a line for each first path from a root
// ("g<generation> (<root kind>) <root>.<member> <object> ... <object>") with its count, headed
// "census <number>: <count> objects". Nothing while a collection is in progress.
void GC_WriteCensus(std::FILE* out, int32_t number);
// With RUNNER_GC_CENSUS naming a file, after a complete collection: the next census, appended to
// the file (which the first one empties).
void GC_WriteCensusIfAsked();
// Empties the mark queue, clearing the queued flag of what was left in it.
void GC_ClearMarkQueue();
// Abandons a collection that is still marking.
void GC_AbandonCollection();
// Runs the phases left of a collection whose marking is over to their end, in this call.
void GC_FinishCollection();
// Resolves the id of "@@Dispose@@"; when it first becomes known, every object that already has
// a cell for it is marked special: at once with `complete`, else a stretch (until the deadline)
// now and the rest by later calls. A complete call leaves no walk pending.
void GC_ResolveDisposeId(bool complete = true);

// Sweeping (gc_sweep.cpp).
// Marking is over: the dead special objects leave at once; the walk over the rest begins.
void GC_BeginSweep(int32_t generation);
// Walks on; true once every dead object is out of the table. Without `complete` it stops at the
// deadline.
bool GC_SweepStep(int32_t generation, bool complete);
// Hands the swept objects to the thread, or frees them at once.
void GC_EndSweep();
// Recycles a finished batch's parked array holders (main thread).
void GC_RecycleParkedHolders(GCBatch& batch);
// Frees a list of objects already out of the table at once on this thread, never following a
// reference between them into a freed record. `list` is empty, and is left empty (its arrays
// stay allocated).
void GC_FreeObjectsNow(QZObjectBase** objects, int32_t count, GCReleaseList* list);
// Ends the array holders a finished sweep left behind (recycled onto the list, or deleted).
void GC_DeleteArrayHolders(GCReleaseList* list);
// Puts a list's recycled records on the reuse lists and its recycled array holders aside (main
// thread).
void GC_SpliceRecycledLists(GCReleaseList* list);
// Runs a release list's pending releases and returns its cells to the cell pool.
void GC_RunPendingReleases(GCReleaseList* list);
// The batch the main thread fills.
inline GCBatch& GC_FillingBatch() {
    return g_GC.batches[g_GC.posted.load(std::memory_order_relaxed) % GC_BATCH_SLOTS];
}
// Whether the filling batch is free: the batch that used its slot before has been finished.
inline bool GC_FillingBatchFree() {
    return g_GC.finished >= g_GC.posted.load(std::memory_order_relaxed) - (GC_BATCH_SLOTS - 1);
}

// The collector thread (gc_thread.cpp).
// Waits until every batch handed over is freed, freeing on this thread those the collector thread
// has not taken yet.
void GC_WaitForThread();
// The same, up to the batch that used the filling batch's slot; then finishes what was freed.
void GC_WaitForFillingBatch();
// Frees on the calling thread the oldest batch nobody has taken; false when there is none.
bool GC_FreeNextBatch();
// True while a batch is being worked on.
inline bool GC_BatchPending() {
    return g_GC.done.load(std::memory_order_acquire) < g_GC.posted.load(std::memory_order_acquire);
}
// Hands the filling batch to the thread and wakes it.
void GC_PostBatch();

// For tests: how far the queue of the current collection has been processed.
inline int32_t GC_MarkQueuePosition() { return g_GC.queuePosition; }
inline bool GC_CollectionInProgress() { return g_GC.inProgress; }
