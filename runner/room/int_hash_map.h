// An open-addressing map from 32-bit ids to pointers with Robin-Hood probing: the room's layer,
// element and instance-element maps. Buckets store the key's hash; an absent key ends its search
// early at a resident closer to its home than the probe has come. Ids are hashed as 31-bit values
// (the top bit of the hash is cleared).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class IntHashMap {
public:
    IntHashMap() { Init(8); }

    // A fresh empty map of the current capacity (maps never shrink).
    void Reset() { Init(capacity_); }

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    int32_t Threshold() const { return threshold_; }

    T* Find(int32_t key) const {
        const int32_t slot = FindSlot(key);
        return slot < 0 ? nullptr : buckets_[size_t(slot)].value;
    }

    // A key already present has its value replaced; the count stays.
    void Insert(int32_t key, T* value) {
        if (count_ > threshold_) Grow();
        ++count_;
        Bucket entry{value, key, HashOf(key)};
        int32_t slot = entry.hash & mask_;
        int32_t distance = 0;
        for (;;) {
            Bucket& b = buckets_[size_t(slot)];
            if (b.hash == 0) {
                b = entry;
                return;
            }
            const int32_t resident = Distance(b.hash, slot);
            if (resident < distance) {
                std::swap(b, entry);
                distance = resident;
            } else if (resident == distance && b.hash == entry.hash && b.key == entry.key) {
                b.value = entry.value;
                --count_;
                return;
            }
            slot = (slot + 1) & mask_;
            ++distance;
        }
    }

    void Remove(int32_t key) {
        int32_t slot = FindSlot(key);
        if (slot < 0) return;
        // Backward shift: each following entry away from its home moves one slot back.
        for (;;) {
            const int32_t next = (slot + 1) & mask_;
            Bucket& n = buckets_[size_t(next)];
            if (n.hash == 0 || (n.hash & mask_) == next) break;
            buckets_[size_t(slot)] = n;
            slot = next;
        }
        buckets_[size_t(slot)] = Bucket{};
        --count_;
    }

    // Calls f(key, value) for every entry, in bucket order.
    template <typename F>
    void ForEach(F f) const {
        for (const Bucket& b : buckets_)
            if (b.hash != 0) f(b.key, b.value);
    }

    // The stored hash of a key. A hash of 0 would read as an empty bucket, so it becomes 1.
    static int32_t HashOf(int32_t key) {
        const int32_t h = int32_t((1u - uint32_t(key) * 0x61C8864Fu) & 0x7FFFFFFFu);
        return h == 0 ? 1 : h;
    }

private:
    struct Bucket {
        T* value = nullptr;
        int32_t key = 0;
        int32_t hash = 0;  // 0: empty
    };

    void Init(int32_t capacity) {
        capacity_ = capacity;
        mask_ = capacity - 1;
        threshold_ = int32_t(float(capacity) * 0.6f);
        count_ = 0;
        buckets_.assign(size_t(capacity), Bucket{});
    }

    int32_t Distance(int32_t hash, int32_t slot) const { return (slot + capacity_ - (hash & mask_)) & mask_; }

    int32_t FindSlot(int32_t key) const {
        const int32_t h = HashOf(key);
        int32_t slot = h & mask_;
        for (int32_t probes = 0; probes <= capacity_; ++probes) {
            const Bucket& b = buckets_[size_t(slot)];
            if (b.hash == 0) return -1;
            if (b.hash == h && b.key == key) return slot;
            if (Distance(b.hash, slot) < probes) return -1;
            slot = (slot + 1) & mask_;
        }
        return -1;
    }

    void Grow() {
        std::vector<Bucket> old = std::move(buckets_);
        Init(capacity_ * 2);
        for (const Bucket& b : old)
            if (b.hash != 0) Insert(b.key, b.value);
    }

    std::vector<Bucket> buckets_;
    int32_t capacity_ = 8;
    int32_t mask_ = 7;
    int32_t threshold_ = 4;
    int32_t count_ = 0;
};
