#include "runner/script/variable_map.h"

#include <utility>

#include "runner/script/memory.h"

namespace {

constexpr int32_t kMinCapacity = 8;

VariableMap::Entry* NewEntries(int32_t capacity) {
    return static_cast<VariableMap::Entry*>(
        MemoryManager::Alloc(sizeof(VariableMap::Entry) * size_t(capacity), __FILE__, __LINE__, true));
}

int32_t PowerOfTwoAtLeast(int32_t n) {
    int32_t capacity = kMinCapacity;
    while (capacity < n && capacity < (1 << 30)) capacity *= 2;
    return capacity;
}

}  // namespace

VariableMap::VariableMap(int32_t capacity) {
    capacity_ = PowerOfTwoAtLeast(capacity);
    mask_ = capacity_ - 1;
    threshold_ = int32_t(capacity_ * 0.6);
    entries_ = NewEntries(capacity_);
}

VariableMap::~VariableMap() { Mem_Free(entries_); }

int32_t VariableMap::Hash(int32_t id) {
    uint32_t h = (uint32_t(id) + 1u) & 0x7fffffffu;
    // 0 means "empty": such an id would be stored yet never found.
    return h == 0 ? 1 : int32_t(h);
}

int32_t VariableMap::FindIndex(int32_t id) const {
    int32_t hash = Hash(id);
    int32_t index = hash & mask_;
    for (int32_t walked = 0; walked < capacity_; ++walked) {
        const Entry& entry = entries_[index];
        if (entry.hash == 0 || walked > ProbeDistance(index, entry.hash)) return -1;
        // Ids 2^31 apart share a hash, so the id decides.
        if (entry.hash == hash && entry.id == id) return index;
        index = (index + 1) & mask_;
    }
    return -1;
}

RValue* VariableMap::Find(int32_t id) const {
    int32_t index = FindIndex(id);
    return index < 0 ? nullptr : entries_[index].cell;
}

void VariableMap::Grow() {
    Entry* old = entries_;
    int32_t oldCapacity = capacity_;
    capacity_ = oldCapacity * 2;
    mask_ = capacity_ - 1;
    threshold_ = int32_t(capacity_ * 0.6);
    entries_ = NewEntries(capacity_);
    for (int32_t i = 0; i < oldCapacity; ++i)
        if (old[i].hash != 0) Place(old[i]);
    Mem_Free(old);
}

// Stores an entry whose id is known to be absent, displacing residents nearer their home.
void VariableMap::Place(Entry entry) {
    int32_t index = entry.hash & mask_;
    int32_t walked = 0;
    for (;;) {
        Entry& resident = entries_[index];
        if (resident.hash == 0) {
            resident = entry;
            return;
        }
        int32_t residentDistance = ProbeDistance(index, resident.hash);
        if (residentDistance < walked) {
            std::swap(resident, entry);
            walked = residentDistance;
        }
        index = (index + 1) & mask_;
        ++walked;
    }
}

void VariableMap::Insert(int32_t id, RValue* cell) {
    if (used_ > threshold_) Grow();
    int32_t index = FindIndex(id);
    if (index >= 0) {
        entries_[index].cell = cell;
        return;
    }
    Place(Entry{cell, id, Hash(id)});
    ++used_;
}

RValue* VariableMap::Remove(int32_t id) {
    int32_t index = FindIndex(id);
    if (index < 0) return nullptr;
    RValue* cell = entries_[index].cell;
    // Pull the following run back one place so no probe chain is broken.
    for (;;) {
        int32_t next = (index + 1) & mask_;
        const Entry& follower = entries_[next];
        if (follower.hash == 0 || ProbeDistance(next, follower.hash) == 0) break;
        entries_[index] = follower;
        index = next;
    }
    entries_[index] = Entry{nullptr, 0, 0};
    --used_;
    return cell;
}

void VariableMap::Clear() {
    for (int32_t i = 0; i < capacity_; ++i) entries_[i] = Entry{nullptr, 0, 0};
    used_ = 0;
}
