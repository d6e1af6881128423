#include "runner/ds/ds_core.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_sequences.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/value/compare.h"
#include "runner/script/value/conversions.h"

double g_DsEpsilon = 0.00000001;
bool g_DsRuntimeChecks = true;
int32_t g_DsAsyncEventMap = -1;

DsTable<CDS_List> g_DsLists;
DsTable<CDS_Map> g_DsMaps;
DsTable<CDS_Grid> g_DsGrids;
DsTable<CDS_Queue> g_DsQueues;
DsTable<CDS_Stack> g_DsStacks;
DsTable<CDS_Priority> g_DsPriorities;

namespace ds_core {
// The destroy stamps: a counter, and the stamp of the current map and list walks.
int32_t g_stampCounter = 1;
int32_t g_mapStamp = 1;
int32_t g_listStamp = 1;
}  // namespace ds_core

template <typename T>
void DsTable<T>::Grow() {
    const int32_t grown = capacity + 16;
    T** slots2 = static_cast<T**>(std::realloc(slots, sizeof(T*) * size_t(grown)));
    if (!slots2) throw std::bad_alloc();  // the table as it was
    std::memset(slots2 + capacity, 0, sizeof(T*) * 16);
    slots = slots2;
    capacity = grown;
}

template struct DsTable<CDS_List>;
template struct DsTable<CDS_Map>;
template struct DsTable<CDS_Grid>;
template struct DsTable<CDS_Queue>;
template struct DsTable<CDS_Stack>;
template struct DsTable<CDS_Priority>;

DS_GCProxy::DS_GCProxy(int32_t kind, void* watched, bool root)
    : QZObjectBase(0, VALUE_UNSET), structureKind(kind), container(watched) {
    objectKind = OBJECT_KIND_CONTAINER;
    GC_RegisterObject(this);
    if (root) ObjectContainer_Add(this);
}

bool DS_GCProxy::Mark(uint32_t* bitmap, int32_t bitCount) {
    if (!QZObjectBase::Mark(bitmap, bitCount)) return false;
    switch (structureKind) {
    case DS_PROXY_MAP: static_cast<CDS_Map*>(container)->MarkValues(this); break;
    case DS_PROXY_LIST: static_cast<CDS_List*>(container)->MarkValues(this); break;
    case DS_PROXY_STACK: static_cast<CDS_Stack*>(container)->MarkValues(this); break;
    case DS_PROXY_QUEUE: static_cast<CDS_Queue*>(container)->MarkValues(this); break;
    case DS_PROXY_GRID: static_cast<CDS_Grid*>(container)->MarkValues(this); break;
    case DS_PROXY_PRIORITY: static_cast<CDS_Priority*>(container)->MarkValues(this); break;
    default: break;
    }
    return true;
}

// Only a held list's proxy can die while its list lives: its holder died without destroying the
// list (at the game's end no dispose handler runs). The values the proxy kept alive die with it,
// so the list lets go of them here, on the main thread while they are still whole, as a clear
// does; it is a plain list from then on. Left in the list they would be released after they were
// freed, when the list goes.
static void LetGoOfHeldList(DS_GCProxy* proxy) {
    if (proxy->structureKind != DS_PROXY_LIST || !proxy->container) return;
    MutexLock lock(Ds_Mutex());
    auto* list = static_cast<CDS_List*>(proxy->container);
    proxy->structureKind = DS_PROXY_DETACHED;
    proxy->container = nullptr;
    if (list->proxy != proxy) return;
    list->proxy = nullptr;
    list->held = false;
    list->Clear();
}

void DS_GCProxy::DetachWeakRefs() {
    LetGoOfHeldList(this);
    QZObjectBase::DetachWeakRefs();
}

void DS_GCProxy::Free(bool keepSmallMap) {
    DetachWeakRefs();
    FreeVariables(keepSmallMap, nullptr);
    delete this;
}

