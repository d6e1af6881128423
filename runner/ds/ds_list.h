// The growable array of script values behind the ds_list built-ins. Dead slots past the size
// keep a value (the number 0 for new or vacated storage, undefined after a clear) that a later
// set past the size exposes.
#pragma once

#include <cstdint>

#include "runner/ds/ds_core.h"

class CDS_List {
public:
    CDS_List() = default;
    virtual ~CDS_List();
    CDS_List(const CDS_List&) = delete;
    CDS_List& operator=(const CDS_List&) = delete;

    void Add(const RValue& value);
    void Insert(int32_t position, const RValue& value);
    void Delete(int32_t position);
    void Replace(int32_t position, const RValue& value);
    // old, when given, receives a copy of the slot's value before the store.
    void Set(int32_t position, const RValue& value, RValue* old);
    int32_t FindIndex(const RValue& value) const;
    RValue* GetItem(int32_t position) const {
        return position >= 0 && position < size ? &elements[position] : nullptr;
    }
    int32_t GetCount() const { return size; }
    void Clear();
    void Assign(const CDS_List* source);
    void Sort(bool ascending);
    void Shuffle();
    char* WriteToString() const;  // new[]
    bool ReadFromString(const char* text, bool legacy);
    void MarkValues(DS_GCProxy* proxy) const;

    int32_t size = 0;
    int32_t capacity = 0;
    RValue* elements = nullptr;
    int32_t stamp = 0;
    bool walking = false;  // its clear is under way
    DS_GCProxy* proxy = nullptr;
    // A script value holds the proxy (DsList_Hold): it stays, even empty, until the list goes.
    bool held = false;

    void GrowTo(int32_t newCapacity);
    void StoreAt(int32_t position, const RValue& value, bool live);
};

// Creates a list in a new slot (under "DsMutex"); its index.
int32_t DsList_Create();
// The list's proxy out of the roots, made now if missing and kept for the list's life: what the
// list holds stays alive only while something reaches the returned proxy, so a list kept by a
// struct can go with the struct (whose dispose destroys it) even when its elements reach back.
// Should the proxy die with the list still there, the list lets go of its values as it dies.
// Null for an index that names no list.
DS_GCProxy* DsList_Hold(int32_t index);
// The list, or null after the run-time error "Data structure with index does not exist.".
CDS_List* DsList_Get(int32_t index);
void DsList_AddInt64(int32_t index, int64_t value);
void DsList_AddMap(int32_t index, int32_t mapIndex);
void DsList_Clear(int32_t index);
