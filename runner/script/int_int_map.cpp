/*
 * Maps int keys to int values in one array, probing linearly from a home slot, the hash masked by
 * the capacity. Insertion lets an entry far from home displace a nearer one, and lookup relies on
 * that order to stop early. Removal shifts entries back instead of leaving markers. Nothing here
 * locks, so callers must serialize access.
 */
#include "runner/script/int_int_map.h"

#include <cstring>
#include <utility>

#include "runner/script/memory.h"

namespace {

constexpr int32_t kMinCapacity = 8;

// Probing reads hash 0 as an empty slot, so a new block has to start zeroed.
IntIntMap::Entry* NewEntries(int32_t capacity) {
    return static_cast<IntIntMap::Entry*>(
        MemoryManager::Alloc(sizeof(IntIntMap::Entry) * size_t(capacity), __FILE__, __LINE__, true));
}

// The index mask needs a power of two: 9 gives 16, and 0 gives 8.
int32_t PowerOfTwoAtLeast(int32_t n) {
    int32_t capacity = kMinCapacity;
    while (capacity < n && capacity < (1 << 30)) capacity *= 2;
    return capacity;
}

}  // namespace

IntIntMap::IntIntMap(int32_t capacity) { Init(capacity); }

IntIntMap::~IntIntMap() { Mem_Free(entries_); }

void IntIntMap::Init(int32_t capacity) {
    Mem_Free(entries_);
    capacity_ = PowerOfTwoAtLeast(capacity);
    mask_ = capacity_ - 1;
    threshold_ = int32_t(capacity_ * 0.6);
    used_ = 0;
    entries_ = NewEntries(capacity_);
}

int32_t IntIntMap::Hash(int32_t key) {
    uint32_t h = (1u - uint32_t(key) * 0x61C8864Fu) & 0x7fffffffu;
    // 0 means "empty": such a key would be stored yet never found.
    return h == 0 ? 1 : int32_t(h);
}

int32_t IntIntMap::FindIndex(int32_t key) const {
    int32_t hash = Hash(key);
    int32_t index = hash & mask_;
    for (int32_t walked = 0; walked < capacity_; ++walked) {
        const Entry& entry = entries_[index];
        // Place would have displaced a resident nearer its home than this key, so meeting one
        // proves the key absent.
        if (entry.hash == 0 || walked > ProbeDistance(index, entry.hash)) return -1;
        if (entry.hash == hash && entry.key == key) return index;
        index = (index + 1) & mask_;
    }
    return -1;
}

// The pointer goes stale once an Insert or Remove moves entries.
int32_t* IntIntMap::Find(int32_t key) {
    int32_t index = FindIndex(key);
    return index < 0 ? nullptr : &entries_[index].value;
}

void IntIntMap::Grow() {
    Entry* old = entries_;
    int32_t oldCapacity = capacity_;
    capacity_ = oldCapacity * 2;
    mask_ = capacity_ - 1;
    threshold_ = int32_t(capacity_ * 0.6);
    entries_ = NewEntries(capacity_);
    for (int32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].hash != 0) Place(old[i]);
    }
    Mem_Free(old);
}

// Stores an entry whose key is known to be absent, displacing residents nearer their home.
void IntIntMap::Place(Entry entry) {
    int32_t index = entry.hash & mask_;
    int32_t walked = 0;
    for (;;) {
        Entry& resident = entries_[index];
        if (resident.hash == 0) {
            resident = entry;
            return;
        }
        int32_t residentDistance = ProbeDistance(index, resident.hash);
        // With walked 2 and a resident at distance 1, the resident is evicted and carried on from
        // 1.
        if (residentDistance < walked) {
            std::swap(resident, entry);
            walked = residentDistance;
        }
        index = (index + 1) & mask_;
        ++walked;
    }
}

void IntIntMap::Insert(int32_t key, int32_t value) {
    // Growing first keeps the cell found below valid. At capacity 8 the threshold is 4, so an
    // insert meeting 5 entries doubles the array, even when it overwrites.
    if (used_ > threshold_) Grow();
    if (int32_t* cell = Find(key)) {
        *cell = value;
        return;
    }
    Place(Entry{value, key, Hash(key)});
    ++used_;
}

bool IntIntMap::Remove(int32_t key) {
    int32_t index = FindIndex(key);
    if (index < 0) return false;
    // Pull the following run back one place so no probe chain is broken.
    for (;;) {
        int32_t next = (index + 1) & mask_;
        const Entry& follower = entries_[next];
        // An entry at home must stay: one place back, its own probe would miss it.
        if (follower.hash == 0 || ProbeDistance(next, follower.hash) == 0) break;
        entries_[index] = follower;
        index = next;
    }
    entries_[index] = Entry{0, 0, 0};
    --used_;
    return true;
}
