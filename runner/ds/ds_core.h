// What the six data-structure kinds share: their tables and handles, the lock "DsMutex", the
// collector proxy that keeps stored values alive, the marks that make a list or map entry own a
// nested container, the comparison epsilon and destroying everything.
#pragma once

#include <cstdint>

#include "runner/script/value/object_base.h"
#include "runner/script/value/rvalue.h"

class Mutex;
class CDS_List;
class CDS_Map;
class CDS_Grid;
class CDS_Queue;
class CDS_Stack;
class CDS_Priority;

// Marks on a stored value's kind word: the value names a nested map or list that the holder owns.
constexpr uint32_t DS_MARK_MAP = 0x80000000u;
constexpr uint32_t DS_MARK_LIST = 0x40000000u;
constexpr uint32_t DS_MARKS = DS_MARK_MAP | DS_MARK_LIST;

enum DsProxyKind : int32_t {
    DS_PROXY_DETACHED = -1,
    DS_PROXY_MAP = 1,
    DS_PROXY_LIST = 2,
    DS_PROXY_STACK = 3,
    DS_PROXY_QUEUE = 4,
    DS_PROXY_GRID = 5,
    DS_PROXY_PRIORITY = 6,
};

// The collector object that marks what a container holds. Containers are not collected; their
// proxies are, and the global object container keeps each live proxy as a root, but for a list
// that a script value holds (DsList_Hold): that one's proxy is marked only through the value, and
// should it die with the list still there, the list lets go of its values with it.
class DS_GCProxy final : public QZObjectBase {
public:
    DS_GCProxy(int32_t kind, void* container, bool root = true);
    ~DS_GCProxy() override = default;
    bool Mark(uint32_t* bitmap, int32_t bitCount) override;
    void Free(bool keepSmallMap) override;
    void FreeDeferred(bool keepSmallMap, GCReleaseList* list) override;
    // A held list's proxy that dies takes the list's values with it (ds_core.cpp).
    void DetachWeakRefs() override;

    int32_t structureKind;
    void* container;
};

// Values of these kinds hold something the collector must see (arrays, structs and methods,
// kind 11).
inline bool Ds_IsGCKind(const RValue& v) {
    const uint32_t k = v.Kind();
    return k == VALUE_ARRAY || k == VALUE_OBJECT || k == VALUE_ACCESSOR;
}

// Makes the proxy when it is missing.
void Ds_EnsureProxy(DS_GCProxy*& proxy, int32_t kind, void* container, bool root = true);
// The proxy stops marking and leaves the roots; the collector frees it later.
void Ds_DetachProxy(DS_GCProxy*& proxy);
// Stores a copy of value (kind word with its marks, a reference taken) into slot, releasing the
// slot's value first when live; the proxy (made when value needs one) holds the reference.
void Ds_Store(RValue* slot, const RValue& value, DS_GCProxy*& proxy, int32_t proxyKind, void* container, bool live);
// Releases a stored value and leaves it undefined (marks cleared).
void Ds_Release(RValue* slot);

// --- comparison ---
extern double g_DsEpsilon;
// Grid accessors and statistics consult this (the release-mode built-in turns it off).
extern bool g_DsRuntimeChecks;
void Ds_SetPrecision(double precision);
// RValue_Compare with the data-structure epsilon.
int32_t Ds_Compare(const RValue& a, const RValue& b);
// Two strings of one record (the stored key and a key that is a copy of it): equal without
// Ds_Compare's call.
inline bool Ds_SameString(const RValue& stored, const RValue& key) {
    return (stored.kind & ~DS_MARKS) == VALUE_STRING && key.kind == VALUE_STRING && stored.str == key.str && key.str;
}

// --- the lock ---
Mutex& Ds_Mutex();
class DsMutexGuard {
public:
    DsMutexGuard();
    ~DsMutexGuard();
    DsMutexGuard(const DsMutexGuard&) = delete;
    DsMutexGuard& operator=(const DsMutexGuard&) = delete;
};

// --- tables ---
// Slots of one kind: used length only grows; capacity grows by 16. A new container takes the
// lowest free index. Every slot below firstFree is live (a slot is emptied through Free, which
// lowers it), so a create does not walk again over the live containers a game keeps by the
// thousand.
template <typename T>
struct DsTable {
    T** slots = nullptr;
    int32_t used = 0;
    int32_t capacity = 0;
    int32_t firstFree = 0;