// The collector thread's free touches no container: the sweep ran DetachWeakRefs on the main
// thread first (every proxy is registered as special).
void DS_GCProxy::FreeDeferred(bool keepSmallMap, GCReleaseList* list) {
    FreeVariables(keepSmallMap, list);
    delete this;
}

void Ds_EnsureProxy(DS_GCProxy*& proxy, int32_t kind, void* container, bool root) {
    if (!proxy) proxy = new DS_GCProxy(kind, container, root);
}

void Ds_DetachProxy(DS_GCProxy*& proxy) {
    if (!proxy) return;
    proxy->structureKind = DS_PROXY_DETACHED;
    proxy->container = nullptr;
    ObjectContainer_Remove(proxy);
    proxy = nullptr;
}

void Ds_Store(RValue* slot, const RValue& value, DS_GCProxy*& proxy, int32_t proxyKind, void* container, bool live) {
    if (Ds_IsGCKind(value)) Ds_EnsureProxy(proxy, proxyKind, container);
    GCOwnerStack_Push(proxy);
    RValue copy;
    copy.CopyInto(value);
    if (live) {
        slot->kind &= ~DS_MARKS;
        slot->Free();
    }
    *slot = copy;
    GCOwnerStack_Pop(1);
}

void Ds_Release(RValue* slot) {
    slot->kind &= ~DS_MARKS;
    slot->Free();
    slot->InitUndefined();
}

void Ds_SetPrecision(double precision) { g_DsEpsilon = std::fabs(precision); }

int32_t Ds_Compare(const RValue& a, const RValue& b) {
    const uint32_t ka = a.kind & ~DS_MARKS, kb = b.kind & ~DS_MARKS;
    if (ka == VALUE_REAL && kb == VALUE_REAL) return CompareRule_R(a.real, b.real, g_DsEpsilon);
    // Two texts: the same record, or bytes of equal length compared at once.
    if (ka == VALUE_STRING && kb == VALUE_STRING && a.str && b.str) {
        if (a.str == b.str) return 0;
        const int32_t la = a.str->Length(), lb = b.str->Length();
        if (la == lb && Compare_SameBytes(a.str->text, b.str->text, size_t(la))) return 0;
    }
    RValue x = a, y = b;
    x.kind &= ~DS_MARKS;
    y.kind &= ~DS_MARKS;
    return RValue_Compare(x, y, g_DsEpsilon, false);
}

Mutex& Ds_Mutex() {
    static Mutex mutex("DsMutex");
    return mutex;
}

DsMutexGuard::DsMutexGuard() { Ds_Mutex().Lock(); }
DsMutexGuard::~DsMutexGuard() { Ds_Mutex().Unlock(); }

int32_t DsMap_AllocIndex() {
    MutexLock lock(Ds_Mutex());
    return g_DsMaps.Alloc();
}

int32_t DsList_AllocIndex() { return g_DsLists.Alloc(); }

CDS_Grid** DsGrid_GetTable(int32_t* length) {
    *length = g_DsGrids.used;
    return g_DsGrids.slots;
}
CDS_Priority** DsPriority_GetTable(int32_t* length) {
    *length = g_DsPriorities.used;
    return g_DsPriorities.slots;
}
CDS_Queue** DsQueue_GetTable(int32_t* length) {
    *length = g_DsQueues.used;
    return g_DsQueues.slots;
}
CDS_Stack** DsStack_GetTable(int32_t* length) {
    *length = g_DsStacks.used;
    return g_DsStacks.slots;
}
int32_t DsGrid_CountLive(int32_t* h, int32_t* l) { return g_DsGrids.CountLive(h, l); }
int32_t DsList_CountLive(int32_t* h, int32_t* l) { return g_DsLists.CountLive(h, l); }
int32_t DsMap_CountLive(int32_t* h, int32_t* l) { return g_DsMaps.CountLive(h, l); }
int32_t DsPriority_CountLive(int32_t* h, int32_t* l) { return g_DsPriorities.CountLive(h, l); }
int32_t DsQueue_CountLive(int32_t* h, int32_t* l) { return g_DsQueues.CountLive(h, l); }
int32_t DsStack_CountLive(int32_t* h, int32_t* l) { return g_DsStacks.CountLive(h, l); }

