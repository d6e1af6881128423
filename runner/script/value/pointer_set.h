// A set of pointers with values: the global object container's members. (The collector's
// remembered sets, whose members are their own values, keep theirs in RememberedTable.)
// Open addressing with linear probing and Robin Hood ordering; a stored hash of 0 marks an empty
// entry, so a pointer whose hash comes out as 0 is stored under 1 instead, and lookups compare
// the pointers as well as the hashes.
#pragma once

#include <cstdint>

#include "runner/script/table/robin_hood_table.h"

class PointerSet {
public:
    struct Entry {
        void* value;
        const void* key;
        int32_t hash;  // 0: empty
    };
    // Called with an entry's value when it is replaced or removed.
    using EntryRoutine = void (*)(void* value);

    explicit PointerSet(int32_t capacity = 8);
    ~PointerSet();
    PointerSet(const PointerSet&) = delete;
    PointerSet& operator=(const PointerSet&) = delete;

    // Adds the pointer (its own key); a present pointer is replaced by itself. A new pointer
    // whose home entry is empty, the usual case below the load limit, is stored inline.
    void Insert(void* pointer) {
        if (table_.AddAtHome(Entry{pointer, pointer, Hash(pointer)}) < 0) Insert(pointer, pointer);
    }
    void Insert(const void* key, void* value);
    // False when the key is absent. Inline: the collector forgets every dying object in tables
    // that mostly lack it, and a miss then costs a probe or two.
    bool Remove(const void* key) { return RemoveHashed(key, Hash(key)); }
    // Remove with the key's Hash given: a key looked for in several sets is hashed once.
    bool RemoveHashed(const void* key, int32_t hash) {
        const int32_t index = FindIndexHashed(key, hash);
        if (index < 0) return false;
        if (onReplaceOrRemove) onReplaceOrRemove(table_.At(index).value);
        table_.RemoveAt(index);
        return true;
    }
    // Sets the value of a present key to null, leaving the entry in its place (a walk over the
    // entries by index stays valid); false when the key is absent.
    bool ClearValue(const void* key) { return ClearValueHashed(key, Hash(key)); }
    bool ClearValueHashed(const void* key, int32_t hash) {
        const int32_t index = FindIndexHashed(key, hash);
        if (index < 0) return false;
        table_.At(index).value = nullptr;
        return true;
    }
    // Starts loading the entry where a search for the key begins.
    void PrefetchHome(const void* key) const {
        if (table_.Count() > 0) __builtin_prefetch(&table_.Entries()[Hash(key) & (table_.Capacity() - 1)]);
    }
    bool Contains(const void* key) const { return FindIndex(key) >= 0; }
    void* Find(const void* key) const;

    // Empties the set at `capacity` entries (a power of two); the array is kept when it already
    // has that size.
    void Reset(int32_t capacity);
    // Empties the set at its capacity.
    void Clear();
    // Exchanges the contents of two sets (the entry routines stay).
    void Swap(PointerSet& other);
    // When used x loadDivisor < capacity: rebuilds with the next power of two of
    // (int)(used x 1.6666666), at least minCapacity, when that is smaller than the capacity.
    // (4 and 8 for the object container, 16 and 16 for remembered sets.)
    void Shrink(int32_t loadDivisor = 4, int32_t minCapacity = 8);

    // Whether the next insert of a new key grows the set.
    bool Full() const { return table_.Count() > table_.Threshold(); }
    // Rebuilds at the power of two of at least `capacity` entries when that is larger.
    void Reserve(int32_t capacity) {
        const int32_t wanted = RobinHoodTable<Entry>::CapacityFor(capacity);
        if (wanted > table_.Capacity()) table_.Rebuild(wanted);
    }

    int32_t Count() const { return table_.Count(); }
    int32_t Capacity() const { return table_.Capacity(); }
    const Entry* Entries() const { return table_.Entries(); }

    EntryRoutine onReplaceOrRemove = nullptr;

    // Visits the value of every entry. The set must not change during the walk.
    template <class Fn>
    void ForEach(Fn fn) const {
        const Entry* entries = table_.Entries();
        for (int32_t i = 0; i < table_.Capacity(); ++i)
            if (entries[i].hash != 0) fn(entries[i].value);
    }

    // ((key >> 6) x 7 + 1) with the top bit cleared; 0 becomes 1.
    static int32_t Hash(const void* key) {
        return RobinHood_StoredHash(uint32_t(reinterpret_cast<uintptr_t>(key) >> 6) * 7u + 1u);
    }

private:
    int32_t FindIndex(const void* key) const { return FindIndexHashed(key, Hash(key)); }
    // The table's probe, told by the key alone: an entry's hash follows from its key, so an equal
    // key is the entry (an empty entry's null key aside). The walk ends at an empty entry or at
    // one nearer its home than the walk has come, which it reaches before it could wrap.
    int32_t FindIndexHashed(const void* key, int32_t hash) const {
        const Entry* entries = table_.Entries();
        const int32_t mask = table_.Capacity() - 1;
        int32_t index = hash & mask;
        for (int32_t walked = 0;; ++walked) {
            const Entry& entry = entries[index];
            if (entry.key == key && entry.hash != 0) return index;
            if (entry.hash == 0 || ((index - entry.hash) & mask) < walked) return -1;
            index = (index + 1) & mask;
        }
    }

    RobinHoodTable<Entry> table_;
};
