// Marking: the mark queue, the base mark of every collected object, and one collection from its
// start (or resumption) to its sweep, promotion and counters.
#include <algorithm>
#include <climits>
#include <cstring>

#include "runner/host/timing.h"
#include "runner/script/gc_internal.h"
#include "runner/script/memory.h"
#include "runner/script/ref_array.h"
#include "runner/script/script_ref.h"
#include "runner/script/variable_map.h"
#include "runner/script/variable_names.h"
#include "runner/script/weak_ref.h"

namespace {

constexpr double kAllocationFactor = 3.0;
constexpr double kSmoothing = 0.02;
constexpr float kDefaultReferenceRatio = 4096.0f;

// The queued flag keeps an object from entering the queue twice. Appending may move the queue's
// memory, so no pointer to an entry may be held across a call that can queue.
void AppendToQueue(QZObjectBase* object, bool force) {
    GCState& s = g_GC;
    if (s.queueCount == s.queueCapacity) {
        s.queueCapacity = s.queueCapacity ? s.queueCapacity * 2 : 1;
        s.queue = static_cast<GCMarkEntry*>(CodeMain_Realloc(s.queue, sizeof(GCMarkEntry) * size_t(s.queueCapacity)));
    }
    object->flags |= OBJECT_QUEUED;
    s.queue[s.queueCount++] = GCMarkEntry{object, uint8_t(force ? 1 : 0)};
}

// The flag covers an object until its entry is processed, the stamp from then to the end of the
// collection.
bool QueuedOrMarked(const QZObjectBase* object) {
    return (object->flags & OBJECT_QUEUED) || object->markStamp == g_GC.stamp;
}

// One bit per table entry; a new collection starts from a clear map, a resumed one keeps its bits.
void ResizeBitmap(bool clear) {
    GCState& s = g_GC;
    // Rounded up to whole words: 128 entries need 4 words, 129 need 5. Words added for a resumed
    // collection are zeroed, so their entries start unmarked.
    int32_t words = (g_GCTable.capacity + 31) / 32;
    if (words != s.bitmapWords) {
        s.bitmap = static_cast<uint32_t*>(CodeMain_Realloc(s.bitmap, sizeof(uint32_t) * size_t(words)));
        if (words > s.bitmapWords) std::memset(s.bitmap + s.bitmapWords, 0, sizeof(uint32_t) * size_t(words - s.bitmapWords));
        s.bitmapWords = words;
    }
    if (clear && s.bitmap) std::memset(s.bitmap, 0, sizeof(uint32_t) * size_t(words));
}

void ResetRange() {
    g_GC.rangeStart = 0;
    g_GC.rangeEnd = 0;
}

void EndCollection() {
    g_GC.inProgress = false;
    ResetRange();
}

void StartCollection(int32_t g) {
    GCState& s = g_GC;
    // A new stamp makes the marks of all earlier collections stale at once, without visiting the
    // objects.
    ++s.stamp;
    s.generationCollected = g;
    GCGeneration& record = GC_Generation(g);
    record.traversalTime = 0;

    // The range spans all generations up to g: with indexes 0 to 9 in one and 40 to 99 in another
    // it is [0, 100). A highest index of -1 means they have no objects, and the empty range leaves
    // the dispose pass nothing to visit.
    int32_t lowest = INT_MAX, highest = -1;
    for (int32_t i = 0; i <= g; ++i) {
        lowest = std::min(lowest, GC_Generation(i).lowestIndex);
        highest = std::max(highest, GC_Generation(i).highestIndex);
    }
    if (highest < 0) {
        ResetRange();
    } else {
        s.rangeStart = lowest;
        s.rangeEnd = highest + 1;
    }
    // An abandoned collection may have left objects flagged as queued. Without this they would be
    // taken for queued below and never marked.
    GC_ClearMarkQueue();
    s.inProgress = true;
    s.markedCount = 0;
    s.generationMarked = g;
    s.noteMaxAge = 0;
    record.remembered.ForEach([&](void* value) {
        auto* o = static_cast<QZObjectBase*>(value);
        if (o->generation == g) s.noteMaxAge = std::max(s.noteMaxAge, int32_t(s.stamp - o->creationStamp));
        // Forced, because a remembered object may belong to an older generation, which the filter
        // would turn away.
        if (!QueuedOrMarked(o)) AppendToQueue(o, true);
    });
}

// Runs on every step, also a resumed one, so instances that became roots since the last step are
// queued too. Those already queued or marked are skipped.
void QueueRoots(GCGeneration& record) {
    record.rootCount = 0;
    for (QZObjectBase* instance : g_GCScratchInstances)
        if (instance) record.AddRoot(instance);
    for (int32_t i = 0; i < record.rootCount; ++i)
        if (!QueuedOrMarked(record.roots[i])) AppendToQueue(record.roots[i], true);
}

// Runs dispose handlers of the dead objects that have one; true when any ran.
bool DisposePass(int32_t g) {
    GCState& s = g_GC;
    // The id is looked up again at each collection until the name is known, then kept.
    if (s.disposeId < 0) s.disposeId = Variable_FindId("@@Dispose@@");
    if (s.disposeId < 0 || !g_MethodCallOnSelfHook) return false;
    bool any = false;
    for (int32_t index = s.rangeStart; index < s.rangeEnd; ++index) {
        // A set bit means marked, so alive. Index 37, for example, is bit 5 of word 1.
        if (s.bitmap[index >> 5] & (1u << (index & 31))) continue;
        // A handler may make objects and so move the table's entry array: read it each time.
        QZObjectBase* o = GCObjectTable_Get(index);
        if (!o || o->generation > g || (o->flags & OBJECT_DISPOSED)) continue;
        RValue* cell = o->GetDisposeHandler();
        if (!cell) continue;
        RValue handler = *cell;  // the handler may overwrite its own cell
        // Flagged before the call, so a handler that raises an error is not called again
        // for the same death.
        o->flags |= OBJECT_DISPOSED;
        any = true;
        RValue result;
        result.InitUndefined();
        g_MethodCallOnSelfHook(handler, o, &result);
        result.Free();
    }
    return any;
}

// After a collection of generation 2 or older the remembered sets move up with the objects.
void ShiftRememberedSets(int32_t g) {
    // From the oldest set down, so that each member moves one generation only. For g = 4 the sets
    // go 2 to 3, 1 to 2, 0 to 1; in the other order the members of 0 would end up in 3.
    for (int32_t i = g - 2; i >= 0; --i) {
        GCGeneration& from = GC_Generation(i);
        GCGeneration& to = GC_Generation(i + 1);
        from.remembered.ForEach([&](void* value) { to.Remember(static_cast<QZObjectBase*>(value)); });
        from.remembered.Reset(from.remembered.Capacity());
    }
}

// Survivors below generation g - 1 move up one generation; the objects of generations 0 to g
// slide down into the empty entries so the young ranges stay short.
void PromoteAndCompact(int32_t g) {
    int32_t lowest = INT_MAX, highest = -1;
    for (int32_t i = 0; i <= g; ++i) {
        GCGeneration& record = GC_Generation(i);
        lowest = std::min(lowest, record.lowestIndex);
        highest = std::max(highest, record.highestIndex);
        record.ResetRange();
    }
    if (highest < 0) return;
    // The entries are read directly below, without the bounds check of GCObjectTable_Get.
    highest = std::min(highest, g_GCTable.capacity - 1);
    int32_t cursor = lowest - 1;
    // cursor is the next place to fill and never passes m. With objects at 3 and 5 and entry 4
    // empty, the first stays and the second moves to 4. Objects of older generations inside the
    // range move as well; their generation's range is only widened.
    for (int32_t m = lowest; m <= highest; ++m) {
        QZObjectBase* o = g_GCTable.entries[m];
        if (!o) continue;
        if (o->generation < g - 1) ++o->generation;
        ++cursor;
        while (cursor < m && g_GCTable.entries[cursor]) ++cursor;
        if (cursor < m) GCObjectTable_Move(o, cursor);
        GC_Generation(o->generation).IncludeIndex(o->tableIndex);
    }
    GCObjectTable_ClearFreeStack();
    // Everything past the cursor up to the old highest index is empty now.
    if (cursor + 1 < g_GCTable.searchHint) g_GCTable.searchHint = std::max(0, cursor + 1);
}

void UpdateCounters(int32_t g, int32_t frame, int32_t freed, int64_t elapsed) {
    GCState& s = g_GC;
    GCGeneration& r = GC_Generation(g);
    int32_t marked = s.markedCount;
    if (r.lastCollectionFrame == -1) {
        r.referenceMarked = marked;
        r.referenceFreed = freed;
        r.referenceGeneration = g;
    } else if (frame - r.lastCollectionFrame > 1) {
        // More than a frame has passed, so an older generation may have been collected in between.
        // The loop does not stop at the first one found, so the oldest is the one recorded. The
        // ratio is freed to marked, 50 of 200 giving 0.25, with the default standing in when
        // nothing was marked.
        r.referenceGeneration = g;
        for (int32_t i = g + 1; i < GC_GENERATION_COUNT; ++i) {
            if (GC_Generation(i).lastCollectionFrame > r.lastCollectionFrame) {
                r.referenceMarked = marked;
                r.referenceRatio = marked < 1 ? kDefaultReferenceRatio : float(freed) / float(marked);
                r.previousMaxAge = r.maxAge;
                r.referenceGeneration = i;
            }
        }
    }
    // These fields are overwritten only now: the comparison above needs the previous frame, and
    // previousMaxAge the previous maxAge.
    r.maxAge = s.noteMaxAge;
    r.lastCollectionFrame = frame;
    r.markedCount = marked;
    r.freedCount = freed;
    // Added to the time of the earlier steps of this collection, as startTime is set anew at each
    // step.
    r.traversalTime += elapsed;
    s.completedThisFrame = true;
    EndCollection();
}

}  // namespace

