// The sweep and the freeing of dead objects, on the collector thread or at once.
//
// A dead object may hold an array value whose array is dead too. Releasing such a value touches
// the array's record, so no record is freed before every release that may reach it has run: the
// objects' contents go through a release list first, and array holders (which own the records)
// are deleted only after the list's releases ran.
#include "runner/script/error.h"
#include "runner/script/gc_internal.h"
#include "runner/script/memory.h"
#include "runner/script/ref_array.h"
#include "runner/script/rvalue_pool.h"

namespace {

template <class T>
void GrowArray(T*& array, int32_t& capacity) {
    capacity = capacity ? capacity * 2 : 1;
    array = static_cast<T*>(CodeMain_Realloc(array, sizeof(T) * size_t(capacity)));
}

void AppendDeferred(QZObjectBase* object) {
    GCState& s = g_GC;
    if (s.deferredCount == s.deferredCapacity) GrowArray(s.deferred, s.deferredCapacity);
    s.deferred[s.deferredCount++] = object;
}

// Step 2 and 3 of finishing a sweep: the strings and arrays left by the freed objects are
// released, the cells they sat in go back to the cell pool.
void RunPendingReleases(GCReleaseList* list) {
    for (int32_t i = list->pendingCount - 1; i >= 0; --i) {
        RValue* cell = list->pending[i];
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
        if (list->pendingReturnCell[i]) list->RecycleCell(cell);
    }
    list->pendingCount = 0;
    if (list->returnedHead) RValuePool_SpliceReturned(list->returnedHead, list->returnedTail, list->returnedCount);
    list->returnedHead = list->returnedTail = nullptr;
    list->returnedCount = 0;
}

void SpliceRecycledLists() {
    for (int32_t kind = 0; kind < OBJECT_KIND_COUNT; ++kind) {
        GCRecycledList& r = g_GC.recycled[kind];
        if (!r.head) continue;
        QZObjectBase::AppendToReuseList(kind, r.head, r.tail);
        r.head = r.tail = nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// GCReleaseList

void GCReleaseList::AddPending(RValue* cell, bool returnCell) {
    if (pendingCount == pendingCapacity) {
        int32_t capacity = pendingCapacity;
        GrowArray(pending, capacity);
        pendingReturnCell = static_cast<uint8_t*>(CodeMain_Realloc(pendingReturnCell, size_t(capacity)));
        pendingCapacity = capacity;
    }
    pending[pendingCount] = cell;
    pendingReturnCell[pendingCount] = returnCell ? 1 : 0;
    ++pendingCount;
}

void GCReleaseList::RecycleCell(RValue* cell) {
    cell->ptr = returnedHead;
    returnedHead = cell;
    if (!returnedTail) returnedTail = cell;
    ++returnedCount;
}

void GCReleaseList::AddArrayHolder(GCArrayThing* holder) {
    if (holderCount == holderCapacity) GrowArray(holders, holderCapacity);
    holders[holderCount++] = holder;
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

void GC_DeleteArrayHolders(GCReleaseList* list) {
    for (int32_t i = list->holderCount - 1; i >= 0; --i) {
        GCArrayThing* holder = list->holders[i];
        if (!holder) {
            DebugConsole_Output("NULL array found in free list\n");
            continue;
        }
        if (!holder->array) DebugConsole_Output("Array in free list is malformed\n");
        delete holder;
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
    GCRecycledList& r = g_GC.recycled[kind];
    object->prev = nullptr;
    object->next = r.head;
    if (!r.head) r.tail = object;
    r.head = object;
}

void GC_FinishSweep() {
    GCState& s = g_GC;
    SpliceRecycledLists();
    RunPendingReleases(&s.releaseList);
    s.deferredCount = 0;
    s.handedCount = 0;
}

void GC_FreeObjectsNow(QZObjectBase** objects, int32_t count) {
    // Uses the recycled lists: callers have made sure no batch is in flight.
    GCReleaseList list;
    for (int32_t i = 0; i < count; ++i) GC_FreeDeadObject(objects[i], &list);
    SpliceRecycledLists();
    RunPendingReleases(&list);
    GC_DeleteArrayHolders(&list);
    list.FreeStorage();
}

int32_t GC_Sweep(int32_t g, int32_t liveCount) {
    GCState& s = g_GC;
    if (!s.threadedLatched) {
        // Holders of an earlier threaded batch whose releases have run: the thread is idle.
        GC_DeleteArrayHolders(&s.releaseList);
    }
    s.deferredCount = 0;
    int32_t seen = 0;
    int32_t freed = 0;
    int32_t index = s.rangeStart;
    const int32_t end = s.rangeEnd;
    while (index < end && seen < liveCount) {
        uint32_t word = s.bitmap[index >> 5];
        if ((index & 31) == 0 && index + 32 <= end && word == 0xffffffffu) {
            seen += 32;
            index += 32;
            continue;
        }
        if (word & (1u << (index & 31))) {
            ++seen;
            ++index;
            continue;
        }
        QZObjectBase* o = g_GCTable.entries[index];
        if (o) {
            ++seen;
            if (o->generation <= g) {
                if (o->tableIndex != index)
                    DebugConsole_Output("Entry in wrong slot - entry = %d, actual = %d\n", o->tableIndex, index);
                // Only the sets below g can hold it: the remembered set of g was a root.
                if (o->flags & OBJECT_REMEMBERED)
                    for (int32_t i = 0; i < g; ++i) GC_Generation(i).Forget(o);
                // Weak references are runner state of the main thread: detached here either way.
                o->DetachWeakRefs();
                GCObjectTable_RemoveAt(index);
                AppendDeferred(o);
                ++freed;
            }
        }
        ++index;
    }
    if (!s.threadedLatched) {
        // Every dead object is out of the table and detached before the first is freed, so a
        // release between two of them never reaches a freed record.
        GC_FreeObjectsNow(s.deferred, s.deferredCount);
        s.deferredCount = 0;
    }
    return freed;
}
