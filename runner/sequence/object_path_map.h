// A map from object paths (the objects from a sequence down to one channel's key, as the object
// stack holds them) to the playback record of that channel: an open-addressing table of a
// power-of-two bucket count with Robin Hood placement, each bucket holding its path's stored hash
// (0: empty) and its own copy of the path. It doubles once it holds more than 0.6 of its buckets.
// Walks go in bucket order, so the order in which a sequence instance frees or pauses what its
// tracks made follows the paths' hashes, as scripts see it through the order of destroy events.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

template <typename V>
class ObjectPathMap {
public:
    using Path = std::vector<const void*>;

    explicit ObjectPathMap(int32_t buckets = 8) { Init(buckets); }

    // Adds the record under the path, or replaces the record the path holds.
    void Insert(const Path& path, const V& value) {
        if (count_ > threshold_) {
            std::vector<Bucket> old = std::move(buckets_);
            Init(bucketCount_ * 2);
            for (Bucket& b : old)
                if (b.hash != 0) Place(std::move(b));
        }
        Place(Bucket{value, path, HashOf(path)});
    }

    // The slot holding the path, or -1.
    int32_t Find(const Path& path) const {
        const int32_t h = HashOf(path);
        int32_t slot = h & mask_;
        for (int32_t i = 0; i <= bucketCount_; ++i) {
            const Bucket& b = buckets_[size_t(slot)];
            if (b.hash == 0) return -1;
            if (b.hash == h && b.path == path) return slot;
            if (i > Distance(b.hash, slot)) return -1;
            slot = (slot + 1) & mask_;
        }
        return -1;
    }
    // The record of the path, or null; valid until the map changes.
    V* Lookup(const Path& path) {
        const int32_t slot = Find(path);
        return slot < 0 ? nullptr : &buckets_[size_t(slot)].value;
    }
    const V* Lookup(const Path& path) const {
        const int32_t slot = Find(path);
        return slot < 0 ? nullptr : &buckets_[size_t(slot)].value;
    }
    bool Contains(const Path& path) const { return Find(path) >= 0; }

    // Takes the path's record out, moving the entries after it back one slot each while they sit
    // away from their home, so no search is cut short.
    void Remove(const Path& path) {
        int32_t slot = Find(path);
        if (slot < 0) return;
        for (;;) {
            const int32_t next = (slot + 1) & mask_;
            Bucket& n = buckets_[size_t(next)];
            if (n.hash == 0 || Distance(n.hash, next) == 0) break;
            buckets_[size_t(slot)] = std::move(n);
            slot = next;
        }
        buckets_[size_t(slot)] = Bucket{};
        --count_;
    }

    // Empties the map, keeping its bucket count.
    void Clear() { Init(bucketCount_); }

    int32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    int32_t BucketCount() const { return bucketCount_; }
    // Walks by slot, which survives the map changing under a walk that runs script code.
    bool Occupied(int32_t slot) const { return slot >= 0 && slot < bucketCount_ && buckets_[size_t(slot)].hash != 0; }
    // The first occupied slot at or after from, or -1.
    int32_t NextSlot(int32_t from) const {
        for (int32_t slot = from < 0 ? 0 : from; slot < bucketCount_; ++slot)
            if (buckets_[size_t(slot)].hash != 0) return slot;
        return -1;
    }
    V& ValueAt(int32_t slot) { return buckets_[size_t(slot)].value; }
    const V& ValueAt(int32_t slot) const { return buckets_[size_t(slot)].value; }
    const Path& PathAt(int32_t slot) const { return buckets_[size_t(slot)].path; }

    // Each element's low 32 bits turned right by s = (i + 7) mod 32 over 31 bits (the two shifts
    // add up to 31), all XORed together, bit 31 cleared. A hash of 0 would read as an empty
    // bucket, so it becomes 1.
    static int32_t HashOf(const Path& path) {
        uint32_t h = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            const uint32_t a = uint32_t(reinterpret_cast<uintptr_t>(path[i]));
            const uint32_t s = uint32_t(i + 7) & 31u;
            h ^= (a << (31u - s)) | (a >> s);
        }
        h &= 0x7FFFFFFFu;
        return h == 0 ? 1 : int32_t(h);
    }

private:
    struct Bucket {
        V value{};
        Path path;
        int32_t hash = 0;
    };

    void Init(int32_t buckets) {
        bucketCount_ = buckets;
        mask_ = buckets - 1;
        // Taken in single precision and truncated: 4, 9, 19 ... for 8, 16, 32 buckets.
        threshold_ = int32_t(float(buckets) * 0.6f);
        count_ = 0;
        buckets_.assign(size_t(buckets), Bucket{});
    }

    int32_t Distance(int32_t hash, int32_t slot) const { return (bucketCount_ + slot - (hash & mask_)) & mask_; }

    // The growth test has been made: there is an empty bucket.
    void Place(Bucket carried) {
        ++count_;
        int32_t slot = carried.hash & mask_, distance = 0;
        for (;;) {
            Bucket& b = buckets_[size_t(slot)];
            if (b.hash == 0) {
                b = std::move(carried);
                return;
            }
            const int32_t resident = Distance(b.hash, slot);
            if (resident < distance) {
                std::swap(b, carried);
                distance = resident;
            } else if (resident == distance && b.hash == carried.hash && b.path == carried.path) {
                b.value = std::move(carried.value);
                --count_;
                return;
            }
            slot = (slot + 1) & mask_;
            ++distance;
        }
    }

    std::vector<Bucket> buckets_;
    int32_t bucketCount_ = 8;
    int32_t count_ = 0;
    int32_t mask_ = 7;
    int32_t threshold_ = 4;
};