// Objects older than the generation being collected are not freed by it, so they are left out
// unless forced.
void GC_QueueForMarking(QZObjectBase* object, bool force) {
    if (!object || QueuedOrMarked(object)) return;
    if (!force && object->generation > g_GC.generationMarked) return;
    AppendToQueue(object, force);
}

void RValue_GCMark(const RValue& value, QZObjectBase*) {
    switch (value.Kind()) {
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
        GC_QueueForMarking(value.obj, false);
        break;
    case VALUE_ARRAY:
        if (value.arr) GC_QueueForMarking(value.arr->holder, false);
        break;
    default:
        break;
    }
}

// Does not recurse: references are only queued, so a long chain of objects cannot exhaust the call
// stack. Returns false when the object is filtered out or already marked.
bool QZObjectBase::Mark(uint32_t* bitmap, int32_t bitCount) {
    GCState& s = g_GC;
    if (!s.forceFlag && generation > s.generationMarked) return false;
    // Used up at once, so the force holds for this one object and not for what it refers to.
    s.forceFlag = false;
    if (markStamp >= s.stamp) return false;
    markStamp = s.stamp;
    ++s.markedCount;
    // An object found alive again after its dispose handler ran gets its handler called once more
    // at its next death.
    flags &= ~uint32_t(OBJECT_DISPOSED);

    if (objectKind == OBJECT_KIND_METHOD) {
        auto* method = static_cast<CScriptRef*>(this);
        RValue_GCMark(method->capturedLocals, this);
        RValue_GCMark(method->boundSelf, this);
        GC_QueueForMarking(method->staticStruct, false);
    }
    // The index may be -1, or lie past the bitmap.
    if (tableIndex >= 0 && tableIndex < bitCount) bitmap[tableIndex >> 5] |= 1u << (tableIndex & 31);

    GC_QueueForMarking(prototype, false);
    if (variables) {
        const VariableMap::Entry* entries = variables->Entries();
        // The map's entries are scattered over its capacity, so all are visited and the empty
        // ones, with hash 0, skipped.
        for (int32_t i = 0, n = variables->Capacity(); i < n; ++i)
            if (entries[i].hash != 0 && entries[i].cell) RValue_GCMark(*entries[i].cell, this);
    }
    if (slots)
        for (uint32_t i = 0; i < slotCount; ++i) RValue_GCMark(slots[i], this);
    for (uint32_t i = 0; i < weakRefCount; ++i)
        GC_QueueForMarking(weakRefs[i], false);
    return true;
}

