// A keyframe's channel map: channel number to the key of that channel, an open-addressing table of
// a power-of-two bucket count with Robin Hood placement, each bucket holding its key's stored hash
// (0: empty). It starts with one bucket and doubles once it holds more than 0.6 of its buckets.
// Its order is the bucket order: what scripts read one channel at a time, and which key counts as
// a keyframe's first.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class CTrackKey;

class KeyChannelMap {
public:
    KeyChannelMap() { Init(1); }

    // Adds the key under the channel, or replaces the key the channel holds.
    void Insert(int32_t channel, CTrackKey* key);
    CTrackKey* Find(int32_t channel) const;
    // Empties the map, keeping its bucket count (the channels setter refills it).
    void Clear() { Init(bucketCount_); }

    int32_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    int32_t BucketCount() const { return bucketCount_; }
    // The key of the first occupied bucket, or null.
    CTrackKey* First() const;
    // The key of the i-th occupied bucket (0 up), or null.
    CTrackKey* At(int32_t i) const;
    // The stored hash of a channel number: 1 - channel * 0x61C8864F, bit 31 cleared.
    static int32_t HashOf(int32_t channel) { return int32_t((1u - uint32_t(channel) * 0x61C8864Fu) & 0x7FFFFFFFu); }

    // Walks the occupied buckets in order, each as (channel, key).
    class Iterator {
    public:
        Iterator(const KeyChannelMap* map, size_t at) : map_(map), at_(at) { Skip(); }
        std::pair<int32_t, CTrackKey*> operator*() const {
            const Bucket& b = map_->buckets_[at_];
            return {b.channel, b.key};
        }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        void Skip() {
            while (at_ < map_->buckets_.size() && map_->buckets_[at_].hash == 0) ++at_;
        }
        const KeyChannelMap* map_;
        size_t at_;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, buckets_.size()); }

private:
    struct Bucket {
        CTrackKey* key = nullptr;
        int32_t channel = 0;
        int32_t hash = 0;
    };
    void Init(int32_t buckets);
    int32_t Distance(int32_t hash, int32_t slot) const { return (bucketCount_ + slot - (hash & mask_)) & mask_; }

    std::vector<Bucket> buckets_;
    int32_t bucketCount_ = 1;
    int32_t count_ = 0;
    int32_t mask_ = 0;
    int32_t threshold_ = 0;
};
