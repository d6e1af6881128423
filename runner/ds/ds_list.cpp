/*
 * Implements a growable list of script values and the index-based calls native code makes on it.
 * New values enter through StoreAt, which hands the list's proxy to Ds_Store, after GrowTo has
 * made room. Marks in an element's kind tell Clear which elements name a nested structure to
 * destroy along with the list. The functions at the end find lists by index in g_DsLists.
 */
#include "runner/ds/ds_list.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "runner/platform/random.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_container.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/value/compare.h"

CDS_List::~CDS_List() {
    Clear();
    // Clear keeps the proxy of a held list, so it is detached here before the storage goes.
    Ds_DetachProxy(proxy);
    std::free(elements);
}

void CDS_List::GrowTo(int32_t newCapacity) {
    if (newCapacity <= capacity) return;
    auto* grown = static_cast<RValue*>(std::realloc(elements, sizeof(RValue) * size_t(newCapacity)));
    if (!grown) throw std::bad_alloc();  // the list as it was
    // New storage reads as the number 0 (all zero bytes).
    std::memset(static_cast<void*>(grown + capacity), 0, sizeof(RValue) * size_t(newCapacity - capacity));
    // Assigned only after realloc succeeds: on failure the old block is still valid and still
    // owned.
    elements = grown;
    capacity = newCapacity;
}

// live is false where the slot has just been blanked (Insert, Assign) and true where it may hold
// an earlier value (Add, Replace, Set).
void CDS_List::StoreAt(int32_t position, const RValue& value, bool live) {
    Ds_Store(&elements[position], value, proxy, DS_PROXY_LIST, this, live);
}

void CDS_List::Add(const RValue& value) {
    // Steps of 16 up to capacity 128, then an eighth: 128 grows to 144, 144 to 162, 162 to 182.
    if (size >= capacity) GrowTo(capacity + (capacity / 8 > 16 ? capacity / 8 : 16));
    StoreAt(size, value, true);
    ++size;
}

void CDS_List::Insert(int32_t position, const RValue& value) {
    if (position < 0 || position > size) return;
    if (size >= capacity) GrowTo(size + 16);
    std::memmove(static_cast<void*>(&elements[position + 1]), &elements[position],
                 sizeof(RValue) * size_t(size - position));
    // The slot still has the bits of the element just moved up; without this reset the store would
    // see that element's value as the one to replace.
    elements[position].InitUnset();
    StoreAt(position, value, false);
    ++size;
}

// Frees the value but does not destroy a nested structure it marks, unlike Clear.
void CDS_List::Delete(int32_t position) {
    if (position < 0 || position >= size) return;
    elements[position].kind &= ~DS_MARKS;
    elements[position].Free();
    std::memmove(static_cast<void*>(&elements[position]), &elements[position + 1],
                 sizeof(RValue) * size_t(size - position - 1));
    // The last slot now repeats the bits of the element moved down from it. Zeroing it leaves one
    // owner and a plain 0 for a later Set to expose.
    std::memset(static_cast<void*>(&elements[size - 1]), 0, sizeof(RValue));
    --size;
}

void CDS_List::Replace(int32_t position, const RValue& value) {
    if (position < 0 || position >= size) {
        Script_RuntimeError("ds_list_replace :: Trying to access an out-of-bounds index [| %d]", position);
        return;
    }
    StoreAt(position, value, true);
}

void CDS_List::Set(int32_t position, const RValue& value, RValue* old) {
    if (position < 0) {
        Script_RuntimeError("DS_LIST index is negative (%d)\n", position);
        return;
    }
    // Writing past the end extends the list over dead slots: with size 2, position 5 gives size 6
    // and exposes slots 2 to 4. With capacity 16, position 20 gives size 21 and grows to 37.
    if (position >= size) size = position + 1;
    if (size >= capacity) GrowTo(size + 16);
    if (old) {
        old->Free();
        RValue copy = elements[position];
        copy.kind &= ~DS_MARKS;
        old->CopyInto(copy);
    }
    StoreAt(position, value, true);
}

int32_t CDS_List::FindIndex(const RValue& value) const {
    if (value.kind == VALUE_REAL) {
        // Numbers against stored numbers are compared in the loop itself: a search walks the
        // whole list, and the general comparison costs a call and two copies per element.
        const double wanted = value.real;
        for (int32_t i = 0; i < size; ++i) {
            const RValue& e = elements[i];
            // Marks are masked off, so a search for 7 also finds a map index 7 added by
            // DsList_AddMap.
            if ((e.kind & ~DS_MARKS) == VALUE_REAL) {
                if (CompareRule_R(e.real, wanted, g_DsEpsilon) == 0) return i;
            } else if (Ds_Compare(e, value) == 0) {
                return i;
            }
        }
        return -1;
    }
    for (int32_t i = 0; i < size; ++i) {
        RValue element = elements[i];
        element.kind &= ~DS_MARKS;
        if (Ds_Compare(element, value) == 0) return i;
    }
    return -1;
}

