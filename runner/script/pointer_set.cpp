#include "runner/script/pointer_set.h"

#include <cstdint>
#include <utility>

#include "runner/script/memory.h"

namespace {

constexpr int32_t kMinCapacity = 8;

PointerSet::Entry* NewEntries(int32_t capacity) {
    return static_cast<PointerSet::Entry*>(
        MemoryManager::Alloc(sizeof(PointerSet::Entry) * size_t(capacity), __FILE__, __LINE__, true));
}

int32_t PowerOfTwoAtLeast(int32_t n, int32_t minimum) {
    int32_t capacity = minimum < kMinCapacity ? kMinCapacity : minimum;
    while (capacity < n && capacity < (1 << 30)) capacity *= 2;
    return capacity;
}

}  // namespace

PointerSet::PointerSet(int32_t capacity) { Reset(capacity); }

PointerSet::~PointerSet() { Mem_Free(entries_); }

int32_t PointerSet::Hash(const void* key) {
    uint32_t h = (uint32_t(reinterpret_cast<uintptr_t>(key) >> 6) * 7u + 1u) & 0x7fffffffu;
    // 0 means "empty": such a pointer would be stored yet never found.
    return h == 0 ? 1 : int32_t(h);
}

void PointerSet::Reset(int32_t capacity) {
    Mem_Free(entries_);
    capacity_ = PowerOfTwoAtLeast(capacity, kMinCapacity);
    mask_ = capacity_ - 1;
    threshold_ = int32_t(capacity_ * 0.6);
    used_ = 0;
    entries_ = NewEntries(capacity_);
}

int32_t PointerSet::FindIndex(const void* key) const {
    int32_t hash = Hash(key);
    int32_t index = hash & mask_;
    for (int32_t walked = 0; walked < capacity_; ++walked) {
        const Entry& entry = entries_[index];
        if (entry.hash == 0 || walked > ProbeDistance(index, entry.hash)) return -1;
        // Many pointers share a hash: only the key itself identifies the entry.
        if (entry.hash == hash && entry.key == key) return index;
        index = (index + 1) & mask_;
    }
    return -1;
}

void* PointerSet::Find(const void* key) const {
    int32_t index = FindIndex(key);
    return index < 0 ? nullptr : entries_[index].value;
}

void PointerSet::Rebuild(int32_t capacity) {
    Entry* old = entries_;
    int32_t oldCapacity = capacity_;
    capacity_ = capacity;
    mask_ = capacity_ - 1;
    threshold_ = int32_t(capacity_ * 0.6);
    entries_ = NewEntries(capacity_);
    for (int32_t i = 0; i < oldCapacity; ++i)
        if (old[i].hash != 0) Place(old[i]);
    Mem_Free(old);
}

// Stores an entry whose key is known to be absent, displacing residents nearer their home.
void PointerSet::Place(Entry entry) {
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

void PointerSet::Insert(const void* key, void* value) {
    if (used_ > threshold_) Rebuild(capacity_ * 2);
    int32_t index = FindIndex(key);
    if (index >= 0) {
        if (onReplaceOrRemove) onReplaceOrRemove(entries_[index].value);
        entries_[index].value = value;
        return;
    }
    Place(Entry{value, key, Hash(key)});
    ++used_;
}

bool PointerSet::Remove(const void* key) {
    int32_t index = FindIndex(key);
    if (index < 0) return false;
    if (onReplaceOrRemove) onReplaceOrRemove(entries_[index].value);
    // Pull the following run back one place so no probe chain is broken.
    for (;;) {
        int32_t next = (index + 1) & mask_;
        const Entry& follower = entries_[next];
        if (follower.hash == 0 || ProbeDistance(next, follower.hash) == 0) break;
        entries_[index] = follower;
        index = next;
    }
    entries_[index] = Entry{nullptr, nullptr, 0};
    --used_;
    return true;
}

void PointerSet::Shrink(int32_t loadDivisor, int32_t minCapacity) {
    if (int64_t(used_) * loadDivisor >= capacity_) return;
    int32_t capacity = PowerOfTwoAtLeast(int32_t(used_ * 1.6666666), minCapacity);
    if (capacity < capacity_) Rebuild(capacity);
}
