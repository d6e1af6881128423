// The runner's maps from a 32-bit id to a record (instance ids, layer and element ids): open
// addressing over the shared Robin Hood probing, homes taken from the 31-bit id hash. A lookup
// stops at an empty slot or as soon as it has walked further than the resident it meets. Keys
// are compared as well as hashes: ids that differ only in their top bit share a hash.
#pragma once

#include <cstdint>

#include "runner/script/table/hash_key.h"
#include "runner/script/table/robin_hood_table.h"

template <class T>
class IntHashMap {
public:
    IntHashMap() { table_.Reset(8); }

    // The record stored under key, or null.
    T* Find(int32_t key) const {
        const int32_t index = table_.FindIndex(HashOf(key), [key](const Entry& e) { return e.key == key; });
        return index < 0 ? nullptr : table_.At(index).value;
    }

    // Stores value under key, replacing what was there.
    void Insert(int32_t key, T* value) {
        table_.GrowIfFull();
        const int32_t index =
            table_.FindOrAdd(Entry{value, key, HashOf(key)}, [key](const Entry& e) { return e.key == key; });
        if (index >= 0) table_.At(index).value = value;
    }

    // False when nothing was stored under key.
    bool Remove(int32_t key) {
        const int32_t index = table_.FindIndex(HashOf(key), [key](const Entry& e) { return e.key == key; });
        if (index < 0) return false;
        table_.RemoveAt(index);
        return true;
    }

    void Clear() { table_.Clear(); }
    int32_t Count() const { return table_.Count(); }

    // Calls fn(key, value) for every entry, in table order; fn must not change the map.
    template <class Fn>
    void ForEach(Fn fn) const {
        for (int32_t i = 0; i < table_.Capacity(); ++i) {
            const Entry& e = table_.At(i);
            if (e.hash != 0) fn(e.key, e.value);
        }
    }

private:
    struct Entry {
        T* value;
        int32_t key;
        int32_t hash;
    };
    static int32_t HashOf(int32_t key) { return RobinHood_StoredHash(Hash_IntKey(key)); }

    RobinHoodTable<Entry> table_;
};
