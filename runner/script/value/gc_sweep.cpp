// The sweep and the freeing of dead objects, on the collector thread or at once.
//
// A dead object may hold an array value whose array is dead too. Releasing such a value touches
// the array's record, so no record is freed before every release that may reach it has run: the
// objects' contents go through a release list first, and array holders (which own the records)
// are deleted only after the list's releases ran.
//
// The sweep may be spread over several calls. That is safe because, once marking is over, a dead
// object can be reached only by the paths its special mark stands for (runner state its class
// keeps, weak references, a dispose handler), and every special dead object leaves the table
// in the call that ends marking (GC_BeginSweep). The rest are reachable by nothing at all.
#include <algorithm>
#include <new>

#include "runner/script/error/error.h"
#include "runner/script/value/gc_internal.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/variable_map.h"

static_assert(GCReleaseList::kKindCount == OBJECT_KIND_COUNT);

namespace {

// Dead objects freed, and bitmap words walked, between two looks at the clock.
constexpr int32_t kSweepCheckFreed = 32;
constexpr int32_t kSweepCheckWords = 64;

// The collector's arrays grow on either thread, in the middle of a sweep: a refusal neither
// raises a script error there nor gives null (the GC Thread wrote through the null), the array
// stays as it was and the collector notes that memory ran out (GC_EndIfRanOutOfMemory).
template <class T>
bool GrowTo(T*& array, int32_t capacity) {
    auto* grown = static_cast<T*>(MemoryManager::TryReallocUncleared(array, sizeof(T) * size_t(capacity), __FILE__, __LINE__));
    if (!grown) {
        g_GC.ranOutOfMemory.store(true, std::memory_order_relaxed);
        return false;
    }
    array = grown;
    return true;
}

template <class T>
bool GrowArray(T*& array, int32_t& capacity) {
    const int32_t grown = capacity ? capacity * 2 : 1;
    if (!GrowTo(array, grown)) return false;
    capacity = grown;
    return true;
}

// The batch is the filling one, which stays the same for the whole of a sweep. An object there is
// no room for is left out of the table and never freed.
inline void AppendDeferred(GCBatch& batch, QZObjectBase* object) {
    if (batch.count == batch.capacity && !GrowArray(batch.deferred, batch.capacity)) [[unlikely]]
        return;
    batch.deferred[batch.count++] = object;
}

inline void AppendParked(GCBatch& batch, GCArrayThing* holder) {
    if (batch.parkedCount == batch.parkedCapacity && !GrowArray(batch.parked, batch.parkedCapacity)) [[unlikely]]
        return;
    batch.parked[batch.parkedCount++] = holder;
}

}  // namespace

void GC_SpliceRecycledLists(GCReleaseList* list) {
    for (int32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) {
        QZObjectBase*& head = list->recycledHead[kind];
        if (!head) continue;
        if (kind == OBJECT_KIND_ARRAY)
            GCArrayThing::AppendToPool(static_cast<GCArrayThing*>(head), static_cast<GCArrayThing*>(list->recycledTail[kind]));
        else
            QZObjectBase::AppendToReuseList(kind, head, list->recycledTail[kind]);
        head = list->recycledTail[kind] = nullptr;
    }
}

