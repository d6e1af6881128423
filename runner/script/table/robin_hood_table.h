// The probing shared by the runtime's hash tables: open addressing with linear probing and Robin
// Hood ordering, power-of-two capacity, doubling above 0.6 load. An entry type has an int32
// `hash` field (0: empty; stored hashes have the top bit clear) and is empty when all zero.
#pragma once

#include <new>
#include <cstdint>
#include <cstring>
#include <utility>

#include "runner/script/memory/memory.h"

// A stored hash: the top bit cleared, and 0 (which means "empty") moved to 1 so that such a key
// can still be found.
inline int32_t RobinHood_StoredHash(uint32_t raw) {
    uint32_t h = raw & 0x7fffffffu;
    return h == 0 ? 1 : int32_t(h);
}

template <class Entry>
class RobinHoodTable {
public:
    RobinHoodTable() = default;
    ~RobinHoodTable() { Mem_Free(entries_); }
    RobinHoodTable(const RobinHoodTable&) = delete;
    RobinHoodTable& operator=(const RobinHoodTable&) = delete;

    // Empty, with the smallest power of two at least capacity and at least minimum (a power of
    // two; 8 unless given).
    // A table already of that capacity is emptied in place rather than given a fresh array.
    void Reset(int32_t capacity, int32_t minimum = 8) {
        const int32_t wanted = CapacityFor(capacity, minimum);
        if (entries_ && wanted == capacity_) {
            Clear();
            return;
        }
        Mem_Free(entries_);
        entries_ = nullptr;
        SetCapacity(wanted);
        used_ = 0;
        entries_ = NewEntries(capacity_);
    }

    static int32_t CapacityFor(int32_t n, int32_t minimum = 8) {
        int32_t capacity = minimum < 1 ? 1 : minimum;
        while (capacity < n && capacity < (1 << 30)) capacity *= 2;
        return capacity;
    }

    // The index of the entry with this stored hash that matches, or -1. A match needs both the
    // hash and the key: keys can share a hash.
    template <class Matches>
    int32_t FindIndex(int32_t hash, Matches matches) const {
        int32_t index = hash & mask_;
        for (int32_t walked = 0; walked < capacity_; ++walked) {
            const Entry& entry = entries_[index];
            if (entry.hash == 0 || walked > ProbeDistance(index, entry.hash)) return -1;
            if (entry.hash == hash && matches(entry)) return index;
            index = (index + 1) & mask_;
        }
        return -1;
    }

    // Grows first when the load is over the threshold (the insert's own rule).
    void GrowIfFull() {
        if (used_ > threshold_) Rebuild(capacity_ * 2);
    }

    // Stores an entry whose key is known to be absent, displacing residents nearer their home;
    // the index where it lands (valid until the table changes).
    int32_t Add(Entry entry) {
        ++used_;
        return PlaceFrom(entry.hash & mask_, 0, entry);
    }

    // Add for the usual case, no growth due and the entry's home empty: the index taken, else
    // -1 with nothing done.
    int32_t AddAtHome(const Entry& entry) {
        const int32_t index = entry.hash & mask_;
        if (used_ > threshold_ || entries_[index].hash != 0) return -1;
        entries_[index] = entry;
        ++used_;
        return index;
    }

    // AddAtHome for a caller that has just seen the entry's home empty (and changed nothing
    // since): only the growth is checked. The index taken, else -1 with nothing done.
    int32_t AddAtEmptyHome(const Entry& entry) {
        if (used_ > threshold_) return -1;
        const int32_t index = entry.hash & mask_;
        entries_[index] = entry;
        ++used_;
        return index;
    }

    // AddAtEmptyHome for a caller that has also just seen that no growth is due (used count at
    // most the threshold): nothing left to check, so the caller's fast path makes no call.
    int32_t AddAtEmptyHomeWithRoom(const Entry& entry) {
        const int32_t index = entry.hash & mask_;
        entries_[index] = entry;
        ++used_;
        return index;
    }

    // One walk for "find, else add": the index of the entry with this hash that matches, or -1
    // after the entry was added. In Robin Hood order a key cannot lie past the first resident
    // that sits nearer its home than the walk has come, so the walk that looks for the key also
    // finds where it goes. The caller has grown the table first.
    template <class Matches>
    int32_t FindOrAdd(Entry entry, Matches matches) {
        int32_t index = entry.hash & mask_;
        for (int32_t walked = 0;; ++walked) {
            Entry& resident = entries_[index];
            if (resident.hash == 0) {
                resident = entry;
                ++used_;
                return -1;
            }
            if (resident.hash == entry.hash && matches(resident)) return index;
            int32_t residentDistance = ProbeDistance(index, resident.hash);
            if (residentDistance < walked) {
                std::swap(resident, entry);
                PlaceFrom((index + 1) & mask_, residentDistance + 1, entry);
                ++used_;
                return -1;
            }
            index = (index + 1) & mask_;
        }
    }