void CDS_List::Clear() {
    // DsList_Clear already holds this mutex when it calls here, so the same thread must be able to
    // lock it again.
    MutexLock lock(Ds_Mutex());
    Ds_BeginListWalk(this);
    // A nested clear of the same list restores true, leaving the flag set for the outer one.
    const bool wasWalking = walking;
    walking = true;
    for (int32_t i = 0; i < size; ++i) {
        const RValue element = elements[i];
        if (element.kind & DS_MARKS) Ds_DestroyMarked(element);
    }
    walking = wasWalking;
    // A second pass, because the first needs the marks of the elements intact.
    for (int32_t i = 0; i < size; ++i) Ds_Release(&elements[i]);
    size = 0;
    if (!held) Ds_DetachProxy(proxy);
}

void CDS_List::Assign(const CDS_List* source) {
    if (!source) {
        Clear();
        return;
    }
    // Going on would free the very elements that are to be copied.
    if (source == this) return;
    // Every slot the destination has, dead ones included, holds a value to release.
    for (int32_t i = 0; i < capacity; ++i) {
        elements[i].kind &= ~DS_MARKS;
        elements[i].Free();
    }
    std::free(elements);
    // At least one element is requested, since calloc of zero bytes may return null.
    elements = static_cast<RValue*>(std::calloc(size_t(source->capacity > 0 ? source->capacity : 1), sizeof(RValue)));
    capacity = source->capacity;
    size = source->size;
    // Made before the stores, which pass the proxy on; for a held list it stays out of the roots.
    if (source->proxy) Ds_EnsureProxy(proxy, DS_PROXY_LIST, this, !held);
    for (int32_t i = 0; i < capacity; ++i) StoreAt(i, source->elements[i], false);
}

namespace ds_list {

// Strict order for the sort: comparing 2 with 5 is negative, so 2 goes first with direction 1 and
// last with -1. Equal values give false either way.
struct SortOrder {
    int32_t direction;
    bool operator()(const RValue& a, const RValue& b) const {
        RValue x = a, y = b;
        x.kind &= ~DS_MARKS;
        y.kind &= ~DS_MARKS;
        return Ds_Compare(x, y) * direction < 0;
    }
};

}  // namespace ds_list

void CDS_List::Sort(bool ascending) {
    if (size > 1) Ds_QuickSort(elements, 0, size - 1, ds_list::SortOrder{ascending ? 1 : -1});
}

void CDS_List::Shuffle() {
    // Eight random swaps an element, so 40 for a list of 5; an empty list never asks for a random
    // number. Marks travel with their elements.
    for (int64_t n = int64_t(size) * 8; n > 0; --n) {
        const uint32_t a = Random_Int(size);
        const uint32_t b = Random_Int(size);
        const RValue t = elements[a];
        elements[a] = elements[b];
        elements[b] = t;
    }
}

// Dead slots are not marked, which relies on them holding no reference.
void CDS_List::MarkValues(DS_GCProxy* p) const {
    for (int32_t i = 0; i < size; ++i) RValue_GCMark(elements[i], p);
}

int32_t DsList_Create() {
    MutexLock lock(Ds_Mutex());
    const int32_t index = g_DsLists.Alloc();
    // Filled under the same lock as Alloc, so no other holder of the mutex finds the index without
    // its list.
    g_DsLists.slots[index] = new CDS_List();
    return index;
}

DS_GCProxy* DsList_Hold(int32_t index) {
    MutexLock lock(Ds_Mutex());
    CDS_List* list = g_DsLists.Get(index);
    if (!list) return nullptr;
    // Only the first hold takes an existing proxy out of the container; later calls return the
    // same proxy.
    if (!list->held) {
        if (list->proxy) ObjectContainer_Remove(list->proxy);
        list->held = true;
    }
    Ds_EnsureProxy(list->proxy, DS_PROXY_LIST, list, false);
    return list->proxy;
}

CDS_List* DsList_Get(int32_t index) {
    CDS_List* list = g_DsLists.Get(index);
    if (!list) Script_RuntimeError("Data structure with index does not exist.");
    return list;
}

void DsList_AddInt64(int32_t index, int64_t value) {
    if (CDS_List* list = DsList_Get(index)) {
        RValue v;
        v.InitInt64(value);
        list->Add(v);
    }
}

void DsList_AddMap(int32_t index, int32_t mapIndex) {
    MutexLock lock(Ds_Mutex());
    if (CDS_List* list = DsList_Get(index)) {
        RValue v;
        v.InitReal(mapIndex);
        list->Add(v);
        // Add has just filled slot size - 1. The mark makes Clear destroy the map too, and the
        // lock keeps other holders from appending in between.
        list->elements[list->size - 1].kind |= DS_MARK_MAP;
    }
}

void DsList_Clear(int32_t index) {
    MutexLock lock(Ds_Mutex());
    if (CDS_List* list = DsList_Get(index)) list->Clear();
}