namespace {

// Calls fn(set) for each generation set below g that may hold a dying object of the generation:
// only the sets below g (the set of g was a root, unless its root walk passed over the object),
// and no set above the object's own generation: an object enters the set of its generation, as
// a container those below it, and moves up a set only when it is promoted. One never remembered
// elsewhere is in its own generation's set alone.
template <class Fn>
inline void ForEachSetHolding(uint32_t flags, int32_t generation, int32_t g, Fn fn) {
    if (!(flags & OBJECT_REMEMBERED)) return;
    const int32_t top = std::min(generation, (flags & GC_OBJECT_PASSED_OVER_ROOT) ? g : g - 1);
    if (!(flags & GC_OBJECT_REMEMBERED_ELSEWHERE)) {
        if (generation <= top) fn(GC_Generation(generation));
        return;
    }
    for (int32_t i = 0; i <= top; ++i) fn(GC_Generation(i));
}

// A cell whose release does nothing: no string or array count to drop, no owned pointer.
inline bool NeedsNoRelease(const RValue& cell) {
    const uint32_t kind = cell.kind & KIND_MASK;
    // Strings, arrays and pointers are kinds 1 to 3: one compare clears every other kind.
    static_assert(VALUE_STRING == 1 && VALUE_ARRAY == 2 && VALUE_PTR == 3);
    if (kind - 1u > 2u) return true;
    return kind == VALUE_PTR && !(cell.flags & FLAG_OWNS_POINTER);
}

// Longest dead array whose elements the sweep looks at to keep its holder from the thread.
constexpr int32_t kParkedArrayLength = 16;
// Holders a batch may park however few objects the game made since the previous call.
constexpr int32_t kMinParkedHolders = 256;

// Whether a dead array holder has nothing for the thread to do: no variables, and a short array
// whose elements need no release.
bool HasNothingToRelease(const QZObjectBase* object) {
    if (object->objectKind != OBJECT_KIND_ARRAY || object->slots || object->variables) return false;
    const RefArray* a = static_cast<const GCArrayThing*>(object)->array;
    if (!a || a->length > kParkedArrayLength) return false;
    for (int32_t i = 0; i < a->length; ++i)
        if (!NeedsNoRelease(a->elements[i])) return false;
    return true;
}

// Whether a dead plain record may go on its reuse list with its variables as they are: a small
// map (one the reuse keeps) whose cells need no release. Emptying them here would write every
// line of the record's map and cells on this thread just before the main thread, taking the
// record again, writes them all once more; it empties them then instead (QZObjectBase::Alloc).
inline bool KeepsStaleVariables(const QZObjectBase* object) {
    const VariableMap* map = object->variables;
    if (object->slots) return false;
    if (!map) return true;
    const int32_t capacity = map->Capacity();
    if (capacity > 8) return false;
    const VariableMap::Entry* entries = map->Entries();
    if (capacity == VariableMap::kDefaultCapacity) {
        // The usual map, walked without a loop count.
#pragma GCC unroll 8
        for (int32_t i = 0; i < VariableMap::kDefaultCapacity; ++i)
            if (entries[i].hash != 0 && !NeedsNoRelease(*entries[i].cell)) return false;
        return true;
    }
    for (int32_t i = 0; i < capacity; ++i)
        if (entries[i].hash != 0 && !NeedsNoRelease(*entries[i].cell)) return false;
    return true;
}

// How many dead objects ahead of the one being swept each level of it is fetched.
constexpr int32_t kSweepRecordAhead = 8;
constexpr int32_t kSweepMapAhead = 6;
constexpr int32_t kSweepEntriesAhead = 4;
constexpr int32_t kSweepCellsAhead = 2;
// How many table words ahead of the walk their entries are fetched.
constexpr int32_t kSweepEntriesWordsAhead = 8;

// The levels of a dead object that the sweep reads, each once the one before has arrived: its
// variable map (or an array's elements), the map's entries, the cells of a small map.
inline void PrefetchMap(const QZObjectBase* o) {
    if (const VariableMap* map = o->variables) {
        __builtin_prefetch(map);
    } else if (o->objectKind == OBJECT_KIND_ARRAY) {
        const RefArray* a = static_cast<const GCArrayThing*>(o)->array;
        if (a && a->elements) __builtin_prefetch(a->elements);
    }
}
inline void PrefetchMapEntries(const QZObjectBase* o) {
    if (const VariableMap* map = o->variables) {
        const char* e = reinterpret_cast<const char*>(map->Entries());
        __builtin_prefetch(e);
        if (map->Capacity() > 4) __builtin_prefetch(e + 64);
    }
}
inline void PrefetchMapCells(const QZObjectBase* o) {
    const VariableMap* map = o->variables;
    if (!map || map->Capacity() > 8) return;
    const VariableMap::Entry* e = map->Entries();
    if (map->Capacity() == VariableMap::kDefaultCapacity) {
#pragma GCC unroll 8
        for (int32_t i = 0; i < VariableMap::kDefaultCapacity; ++i)
            if (e[i].hash != 0) __builtin_prefetch(e[i].cell);
        return;
    }
    for (int32_t i = 0, n = map->Capacity(); i < n; ++i)
        if (e[i].hash != 0) __builtin_prefetch(e[i].cell);
}

// Records bound for one reuse list, linked as they come and put on the list in one go: the list
// ends up as if each had been put on it alone, the latest first. Nothing takes a record between
// (a sweep step runs no script), and the step hands the chain over before it returns.
struct ReuseChain {
    int32_t kind = -1;
    QZObjectBase* head = nullptr;
    QZObjectBase* tail = nullptr;

