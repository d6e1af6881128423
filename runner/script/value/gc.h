// The garbage collector: a generational, incremental mark-and-sweep collector over one object
// table. Every collected object has a table entry and a generation (0 to 4); a collection of
// generation g examines generations 0 to g, starting from the remembered set of g that the write
// barrier keeps up. Dead objects are freed at once or, by default, handed to the "GC Thread".
#pragma once

#include <cstdint>

class QZObjectBase;
class GCArrayThing;
struct RValue;

// ---------------------------------------------------------------------------------------------
// Write barrier and owner stack

// Must be called whenever a reference to target is stored into container.
void GC_WriteBarrier(QZObjectBase* container, QZObjectBase* target);
// Number of barrier calls with a target (lets tests see that stores are reported). Only in the
// copy of gc.cpp the tests build (tests/CMakeLists.txt): the runner keeps no such count.
uint64_t GC_WriteBarrierCount();

// The object being written into: every write of values into an object, data structure or array
// is bracketed by a push of the container and a pop of 1.
// The entry on top of the owner stack, null when it is empty. Kept beside the stack by push and
// pop so that the copy of an array value, which reports to the barrier only when there is a
// container, can tell with one load.
extern QZObjectBase* g_GCOwnerStackTop;
inline QZObjectBase* GCOwnerStack_Top() { return g_GCOwnerStackTop; }
// The stack itself: inline push and pop, as every store into an object brackets itself with them.
struct GCOwnerStackState {
    QZObjectBase** items;
    int32_t count;
    int32_t capacity;
};
extern GCOwnerStackState g_GCOwnerStack;
// Doubles the stack's capacity (from 1).
void GCOwnerStack_Grow();
inline void GCOwnerStack_Push(QZObjectBase* object) {
    GCOwnerStackState& s = g_GCOwnerStack;
    if (s.count == s.capacity) [[unlikely]] GCOwnerStack_Grow();
    s.items[s.count++] = object;
    g_GCOwnerStackTop = object;
}
inline void GCOwnerStack_Pop(int32_t n) {
    GCOwnerStackState& s = g_GCOwnerStack;
    s.count = s.count > n ? s.count - n : 0;
    g_GCOwnerStackTop = s.count > 0 ? s.items[s.count - 1] : nullptr;
}
int32_t GCOwnerStack_Depth();

// Pushes a container for the length of a scope (also left by an exception).
class GCOwnerScope {
public:
    explicit GCOwnerScope(QZObjectBase* container) { GCOwnerStack_Push(container); }
    ~GCOwnerScope() { GCOwnerStack_Pop(1); }
    GCOwnerScope(const GCOwnerScope&) = delete;
    GCOwnerScope& operator=(const GCOwnerScope&) = delete;
};

// ---------------------------------------------------------------------------------------------
// Object table and registration

// Step 2 of making an object: a table index, the allocation generation, creation stamp = the
// current stamp, and the generation's index range widened to the index. Flags are the caller's.
// Objects registered here may keep runner state that their slot 8 (DetachWeakRefs) releases; the
// sweep calls it for them before the game runs again after their death is known.
void GC_RegisterObject(QZObjectBase* object);
// Marks a registered object as one the end of marking must see to at once (see GC_RegisterObject):
// weak-reference targets and objects with a dispose handler cell are marked by this module.
void GC_MarkSpecial(QZObjectBase* object);
// The variable id of "@@Dispose@@" once the collector has resolved it, else -1.
extern int32_t g_GCDisposeVariableId;
// Stores the object in a free entry and returns the index, which is also written to the object:
// the entry its record left, when it can (a record taken again), else the last entry freed. An
// entry the collection in progress has still to visit is marked in its bitmap, so that the
// collection passes the object over.
int32_t GCObjectTable_Add(QZObjectBase* object);
// Empties the object's entry; the object's index becomes negative, and tells the entry it left
// (GC_FormerEntry). Nothing for an unregistered object.
void GCObjectTable_Remove(QZObjectBase* object);
// Objects in the table.
int64_t GC_LiveObjectCount();