void Ds_BeginListWalk(CDS_List* list) {
    list->stamp = ++ds_core::g_stampCounter;
    ds_core::g_listStamp = list->stamp;
}

void Ds_BeginMapWalk(CDS_Map* map) {
    map->stamp = ++ds_core::g_stampCounter;
    ds_core::g_mapStamp = map->stamp;
}

void Ds_DestroyMarked(const RValue& value) {
    RValue plain = value;
    plain.kind &= ~DS_MARKS;
    const int32_t index = plain.Kind() == VALUE_REF ? int32_t(uint32_t(plain.bits)) : RValue_ToInt32(plain);
    if (value.kind & DS_MARK_MAP) {
        CDS_Map* map = g_DsMaps.Get(index);
        if (map && !map->walking) {
            g_DsMaps.Free(index);
            delete map;
        }
        return;
    }
    CDS_List* list = g_DsLists.Get(index);
    if (list && !list->walking) {
        g_DsLists.Free(index);
        delete list;
    }
}

void DsList_DestroyIndex(int32_t index) {
    MutexLock lock(Ds_Mutex());
    CDS_List* list = g_DsLists.Get(index);
    if (!list) return;
    list->Clear();
    g_DsLists.Free(index);
    delete list;
}

void DsMap_DestroyIndex(int32_t index) {
    MutexLock lock(Ds_Mutex());
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) return;
    map->Clear();
    g_DsMaps.Free(index);
    delete map;
}

void Ds_DestroyAll() {
    MutexLock lock(Ds_Mutex());
    for (int32_t i = 0; i < g_DsMaps.used; ++i) DsMap_DestroyIndex(i);
    for (int32_t i = 0; i < g_DsLists.used; ++i) DsList_DestroyIndex(i);
    for (int32_t i = 0; i < g_DsStacks.used; ++i) {
        delete g_DsStacks.slots[i];
        g_DsStacks.Free(i);
    }
    for (int32_t i = 0; i < g_DsQueues.used; ++i) {
        delete g_DsQueues.slots[i];
        g_DsQueues.Free(i);
    }
    for (int32_t i = 0; i < g_DsGrids.used; ++i) {
        delete g_DsGrids.slots[i];
        g_DsGrids.Free(i);
    }
    for (int32_t i = 0; i < g_DsPriorities.used; ++i) {
        delete g_DsPriorities.slots[i];
        g_DsPriorities.Free(i);
    }
    g_DsAsyncEventMap = -1;
}

namespace ds_core {
template <typename T>
bool LiveIn(const DsTable<T>& table, const RValue& id, uint32_t code) {
    int32_t index;
    if (id.Kind() == VALUE_REF) {
        if (uint32_t(id.bits >> 32) != code) return false;
        index = int32_t(uint32_t(id.bits));
    } else {
        RValue copy = id;
        index = Arg_GetInt32(&copy, 0);
    }
    return table.Get(index) != nullptr;
}
}  // namespace ds_core

bool Ds_Exists(const RValue& id, int32_t type) {
    MutexLock lock(Ds_Mutex());
    switch (type) {
    case DS_TYPE_MAP: return ds_core::LiveIn(g_DsMaps, id, REFTYPE_DS_MAP);
    case DS_TYPE_LIST: return ds_core::LiveIn(g_DsLists, id, REFTYPE_DS_LIST);
    case DS_TYPE_STACK: return ds_core::LiveIn(g_DsStacks, id, REFTYPE_DS_STACK);
    case DS_TYPE_QUEUE: return ds_core::LiveIn(g_DsQueues, id, REFTYPE_DS_QUEUE);
    case DS_TYPE_GRID: return ds_core::LiveIn(g_DsGrids, id, REFTYPE_DS_GRID);
    case DS_TYPE_PRIORITY: return ds_core::LiveIn(g_DsPriorities, id, REFTYPE_DS_PRIORITY);
    default: return false;
    }
}