    void Add(int32_t objectKind, QZObjectBase* o) {
        if (objectKind != kind) {
            Flush();
            kind = objectKind;
        }
        if (head) {
            o->next = head;
            head->prev = o;
        } else {
            tail = o;
        }
        head = o;
    }
    void Flush() {
        if (head) QZObjectBase::AppendToReuseList(kind, head, tail);
        head = tail = nullptr;
    }
};

// One dead object of generation at most g leaves the table for the batch.
[[gnu::always_inline]] inline void SweepObject(QZObjectBase* o, int32_t index, int32_t g, bool special,
                                               ReuseChain& reuse, GCBatch& batch) {
    if (o->tableIndex != index)
        DebugConsole_Output("Entry in wrong slot - entry = %d, actual = %d\n", o->tableIndex, index);
    ForEachSetHolding(o->flags, o->generation, g, [o](GCGeneration& set) { set.Forget(o); });
    // Weak references are runner state of the main thread: detached here either way. An object
    // that is not special has none and the base operation, which then has nothing to do (a weak
    // reference itself leaves its target's list).
    if (special || o->weakRefCount != 0 || o->objectKind == OBJECT_KIND_WEAKREF) o->DetachWeakRefs();
    GCObjectTable_RemoveAt(index);
    ++g_GC.sweepFreed;
    const int32_t kind = o->objectKind;
    if (ObjectKind_IsReusable(kind) && KeepsStaleVariables(o)) {
        // Nothing to free: the record goes straight back to its reuse list, its variables
        // emptied when it is taken again.
        o->prototype = nullptr;
        o->className = nullptr;
        o->flags = OBJECT_EXTENSIBLE | OBJECT_STALE_VARIABLES;
        reuse.Add(kind, o);
        return;
    }
    // The parked are recycled in one go when the batch is finished: as many as the game makes,
    // beyond that the thread takes them, so a collection that frees a great many ends no longer.
    if (kind == OBJECT_KIND_ARRAY && batch.parkedCount < std::max(kMinParkedHolders, g_GC.phaseMinimumWork) &&
        HasNothingToRelease(o)) {
        AppendParked(batch, static_cast<GCArrayThing*>(o));
        return;
    }
    AppendDeferred(batch, o);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// GCReleaseList

bool GCReleaseList::GrowPending(int32_t count) {
    int32_t capacity = pendingCapacity ? pendingCapacity : 1;
    while (capacity - pendingCount < count) capacity *= 2;
    // The capacity is the two arrays' common size: it grows only when both have.
    if (!GrowTo(pending, capacity) || !GrowTo(pendingReturnCell, capacity)) return false;
    pendingCapacity = capacity;
    return true;
}

void GCReleaseList::AddPending(RValue* cell, bool returnCell) {
    if (ReservePending(1)) QueueReserved(cell, returnCell ? kReturnCell : kKeepCell);
}

void GCReleaseList::RecycleCell(RValue* cell) {
    cell->ptr = returnedHead;
    returnedHead = cell;
    if (!returnedTail) returnedTail = cell;
    ++returnedCount;
}

void GCReleaseList::AddArrayHolder(GCArrayThing* holder) {
    if (holderCount == holderCapacity && !GrowArray(holders, holderCapacity)) return;
    holders[holderCount++] = holder;
}

void GC_RecycleParkedHolders(GCBatch& batch) {
    if (batch.parkedCount == 0) return;
    for (int32_t i = 0; i < batch.parkedCount; ++i) GCArrayThing::Recycle(batch.parked[i], &batch.releaseList);
    batch.parkedCount = 0;
    GC_SpliceRecycledLists(&batch.releaseList);
}

void GCReleaseList::FreeStorage() {
    Mem_Free(pending);
    Mem_Free(pendingReturnCell);
    Mem_Free(holders);
    pending = nullptr;
    pendingReturnCell = nullptr;
    holders = nullptr;
    pendingCount = pendingCapacity = holderCount = holderCapacity = 0;
}

// ---------------------------------------------------------------------------------------------

void GC_RunPendingReleases(GCReleaseList* list) {
    // Step 2 and 3 of finishing a sweep: the strings and arrays left by the freed objects are
    // released, the cells they sat in go back to the cell pool. Walked from the last, each cell
    // given back goes in front of the one queued after it, so the free-cell list hands the cells
    // out in freeing order: a record's cells together, as the next records made take them.
    RValue** const pending = list->pending;
    const uint8_t* const what = list->pendingReturnCell;
    // The returned cells, kept in registers for the walk (as RecycleCell links them).
    RValue* head = list->returnedHead;
    RValue* tail = list->returnedTail;
    int64_t returned = list->returnedCount;
    auto giveBack = [&head, &tail, &returned](RValue* cell) {
        cell->ptr = head;
        tail = head ? tail : cell;
        head = cell;
        ++returned;
    };
    // The cells are seldom in this core's cache any more: each is fetched a few turns ahead.
    constexpr int32_t kFetchAhead = 8;
    for (int32_t i = list->pendingCount - 1; i >= 0; --i) {
        if (i >= kFetchAhead) __builtin_prefetch(pending[i - kFetchAhead], 1);
        RValue* const cell = pending[i];
        if (what[i] == GCReleaseList::kReleasedCell) {
            // Released where it was freed: nothing to drop, and no message.
            cell->InitUnset();
            giveBack(cell);
            continue;
        }
        switch (cell->Kind()) {
        case VALUE_STRING:
            cell->Free();
            break;
        case VALUE_ARRAY:
            // Only the copy-on-write count: the array's lifetime is its holder's.
            if (g_CopyOnWriteEnabled && cell->arr) --cell->arr->count;
            break;
        default:
            DebugConsole_Output("Invalid rval found in decref list\n");
            break;
        }
        cell->InitUnset();
        if (what[i] == GCReleaseList::kReturnCell) giveBack(cell);
    }
    list->pendingCount = 0;
    if (head) RValuePool_SpliceReturned(head, tail, returned);
    list->returnedHead = list->returnedTail = nullptr;
    list->returnedCount = 0;
}

void GC_DeleteArrayHolders(GCReleaseList* list) {
    for (int32_t i = list->holderCount - 1; i >= 0; --i) {
        GCArrayThing* holder = list->holders[i];
        if (!holder) {
            DebugConsole_Output("NULL array found in free list\n");
            continue;
        }
        if (!holder->array) DebugConsole_Output("Array in free list is malformed\n");
        GCArrayThing::Recycle(holder, list);
    }
    list->holderCount = 0;
}

void GC_FreeDeadObject(QZObjectBase* object, GCReleaseList* list) {
    int32_t kind = object->objectKind;
    bool reusable = ObjectKind_IsReusable(kind);
    object->FreeDeferred(true, list);  // deletes every object of a kind that is not reused
    if (!reusable) return;
    // A record taken for reuse starts with no class name and only the extensible flag.
    object->className = nullptr;
    object->flags = OBJECT_EXTENSIBLE;
    object->prev = nullptr;
    object->next = list->recycledHead[kind];
    if (!list->recycledHead[kind]) list->recycledTail[kind] = object;
    list->recycledHead[kind] = object;
    QZObjectBase::PoisonWhileFree(object);
}

void GC_FinishSweep() {
    GCState& s = g_GC;
    const int32_t posted = s.posted.load(std::memory_order_relaxed);
    while (s.finished < posted) {
        GCBatch& batch = s.batches[s.finished % GC_BATCH_SLOTS];
        if (!batch.completed.load(std::memory_order_acquire)) break;
        GC_SpliceRecycledLists(&batch.releaseList);
        GC_RunPendingReleases(&batch.releaseList);
        GC_RecycleParkedHolders(batch);
        batch.count = 0;
        ++s.finished;
    }
}

void GC_EndIfRanOutOfMemory() {
    std::atomic<bool>& flag = g_GC.ranOutOfMemory;
    if (flag.load(std::memory_order_relaxed) && flag.exchange(false, std::memory_order_acquire)) throw std::bad_alloc();
}

void GC_FreeObjectsNow(QZObjectBase** objects, int32_t count, GCReleaseList* list) {
    for (int32_t i = 0; i < count; ++i) GC_FreeDeadObject(objects[i], list);
    GC_RunPendingReleases(list);
    GC_DeleteArrayHolders(list);
    GC_SpliceRecycledLists(list);
}

void GC_BeginSweep(int32_t g) {
    GCState& s = g_GC;
    if (!s.threadedLatched) {
        // Holders of earlier threaded batches whose releases have run: the thread is idle.
        for (GCBatch& batch : s.batches) {
            GC_DeleteArrayHolders(&batch.releaseList);
            GC_SpliceRecycledLists(&batch.releaseList);
        }
    }
    s.sweepFreed = 0;
    s.sweepIndex = s.rangeStart;
    // Before the game runs again: the dead objects it could still reach by a side path.
    const int32_t start = s.rangeStart, end = s.rangeEnd;
    if (end <= start) return;
    ReuseChain reuse;
    GCBatch& batch = GC_FillingBatch();
    for (int32_t word = start >> 5, last = (end - 1) >> 5; word <= last; ++word) {
        uint32_t bits = g_GCTable.special[word] & g_GCTable.occupied[word] & ~s.bitmap[word] &
                        GC_WordBitsInRange(word, start, end);
        // The older objects of the range, unmarked by a young collection, are told by the table's
        // generation bytes without loading them.
        if (bits) bits &= GC_YoungEntries(g_GCTable.generations, word, g + 1);
        while (bits) {
            const int32_t index = word * 32 + __builtin_ctz(bits);
            bits &= bits - 1;
            SweepObject(g_GCTable.entries[index], index, g, true, reuse, batch);
        }
    }
    reuse.Flush();
}

bool GC_SweepStep(int32_t g, bool complete) {
    GCState& s = g_GC;
    const uint32_t* bitmap = s.bitmap;
    const int32_t end = s.rangeEnd;
    int32_t index = s.sweepIndex;
    int32_t freed = 0, freedSinceCheck = 0, wordsSinceCheck = 0, walked = 0;
    ReuseChain reuse;
    GCBatch& batch = GC_FillingBatch();
    QZObjectBase** entries = g_GCTable.entries;
    const uint8_t* generations = g_GCTable.generations;
    // The walk goes to the end of the range: with the occupancy map, the entries past the last
    // object cost a few loads a word, and the count of objects seen that could stop it sooner
    // would be off by the marked objects freed since.
    while (index < end) {
        const int32_t word = index >> 5;
        uint32_t dead = g_GCTable.occupied[word] & ~bitmap[word] & ~g_GCTable.special[word] &
                        GC_WordBitsInRange(word, index, end);
        index = std::min(end, (word + 1) * 32);
        // Unmarked objects older than the target live on. They are told by the table's generation
        // bytes, a word at a time: a young collection's range holds stretches of them, whose
        // entries are then never loaded.
        if (dead) dead &= GC_YoungEntries(generations, word, g + 1);
        if (dead) {
            // Where the dead lie close together, the entries of the words ahead: a page of entries
            // holds only 16 words, and the processor's own fetching ahead stops at each page's
            // end. (A stretch without dead objects never loads its entries.)
            if (index + kSweepEntriesWordsAhead * 32 < end)
                __builtin_prefetch(entries + index + kSweepEntriesWordsAhead * 32);
            int32_t dying[32];
            QZObjectBase* objects[32];
            int32_t n = 0;
            for (uint32_t bits = dead; bits; bits &= bits - 1, ++n) {
                const int32_t at = word * 32 + __builtin_ctz(bits);
                dying[n] = at;
                objects[n] = entries[at];
            }
            // The dead objects of a word are taken in a pipeline: the record of one a few places
            // ahead is fetched, its variable map (and the places of the sets where forgetting it
            // will look, which its creation stamp narrows down) nearer its turn, the map's entries
            // nearer still and its cells just before, so that the misses of the levels overlap
            // instead of following one another. A plain record's variables are read to tell
            // whether it can go straight to reuse.
            const auto prefetchRecord = [&](int32_t k) {
                const char* record = reinterpret_cast<const char*>(objects[k]);
                __builtin_prefetch(record);
                __builtin_prefetch(record + 64);
                __builtin_prefetch(record + 128);
            };
            const auto prefetchMapAndSets = [&](int32_t k) {
                const QZObjectBase* o = objects[k];
                PrefetchMap(o);
                ForEachSetHolding(o->flags, generations[dying[k]], g,
                                  [o](const GCGeneration& set) { set.PrefetchForget(o, o->creationStamp); });
            };
            const auto sweep = [&](int32_t k) {
                QZObjectBase* o = objects[k];
                // A special object still here is older than the target (the start of the sweep
                // took the dead ones); so may be any other.
                if (o->generation > g) return;
                SweepObject(o, dying[k], g, false, reuse, batch);
                ++freed;
                ++freedSinceCheck;
            };
            for (int32_t k = 0; k < n && k < kSweepRecordAhead; ++k) prefetchRecord(k);
            int32_t k = 0;
            // Every stage has an object ahead of it until the last few of the word.
            for (; k + kSweepRecordAhead < n; ++k) {
                prefetchRecord(k + kSweepRecordAhead);
                prefetchMapAndSets(k + kSweepMapAhead);
                PrefetchMapEntries(objects[k + kSweepEntriesAhead]);
                PrefetchMapCells(objects[k + kSweepCellsAhead]);
                sweep(k);
            }
            for (; k < n; ++k) {
                if (k + kSweepMapAhead < n) prefetchMapAndSets(k + kSweepMapAhead);
                if (k + kSweepEntriesAhead < n) PrefetchMapEntries(objects[k + kSweepEntriesAhead]);
                if (k + kSweepCellsAhead < n) PrefetchMapCells(objects[k + kSweepCellsAhead]);
                sweep(k);
            }
        }
        ++wordsSinceCheck;
        ++walked;
        if (!complete && (freedSinceCheck >= kSweepCheckFreed || wordsSinceCheck >= kSweepCheckWords)) {
            freedSinceCheck = wordsSinceCheck = 0;
            // Work: objects freed, and every 16 words walked (a few loads each).
            if (index < end && freed + walked / 16 >= s.phaseMinimumWork && GC_Now() >= s.deadline) {
                reuse.Flush();
                s.sweepIndex = index;
                return false;
            }
        }
    }
    reuse.Flush();
    s.sweepIndex = index;
    return true;
}

void GC_EndSweep() {
    GCState& s = g_GC;
    GCBatch& batch = GC_FillingBatch();
    // A thread stopped since the sweep began would never take the batch.
    if (s.threadedLatched && GC_ThreadRunning()) {
        if (batch.count > 0) {
            GC_PostBatch();
            return;
        }
        s.collectionTime.store(0, std::memory_order_relaxed);
        if (batch.parkedCount == 0) return;
        // Only parked holders: they are recycled at once when no batch before is left whose
        // releases may reach them, else they wait for those behind a batch of their own.
        if (s.finished == s.posted.load(std::memory_order_relaxed)) GC_RecycleParkedHolders(batch);
        else GC_PostBatch();
        return;
    }
    // Every dead object is out of the table and detached before the first is freed, so a release
    // between two of them never reaches a freed record.
    if (s.atOnceListBusy) {
        GCReleaseList list;
        GC_FreeObjectsNow(batch.deferred, batch.count, &list);
        list.FreeStorage();
    } else {
        s.atOnceListBusy = true;
        GC_FreeObjectsNow(batch.deferred, batch.count, &s.atOnceList);
        s.atOnceListBusy = false;
    }
    batch.count = 0;
    if (batch.parkedCount > 0) {
        // Batches a stopped thread left are finished first: their releases may reach the parked.
        GC_WaitForThread();
        GC_FinishSweep();
        GC_RecycleParkedHolders(batch);
    }
}
