// An object's variables: a map from variable id to the address of a value cell. Open addressing
// with linear probing and Robin Hood ordering; a stored hash of 0 marks an empty entry, so an id
// whose hash comes out as 0 is stored under 1 instead, and lookups compare ids as well.
//
// Each map carries a stamp, unique among all maps made in the process, that changes whenever an
// id stops leading to the cell it led to (a removal, a replaced cell, a clear). A reader that
// remembered (stamp, cell) for an id can trust the cell again while the stamp is unchanged; new
// ids and growth keep the stamp, since cells never move.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "runner/script/table/robin_hood_table.h"

struct RValue;

class VariableMap {
public:
    struct Entry {
        RValue* cell;
        int32_t id;
        int32_t hash;  // 0: empty
    };

    // The capacity of a map made without one, and the ids it holds before it first grows.
    static constexpr int32_t kDefaultCapacity = 8;
    static constexpr int32_t kDefaultCapacityHolds = 5;

    explicit VariableMap(int32_t capacity = kDefaultCapacity);
    ~VariableMap();
    // Maps come and go with structs: their records come from the runner's block pools rather
    // than the system heap.
    static void* operator new(size_t size);
    static void operator delete(void* block);
    VariableMap(const VariableMap&) = delete;
    VariableMap& operator=(const VariableMap&) = delete;

    RValue* Find(int32_t id) const {
        const int32_t index = FindIndex(id);
        return index < 0 ? nullptr : table_.At(index).cell;
    }
    // The index of id's entry in Entries(), or -1 when absent. Valid until the map changes.
    int32_t FindIndex(int32_t id) const;
    // The first look of "find, else add": id's home entry. The id is there when Holds(entry,
    // id); when the entry is empty the id is absent (a walk for it would end there). Otherwise
    // the answer lies further on (FindIndex).
    const Entry& HomeOf(int32_t id) const { return table_.At(Hash(id) & (table_.Capacity() - 1)); }
    static bool Holds(const Entry& entry, int32_t id) { return KeyAt(entry) == KeyOf(id, Hash(id)); }
    // Adds the id or replaces its cell.
    void Insert(int32_t id, RValue* cell);
    // Adds an id known to be absent (the caller has just failed to find it); the index of its
    // entry in Entries(), valid until the map changes.
    int32_t InsertNew(int32_t id, RValue* cell);
    // InsertNew for an id whose home entry the caller has just seen empty (HomeOf), the map
    // unchanged since.
    int32_t InsertNewAtEmptyHome(int32_t id, RValue* cell);
    // InsertNewAtEmptyHome for a caller that has also seen that no growth is due (Count() at most
    // Threshold()), the map unchanged since.
    int32_t InsertNewAtEmptyHomeWithRoom(int32_t id, RValue* cell) {
        return table_.AddAtEmptyHomeWithRoom(Entry{cell, id, Hash(id)});
    }
    // The removed cell, or null when the id is absent.
    RValue* Remove(int32_t id);
    // Empties every entry and keeps the capacity.
    void Clear();
    // Makes an empty map large enough for count ids without growing (a map holding ids is left
    // as it is).
    void Reserve(int32_t count);

    uint64_t Stamp() const { return stamp_; }

    int32_t Count() const { return table_.Count(); }
    int32_t Capacity() const { return table_.Capacity(); }
    int32_t Threshold() const { return table_.Threshold(); }
    // The entry array, Capacity() entries; empty ones have hash 0.
    const Entry* Entries() const { return table_.Entries(); }

    // (id + 1) with the top bit cleared; 0 becomes 1.
    static int32_t Hash(int32_t id);

private:
    void Restamp();
    int32_t InsertNewWalking(int32_t id, RValue* cell);
    // The id and stored hash of an entry as one word, as they lie in it (id, then hash). An empty
    // entry reads as 0, which no stored entry does (a stored hash is never 0).
    static uint64_t KeyOf(int32_t id, int32_t hash) { return uint64_t(uint32_t(id)) | uint64_t(uint32_t(hash)) << 32; }
    static uint64_t KeyAt(const Entry& entry) {
        uint64_t key;
        __builtin_memcpy(&key, &entry.id, sizeof key);
        return key;
    }

    RobinHoodTable<Entry> table_;
    uint64_t stamp_;
};

static_assert(offsetof(VariableMap::Entry, hash) == offsetof(VariableMap::Entry, id) + 4 &&
                  std::endian::native == std::endian::little,
              "KeyOf must match the bytes of an entry's id and hash");

inline int32_t VariableMap::Hash(int32_t id) { return RobinHood_StoredHash(uint32_t(id) + 1u); }

inline int32_t VariableMap::FindIndex(int32_t id) const {
    // The walk of the shared table, with the id and hash compared as one word: ids 2^31 apart
    // share a hash, so the id decides, and an id is stored under one hash only. Robin Hood order
    // ends the walk at an empty entry or at a resident nearer its home than the walk has come
    // (which a walk around the whole table always meets).
    const uint64_t key = KeyOf(id, Hash(id));
    const Entry* entries = table_.Entries();
    const int32_t mask = table_.Capacity() - 1;
    int32_t index = int32_t(key >> 32) & mask;
    for (int32_t walked = 0;; ++walked) {
        const Entry& entry = entries[index];
        const uint64_t resident = KeyAt(entry);
        if (resident == key) return index;
        if (entry.hash == 0 || ((index - entry.hash) & mask) < walked) return -1;
        index = (index + 1) & mask;
    }
}

// The fast paths hand the walk the id and cell rather than the entry built for the table: an
// entry passed by address would be built in memory and copied, on the fast path too.
inline int32_t VariableMap::InsertNew(int32_t id, RValue* cell) {
    const int32_t index = table_.AddAtHome(Entry{cell, id, Hash(id)});
    return index >= 0 ? index : InsertNewWalking(id, cell);
}

inline int32_t VariableMap::InsertNewAtEmptyHome(int32_t id, RValue* cell) {
    const int32_t index = table_.AddAtEmptyHome(Entry{cell, id, Hash(id)});
    return index >= 0 ? index : InsertNewWalking(id, cell);
}
