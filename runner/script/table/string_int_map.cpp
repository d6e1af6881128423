#include "runner/script/table/string_int_map.h"

#include <cstring>
#include <utility>

#include "runner/script/memory/memory.h"

namespace {

constexpr int32_t kStartCapacity = 8;

uint32_t Rotl32(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

uint32_t ReadLittle32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool SameText(const char* a, const char* b) { return a == b || std::strcmp(a, b) == 0; }

}  // namespace

uint32_t Hash_Murmur3(const void* bytes, int32_t length, uint32_t seed) {
    constexpr uint32_t c1 = 0xcc9e2d51u;
    constexpr uint32_t c2 = 0x1b873593u;
    const auto* data = static_cast<const uint8_t*>(bytes);
    const int32_t blocks = length / 4;
    uint32_t h = seed;
    for (int32_t i = 0; i < blocks; ++i) {
        uint32_t k = ReadLittle32(data + 4 * i);
        k *= c1;
        k = Rotl32(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl32(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const uint8_t* tail = data + 4 * blocks;
    uint32_t k = 0;
    switch (length & 3) {
        case 3: k ^= uint32_t(tail[2]) << 16; [[fallthrough]];
        case 2: k ^= uint32_t(tail[1]) << 8; [[fallthrough]];
        case 1:
            k ^= uint32_t(tail[0]);
            k *= c1;
            k = Rotl32(k, 15);
            k *= c2;
            h ^= k;
    }
    h ^= uint32_t(length);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

uint32_t Hash_CString(const char* text) {
    return Hash_Murmur3(text, int32_t(std::strlen(text)), 0);
}

int32_t StringIntMap::StoredHash(const char* key) {
    int32_t hash = int32_t(Hash_CString(key) & 0x7fffffffu);
    // 0 marks an empty entry: such a key would be stored yet never found.
    return hash == 0 ? 1 : hash;
}

StringIntMap::StringIntMap() { Allocate(kStartCapacity); }

StringIntMap::~StringIntMap() { Mem_Free(entries_); }

void StringIntMap::Allocate(int32_t capacity) {
    capacity_ = capacity;
    mask_ = capacity - 1;
    threshold_ = int32_t(capacity * 0.6);
    entries_ = static_cast<Entry*>(
        MemoryManager::Alloc(sizeof(Entry) * size_t(capacity), __FILE__, __LINE__, true));
}

void StringIntMap::Clear() {
    Mem_Free(entries_);
    count_ = 0;
    Allocate(kStartCapacity);
}

void StringIntMap::Grow() {
    Entry* old = entries_;
    const int32_t oldCapacity = capacity_;
    Allocate(oldCapacity * 2);
    for (int32_t i = 0; i < oldCapacity; ++i) {
        if (old[i].hash == 0) continue;
        // Keys are distinct already: place without looking for an equal one.
        Entry carried = old[i];
        int32_t slot = carried.hash & mask_;
        int32_t distance = 0;
        for (;;) {
            Entry& resident = entries_[slot];
            if (resident.hash == 0) {
                resident = carried;
                break;
            }
            const int32_t residentDistance = ProbeDistance(slot, resident.hash);
            if (residentDistance < distance) {
                std::swap(resident, carried);
                distance = residentDistance;
            }
            slot = (slot + 1) & mask_;
            ++distance;
        }
    }
    Mem_Free(old);
}

void StringIntMap::Insert(const char* key, int32_t value) {
    if (!key) return;
    if (count_ > threshold_) Grow();
    ++count_;
    Entry carried{value, key, StoredHash(key)};
    bool carryingNewKey = true;
    int32_t slot = carried.hash & mask_;
    int32_t distance = 0;
    for (;;) {
        Entry& resident = entries_[slot];
        if (resident.hash == 0) {
            resident = carried;
            return;
        }
        const int32_t residentDistance = ProbeDistance(slot, resident.hash);
        if (residentDistance < distance) {
            std::swap(resident, carried);
            distance = residentDistance;
            carryingNewKey = false;
        } else if (carryingNewKey && residentDistance == distance && resident.hash == carried.hash &&
                   SameText(resident.key, carried.key)) {
            if (replace_) replace_(resident.key, &resident);
            resident.key = carried.key;
            resident.value = carried.value;
            --count_;
            return;
        }
        slot = (slot + 1) & mask_;
        ++distance;
    }
}

int32_t StringIntMap::FindSlot(const char* key) const {
    const int32_t hash = StoredHash(key);
    int32_t slot = hash & mask_;
    for (int32_t distance = 0; distance < capacity_; ++distance) {
        const Entry& resident = entries_[slot];
        if (resident.hash == 0 || ProbeDistance(slot, resident.hash) < distance) return -1;
        if (resident.hash == hash && SameText(resident.key, key)) return slot;
        slot = (slot + 1) & mask_;
    }
    return -1;
}

StringIntMap::Entry* StringIntMap::Find(const char* key) const {
    if (!key) return nullptr;
    const int32_t slot = FindSlot(key);
    return slot < 0 ? nullptr : &entries_[slot];
}

const char* StringIntMap::Remove(const char* key) {
    if (!key) return nullptr;
    int32_t slot = FindSlot(key);
    if (slot < 0) return nullptr;
    const char* removed = entries_[slot].key;
    // Pull the rest of the run back one place so that no probe chain is broken.
    for (;;) {
        const int32_t next = (slot + 1) & mask_;
        const Entry& follower = entries_[next];
        if (follower.hash == 0 || ProbeDistance(next, follower.hash) == 0) break;
        entries_[slot] = follower;
        slot = next;
    }
    entries_[slot] = Entry{0, nullptr, 0};
    --count_;
    return removed;
}
