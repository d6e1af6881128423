// An object's variables: a map from variable id to the address of a value cell. Open addressing
// with linear probing and Robin Hood ordering; a stored hash of 0 marks an empty entry, so an id
// whose hash comes out as 0 is stored under 1 instead, and lookups compare ids as well.
//
// Each map carries a stamp, unique among all maps made in the process, that changes whenever an
// id stops leading to the cell it led to (a removal, a replaced cell, a clear). A reader that
// remembered (stamp, cell) for an id can trust the cell again while the stamp is unchanged; new
// ids and growth keep the stamp, since cells never move.
#pragma once

#include <cstdint>

#include "runner/script/robin_hood_table.h"

struct RValue;

class VariableMap {
public:
    struct Entry {
        RValue* cell;
        int32_t id;
        int32_t hash;  // 0: empty
    };

    explicit VariableMap(int32_t capacity = 8);
    ~VariableMap();
    VariableMap(const VariableMap&) = delete;
    VariableMap& operator=(const VariableMap&) = delete;

    RValue* Find(int32_t id) const;
    // The index of id's entry in Entries(), or -1 when absent. Valid until the map changes.
    int32_t FindIndex(int32_t id) const;
    // Adds the id or replaces its cell.
    void Insert(int32_t id, RValue* cell);
    // Adds an id known to be absent (the caller has just failed to find it).
    void InsertNew(int32_t id, RValue* cell);
    // The removed cell, or null when the id is absent.
    RValue* Remove(int32_t id);
    // Empties every entry and keeps the capacity.
    void Clear();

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

    RobinHoodTable<Entry> table_;
    uint64_t stamp_;
};
