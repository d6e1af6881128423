// The collector's own state, shared by its source files (and read by its tests).
#pragma once

#include <atomic>
#include <cstdint>
#include "runner/script/gc.h"
#include "runner/script/gc_generation.h"
#include "runner/script/object_base.h"

struct GCObjectTable {
    QZObjectBase** entries = nullptr;
    int32_t capacity = 0;       // 128 once made
    int32_t liveCount = 0;
    int32_t searchHint = 0;     // the lowest index that may be free
    int32_t* freeIndexes = nullptr;  // a stack with the table's capacity; top = last
    int32_t freeCount = 0;
};

struct GCMarkEntry {
    QZObjectBase* object;
    uint8_t force;
};

constexpr int32_t GC_INITIAL_TABLE_CAPACITY = 128;
constexpr int32_t GC_WORK_CHECK_INTERVAL = 32;
constexpr int64_t GC_DEFAULT_BUDGET = 100;
constexpr int32_t GC_NO_FILTER_GENERATION = 5;

struct GCRecycledList {
    QZObjectBase* head;
    QZObjectBase* tail;
};

struct GCState {
    // --- switches and targets ---
    bool automatic = true;
    bool forceRequested = false;
    bool headless = false;
    bool threadedOption = true;
    bool threadedLatched = false;
    int32_t nextTarget = 0;
    int32_t lastCollected = 0;
    int32_t gcFrame = 0;
    int32_t allocGeneration = 0;
    int64_t budget = GC_DEFAULT_BUDGET;
    int32_t disposeId = -1;
    bool completedThisFrame = false;

    // --- the collection in progress ---
    bool inProgress = false;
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

    uint32_t* bitmap = nullptr;
    int32_t bitmapWords = 0;

    GCMarkEntry* queue = nullptr;
    int32_t queueCount = 0;
    int32_t queueCapacity = 0;
    int32_t queuePosition = 0;

    QZObjectBase** ownerStack = nullptr;
    int32_t ownerCount = 0;
    int32_t ownerCapacity = 0;

    // --- hand-over to the collector thread ---
    QZObjectBase** deferred = nullptr;
    int32_t deferredCount = 0;
    int32_t deferredCapacity = 0;
    int32_t handedCount = 0;
    std::atomic<int32_t> posted{0};
    std::atomic<int32_t> done{0};
    std::atomic<int64_t> collectionTime{0};
    GCReleaseList releaseList;
    GCRecycledList recycled[OBJECT_KIND_COUNT] = {};

    QZObjectBase* globalStruct = nullptr;
    uint64_t barrierCount = 0;
};

extern GCState g_GC;
extern GCObjectTable g_GCTable;

// Makes the table on first use.
void GCObjectTable_Init();
// The object in an entry, or null (also for an index outside the table).
inline QZObjectBase* GCObjectTable_Get(int32_t index) {
    return index >= 0 && index < g_GCTable.capacity ? g_GCTable.entries[index] : nullptr;
}
// Empties an entry whatever index its object records (the sweep's "wrong slot" case).
void GCObjectTable_RemoveAt(int32_t index);
// After a compaction the free stack is stale: the table is searched instead.
void GCObjectTable_ClearFreeStack();
// Moves an object to an empty entry (compaction).
void GCObjectTable_Move(QZObjectBase* object, int32_t toIndex);
// Frees the table (process end, tests).
void GCObjectTable_Reset();

// Marking, one collection step (gc_mark.cpp). Returns true when the collection is complete.
void GC_MarkAndSweep(int32_t target, int32_t gcFrame, bool complete);
// Empties the mark queue, clearing the queued flag of what was left in it.
void GC_ClearMarkQueue();
// Abandons the collection in progress.
void GC_AbandonCollection();

// Sweeping (gc_sweep.cpp).
// Frees the dead objects of [rangeStart, rangeEnd); returns the freed count.
int32_t GC_Sweep(int32_t generation, int32_t liveCount);
// Frees a list of objects already out of the table at once on this thread, never following a
// reference between them into a freed record.
void GC_FreeObjectsNow(QZObjectBase** objects, int32_t count);
// Deletes the array holders a finished sweep left behind.
void GC_DeleteArrayHolders(GCReleaseList* list);

// The collector thread (gc_thread.cpp).
// Waits until the thread has finished every batch handed to it.
void GC_WaitForThread();
// True while a batch is being worked on.
inline bool GC_BatchPending() {
    return g_GC.done.load(std::memory_order_acquire) < g_GC.posted.load(std::memory_order_acquire);
}
// Hands the deferred list to the thread.
void GC_PostBatch();

// For tests: how far the queue of the current collection has been processed.
inline int32_t GC_MarkQueuePosition() { return g_GC.queuePosition; }
inline bool GC_CollectionInProgress() { return g_GC.inProgress; }