// The generation of new objects: 4 while the game data is loaded, 0 otherwise.
int32_t GC_GetAllocGeneration();
void GC_SetAllocGeneration(int32_t generation);
// The collection stamp: incremented when a collection starts.
uint32_t GC_CurrentStamp();

// Removes the object from the remembered sets of generations 0 to its own (before an object is
// freed outside the collector).
void GC_ForgetObject(QZObjectBase* object);

// ---------------------------------------------------------------------------------------------
// Marking (used by the mark overrides of every collected class)

// Queues an object for marking. Not forced, an object older than the generation being marked
// is left alone.
void GC_QueueForMarking(QZObjectBase* object, bool force);
// Queues what a value refers to: the object of an object or accessor value, the holder of an
// array value.
void RValue_GCMark(const RValue& value, QZObjectBase* container);

// ---------------------------------------------------------------------------------------------
// Freeing

// What the collector thread leaves for the main thread: cells to return to the cell pool,
// strings and arrays to release (their counts are main-thread state), array holders to delete
// once those releases have run, and the plain records freed, per kind, for the reuse lists.
struct GCReleaseList {
    static constexpr int kKindCount = 30;  // the object kinds


    RValue* returnedHead = nullptr;   // linked through the cells' payload words
    RValue* returnedTail = nullptr;
    int64_t returnedCount = 0;

    // What becomes of a pending cell (its pendingReturnCell entry).
    static constexpr uint8_t kKeepCell = 0;      // released; the cell is not a pool cell
    static constexpr uint8_t kReturnCell = 1;    // released, then back to the cell pool
    static constexpr uint8_t kReleasedCell = 2;  // already released: only back to the cell pool

    RValue** pending = nullptr;       // cells to release and/or give back, in freeing order
    uint8_t* pendingReturnCell = nullptr;  // one of the k...Cell values above
    int32_t pendingCount = 0;
    int32_t pendingCapacity = 0;

    GCArrayThing** holders = nullptr;
    int32_t holderCount = 0;
    int32_t holderCapacity = 0;

    QZObjectBase* recycledHead[kKindCount] = {};  // linked through next
    QZObjectBase* recycledTail[kKindCount] = {};

    // Queues a cell holding a string or an array; returnCell: the cell is a pool cell. A cell
    // there is no room for is left as it is (see ReservePending).
    void AddPending(RValue* cell, bool returnCell);
    // Makes room for count more pending cells, which QueueReserved then queues without a check:
    // kReleasedCell queues a pool cell whose value was released already, to go back to the pool in
    // its place among the pending cells (nothing for the main thread to drop, no message).
    // False when memory ran out (on the collector thread as on the main one, without a script
    // error): the caller leaves those cells and their values as they are, kept for good, and the
    // game ends for want of memory as the collection ends (GC_EndIfRanOutOfMemory).
    [[nodiscard]] bool ReservePending(int32_t count) {
        if (pendingCapacity - pendingCount < count) [[unlikely]] return GrowPending(count);
        return true;
    }
    void QueueReserved(RValue* cell, uint8_t what) {
        pending[pendingCount] = cell;
        pendingReturnCell[pendingCount] = what;
        ++pendingCount;
    }
    // A pool cell that is free again (already released).
    void RecycleCell(RValue* cell);
    // An array holder whose elements are queued here; deleted after the releases ran. One there
    // is no room for is never deleted.
    void AddArrayHolder(GCArrayThing* holder);
    // Frees the list's own arrays (not what they point at).
    void FreeStorage();

private:
    bool GrowPending(int32_t count);
};

// The collector thread's free of one dead object: its deferred free (which deletes every
// subclass object); a plain record goes on its kind's recycled list (the list's).
void GC_FreeDeadObject(QZObjectBase* object, GCReleaseList* list);
// The main thread's end of a threaded sweep, for every batch the thread has finished: recycled
// records to the reuse lists, pending releases run, returned cells to the cell pool.
void GC_FinishSweep();
// On the main thread, where a collector's entry point ends with its state whole: std::bad_alloc
// when one of the collector's arrays could not grow since the last call (on either thread), which
// the runner's end for want of memory takes.
void GC_EndIfRanOutOfMemory();

