// A map from int32 to int32: open addressing with linear probing and Robin Hood ordering, the
// layout shared by the runtime's hash tables. A stored hash of 0 marks an empty entry, so a key
// whose hash comes out as 0 is stored under 1 instead; lookups always compare keys as well.
#pragma once

#include <cstdint>

#include "runner/script/table/robin_hood_table.h"

class IntIntMap {
public:
    struct Entry {
        int32_t value;
        int32_t key;
        int32_t hash;  // 0: empty
    };

    explicit IntIntMap(int32_t capacity = 8);
    ~IntIntMap();
    IntIntMap(const IntIntMap&) = delete;
    IntIntMap& operator=(const IntIntMap&) = delete;

    // Empties the map and gives it a fresh array of `capacity` entries (a power of two).
    void Init(int32_t capacity);

    // The value cell of a key, or null; valid until the next insert or remove.
    int32_t* Find(int32_t key);
    bool Contains(int32_t key) { return Find(key) != nullptr; }
    // Adds the key or replaces its value.
    void Insert(int32_t key, int32_t value);
    // False when the key is absent.
    bool Remove(int32_t key);

    int32_t Count() const { return table_.Count(); }
    int32_t Capacity() const { return table_.Capacity(); }

    // (1 - key x 0x61C8864F) mod 2^32 with the top bit cleared; 0 becomes 1.
    static int32_t Hash(int32_t key);

private:
    int32_t FindIndex(int32_t key) const;

    RobinHoodTable<Entry> table_;
};