    // Empties the entry at index, pulling the following run back one place so no probe chain
    // is broken.
    void RemoveAt(int32_t index) {
        for (;;) {
            int32_t next = (index + 1) & mask_;
            const Entry& follower = entries_[next];
            if (follower.hash == 0 || ProbeDistance(next, follower.hash) == 0) break;
            entries_[index] = follower;
            index = next;
        }
        entries_[index] = Entry{};
        --used_;
    }

    // Re-inserts every entry into a fresh array of the given capacity.
    void Rebuild(int32_t capacity) {
        Entry* old = entries_;
        int32_t oldCapacity = capacity_;
        // Made before anything changes: a table that cannot grow stays as it was.
        Entry* fresh = NewEntries(capacity);
        SetCapacity(capacity);
        entries_ = fresh;
        for (int32_t i = 0; i < oldCapacity; ++i)
            if (old[i].hash != 0) Place(old[i]);
        Mem_Free(old);
    }

    void Clear() {
        // Entries are plain data whose empty state is all zero. The smallest tables are the ones
        // emptied most often (a record's map, on every reuse): their size is spelled out, so the
        // clear is a few stores rather than a call.
        if (used_ > 0) {
            if (capacity_ == kSmallCapacity && sizeof(Entry) * kSmallCapacity % 16 == 0) ClearSmall();
            else std::memset(static_cast<void*>(entries_), 0, sizeof(Entry) * size_t(capacity_));
        }
        used_ = 0;
    }

    // Exchanges the contents of two tables (their arrays and headers).
    void Swap(RobinHoodTable& other) {
        std::swap(capacity_, other.capacity_);
        std::swap(used_, other.used_);
        std::swap(mask_, other.mask_);
        std::swap(threshold_, other.threshold_);
        std::swap(entries_, other.entries_);
    }

    int32_t Capacity() const { return capacity_; }
    int32_t Count() const { return used_; }
    int32_t Threshold() const { return threshold_; }
    Entry* Entries() const { return entries_; }
    Entry& At(int32_t index) const { return entries_[index]; }

private:
    static constexpr int32_t kSmallCapacity = 8;

    // Sixteen-byte stores: a plain fixed-size memset of this size becomes a string instruction,
    // which costs more than the stores.
    void ClearSmall() {
        using Block = long long __attribute__((vector_size(16)));
        constexpr size_t kBlocks = sizeof(Entry) * kSmallCapacity / sizeof(Block);
        char* bytes = reinterpret_cast<char*>(entries_);
#pragma GCC unroll 16
        for (size_t i = 0; i < kBlocks; ++i) {
            const Block zero{};
            __builtin_memcpy(bytes + i * sizeof(Block), &zero, sizeof(Block));
        }
    }

    // Never null: a block refused after the out-of-memory handler returned (before the runtime is
    // up, say) is the runner's end for want of memory.
    static Entry* NewEntries(int32_t capacity) {
        void* block = MemoryManager::Alloc(sizeof(Entry) * size_t(capacity), __FILE__, __LINE__, true);
        if (!block) throw std::bad_alloc();
        return static_cast<Entry*>(block);
    }

    void SetCapacity(int32_t capacity) {
        capacity_ = capacity;
        mask_ = capacity - 1;
        threshold_ = int32_t(capacity * 0.6);
    }

    int32_t ProbeDistance(int32_t index, int32_t hash) const { return (capacity_ + index - (hash & mask_)) & mask_; }

    void Place(Entry entry) { PlaceFrom(entry.hash & mask_, 0, entry); }

    // Continues a placing walk at index, walked places from the entry's home; the index where
    // the entry given lands.
    int32_t PlaceFrom(int32_t index, int32_t walked, Entry entry) {
        int32_t landed = -1;
        for (;;) {
            Entry& resident = entries_[index];
            if (resident.hash == 0) {
                resident = entry;
                return landed < 0 ? index : landed;
            }
            int32_t residentDistance = ProbeDistance(index, resident.hash);
            if (residentDistance < walked) {
                std::swap(resident, entry);
                walked = residentDistance;
                if (landed < 0) landed = index;
            }
            index = (index + 1) & mask_;
            ++walked;
        }
    }

    // The header, in the order the tables keep it.
    int32_t capacity_ = 0;
    int32_t used_ = 0;
    int32_t mask_ = 0;
    int32_t threshold_ = 0;
    Entry* entries_ = nullptr;
};