void GC_ClearMarkQueue() {
    GCState& s = g_GC;
    // Entries before queuePosition were processed and have had their flag cleared.
    for (int32_t i = s.queuePosition; i < s.queueCount; ++i)
        if (QZObjectBase* o = s.queue[i].object) o->flags &= ~uint32_t(OBJECT_QUEUED);
    s.queueCount = 0;
    s.queuePosition = 0;
}

// The queue and its flags stay as they are until the next StartCollection clears them.
void GC_AbandonCollection() {
    EndCollection();
    g_GC.generationMarked = 0;
}

void GC_MarkAndSweep(int32_t g, int32_t frame, bool complete) {
    GCState& s = g_GC;
    GCObjectTable_Init();
    int32_t live = g_GCTable.liveCount;
    if (!s.inProgress && (g < 0 || g >= GC_GENERATION_COUNT)) return;
    // Must come before StartCollection, which sets inProgress: the bitmap is cleared only for a
    // new collection.
    ResizeBitmap(!s.inProgress);
    if (!s.inProgress) StartCollection(g);
    // A resumed collection keeps its own generation, whatever the caller asked for.
    g = s.generationCollected;
    GCGeneration& record = GC_Generation(g);
    s.startTime = Timing_Time();
    s.deadline = s.startTime + s.budget;

    QueueRoots(record);

    int32_t minimumWork = 0;
    if (s.previousLive >= 0) {
        // A smoothed count of new objects sets the least work per step, so marking keeps up with
        // allocation. From 0, a growth of 1000 live objects gives 1000 x 3 x 0.02 = 60 entries, so
        // the clock is first read at entry 64.
        s.smoothedAllocation = float(std::max(0, live - s.previousLive) * kAllocationFactor * kSmoothing +
                                     (1.0 - kSmoothing) * s.smoothedAllocation);
        minimumWork = int32_t(s.smoothedAllocation);
    }
    s.previousLive = live;

    int32_t processed = 0;
    while (s.queuePosition < s.queueCount) {
        // Copied, since Mark may grow the queue and move it.
        GCMarkEntry entry = s.queue[s.queuePosition++];
        if (entry.object) {
            s.forceFlag = entry.force != 0;
            entry.object->Mark(s.bitmap, g_GCTable.capacity);
            // Cleared only after Mark has set the stamp, so an object that refers to itself is not
            // queued again.
            entry.object->flags &= ~uint32_t(OBJECT_QUEUED);
        }
        ++processed;
        if (!complete && processed % GC_WORK_CHECK_INTERVAL == 0 && processed >= minimumWork) {
            int64_t now = Timing_Time();
            if (now >= s.deadline) {
                // Out of time: inProgress, the queue and its position stay, and the next call goes
                // on from there.
                record.traversalTime += now - s.startTime;
                return;
            }
        }
    }
    s.forceFlag = false;

    // The previous batch must be finished before this sweep hands over the next.
    if (GC_BatchPending()) {
        if (!complete) return;
        GC_WaitForThread();
    }
    GC_FinishSweep();

    // Read once, so that the sweep and the hand-over after it agree even if the option changes.
    s.threadedLatched = s.threadedOption && GC_ThreadRunning();
    // Generations go up to 4, so with 5 no object is filtered out from here on.
    s.generationMarked = GC_NO_FILTER_GENERATION;

    bool disposed;
    try {
        disposed = DisposePass(g);
    } catch (...) {
        // Ended before the error goes on, so the next call starts a new collection instead of
        // resuming with these marks.
        EndCollection();
        throw;
    }
    // A handler may have stored a dead object somewhere reachable, so the marks no longer hold and
    // nothing is swept. A later collection frees those still dead, as their disposed flag keeps
    // the handler from running again.
    if (disposed) {
        EndCollection();
        return;
    }

    int32_t freed = GC_Sweep(g, live);
    if (s.threadedLatched) {
        if (s.deferredCount == 0) s.collectionTime.store(0, std::memory_order_relaxed);
        else GC_PostBatch();
    }
    // Below 2 there is nothing to promote: survivors move up only from generations under g - 1.
    if (g >= 2) {
        ShiftRememberedSets(g);
        PromoteAndCompact(g);
    }
    // Comes last because it ends the collection and empties the range.
    UpdateCounters(g, frame, freed, Timing_Time() - s.startTime);
}