    int32_t Alloc() {
        for (int32_t i = firstFree; i < used; ++i)
            if (!slots[i]) {
                // Not past it: the caller fills the slot, and one left empty is found again.
                firstFree = i;
                return i;
            }
        if (used == capacity) Grow();
        firstFree = used;
        return used++;
    }
    // Empties a slot (its container is the caller's to delete).
    void Free(int32_t index) {
        slots[index] = nullptr;
        if (index < firstFree) firstFree = index;
    }
    T* Get(int32_t index) const { return index >= 0 && index < used ? slots[index] : nullptr; }
    void Grow();
    int32_t CountLive(int32_t* highest, int32_t* length) const {
        int32_t n = 0, top = -1;
        for (int32_t i = 0; i < used; ++i)
            if (slots[i]) {
                ++n;
                top = i;
            }
        if (highest) *highest = top;
        if (length) *length = used;
        return n;
    }
};

extern DsTable<CDS_List> g_DsLists;
extern DsTable<CDS_Map> g_DsMaps;
extern DsTable<CDS_Grid> g_DsGrids;
extern DsTable<CDS_Queue> g_DsQueues;
extern DsTable<CDS_Stack> g_DsStacks;
extern DsTable<CDS_Priority> g_DsPriorities;

int32_t DsMap_AllocIndex();   // under "DsMutex"
int32_t DsList_AllocIndex();  // no lock
CDS_Grid** DsGrid_GetTable(int32_t* length);
CDS_Priority** DsPriority_GetTable(int32_t* length);
CDS_Queue** DsQueue_GetTable(int32_t* length);
CDS_Stack** DsStack_GetTable(int32_t* length);
int32_t DsGrid_CountLive(int32_t* highest, int32_t* length);
int32_t DsList_CountLive(int32_t* highest, int32_t* length);
int32_t DsMap_CountLive(int32_t* highest, int32_t* length);
int32_t DsPriority_CountLive(int32_t* highest, int32_t* length);
int32_t DsQueue_CountLive(int32_t* highest, int32_t* length);
int32_t DsStack_CountLive(int32_t* highest, int32_t* length);

// --- destroying ---
// Destroys the container a marked value names (map mark first). A container whose own clear is
// under way anywhere up the chain is left alone, so a cycle of marks destroys each one once.
void Ds_DestroyMarked(const RValue& value);
// Stamps a list or map whose clear or destroy begins a walk.
void Ds_BeginListWalk(CDS_List* list);
void Ds_BeginMapWalk(CDS_Map* map);
// The ds_list_destroy and ds_map_destroy routines: nothing for an index out of range or free.
void DsList_DestroyIndex(int32_t index);
void DsMap_DestroyIndex(int32_t index);
void Ds_DestroyAll();

// The map the asynchronous pass hands to scripts as async_load, -1 for none.
extern int32_t g_DsAsyncEventMap;

// The kinds' handle type codes and ds_exists type numbers.
enum DsExistsType : int32_t {
    DS_TYPE_MAP = 1, DS_TYPE_LIST = 2, DS_TYPE_STACK = 3, DS_TYPE_QUEUE = 4, DS_TYPE_GRID = 5, DS_TYPE_PRIORITY = 6,
};
bool Ds_Exists(const RValue& id, int32_t type);

// An unstable quicksort that stays in bounds whatever the ordering answers: comparisons of
// script values are not always consistent (a number and a non-numeric text are "after" each
// other both ways).
template <typename T, typename Less>
void Ds_QuickSort(T* v, int32_t lo, int32_t hi, const Less& less) {
    while (lo < hi) {
        const T pivot = v[lo + (hi - lo) / 2];
        int32_t i = lo, j = hi;
        while (i <= j) {
            while (i <= hi && less(v[i], pivot)) ++i;
            while (j >= lo && less(pivot, v[j])) --j;
            if (i <= j) {
                const T t = v[i];
                v[i] = v[j];
                v[j] = t;
                ++i;
                --j;
            }
        }
        // An ordering that puts a value before itself could leave one side whole: shrink both.
        if (j >= hi) j = hi - 1;
        if (i <= lo) i = lo + 1;
        if (j - lo < hi - i) {
            Ds_QuickSort(v, lo, j, less);
            lo = i;
        } else {
            Ds_QuickSort(v, i, hi, less);
            hi = j;
        }
    }
}