// ---------------------------------------------------------------------------------------------
// Collections

// The per-frame entry (-1), or a forced collection of generations 0 to forcedGeneration.
void GC_Collect(int32_t forcedGeneration);
// "-gcsteps <file>": writes each GC_Collect call's time to the file as a line ("step <n> frame <f>
// us <wall time> cpu <the thread's CPU time> generation <g> from <phase> to <phase>", g the
// generation a collection completed in it, -1 for none, the phases those the call began and ended
// in) and, when the log closes (a null path, or the collector's shutdown), a summary line with the
// median, the 99th percentile, the worst step and the count over 1 ms, of both times.
void GC_SetStepLog(const char* path);
// A complete collection of every generation; waits for the collector thread. Nothing headless.
void GC_CollectFull();
// Starts the "GC Thread" once. GC_StopThread asks it to stop and waits for it.
void GC_StartThread();
void GC_StopThread();
bool GC_ThreadRunning();
// Empties every generation (after the sweep in flight has finished).
void GC_ResetGenerations();
// Finishes the sweep in flight and forgets the global struct and the global container.
void GC_Shutdown();
// Frees every object in the table at once and purges the reuse lists (runner release and test
// teardown). References between the dying objects are never followed into freed records.
void GC_FreeAllObjects();

// The global struct: a root of every collection of generation 4 (its place in the remembered set
// of generation 4). Null forgets it.
void GC_SetGlobalStruct(QZObjectBase* globalStruct);
QZObjectBase* GC_GlobalStruct();
// The global object container (defined with the container).
QZObjectBase* GC_GlobalContainer();

// The instances that run layer scripts, camera scripts and debugger watches: roots of every
// collection while they exist. Null until rooms and the debugger set them.
extern QZObjectBase* g_GCScratchInstances[3];

// Values held outside every object (long-lived handles of game code): each linked cell's value is
// queued at every marking step, so it stays alive while the cell is linked. Main thread only.
struct GCRootCell {
    const RValue* value = nullptr;
    GCRootCell* prev = nullptr;
    GCRootCell* next = nullptr;
};
void GC_LinkRootCell(GCRootCell* cell);
void GC_UnlinkRootCell(GCRootCell* cell);

// ---------------------------------------------------------------------------------------------
// Engine side of the gc_* built-ins and the runner's switches

// gc_collect: the next frame's collection is a complete one of generations 0 to 3.
void GC_RequestCollect();
void GC_Enable(bool enabled);
bool GC_IsEnabled();
// The marking budget per frame in microseconds; negative values give 0.
void GC_SetTargetFrameTime(int64_t microseconds);
// The clock the collector reads its time budget and traversal times on; null (the default): the
// runner's clock (Timing_Time). A run whose clock is game time that stands still within a frame
// (the stepped clock) gives it a real one: on game time no budget would ever run out, and every
// collection would finish in a single step however long.
void GC_SetWorkClock(class Clock* clock);
int64_t GC_GetTargetFrameTime();
// debug_event "MultithreadGCOn" / "MultithreadGCOff".
void GC_SetThreadedSweep(bool threaded);
bool GC_ThreadedSweep();
// "-headless": automatic collection off, and GC_CollectFull does nothing.
void GC_SetHeadless(bool headless);
// The game speed the collector thread paces itself to, in frames per second. 60 until the main
// loop's game clock provides it.
void GC_SetGameSpeed(double framesPerSecond);

struct GCStats {
    int32_t objectsTouched;     // marked count of the last collection completed by the latest call
    int32_t objectsCollected;   // its freed count
    int64_t traversalTime;      // its traversal time (us)
    int64_t collectionTime;     // the collector thread's last batch (us)
    int32_t gcFrame;
    int32_t generationCollected;
    int32_t numGenerations;     // 5
    int32_t numObjectsInGeneration[5];
};
GCStats GC_GetStats();
// The generation up to which the latest GC_Collect call completed a collection; -1 for none.
int32_t GC_CompletedGeneration();
