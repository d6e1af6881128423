/*
 * Files and finds keys by linear probing from the bucket the hash selects. Insert lets an entry
 * displace one that sits nearer its home bucket, and Find relies on that order to stop early.
 * Growth rebuilds the table through Init and Insert, which can change the order First and At
 * report.
 */
#include "runner/sequence/key_channel_map.h"

void KeyChannelMap::Init(int32_t buckets) {
    bucketCount_ = buckets;
    mask_ = buckets - 1;
    // Taken in single precision and truncated: 0, 1, 2, 4, 9 ... for 1, 2, 4, 8, 16 buckets.
    threshold_ = int32_t(float(buckets) * 0.6f);
    count_ = 0;
    buckets_.assign(size_t(buckets), Bucket{});
}

void KeyChannelMap::Insert(int32_t channel, CTrackKey* key) {
    // Tested before the search, so even replacing a key can double the table. Init zeroes the
    // count and the nested inserts restore it.
    if (count_ > threshold_) {
        const std::vector<Bucket> old = std::move(buckets_);
        Init(bucketCount_ * 2);
        for (const Bucket& b : old)
            if (b.hash != 0) Insert(b.channel, b.key);
    }
    ++count_;
    Bucket carried{key, channel, HashOf(channel)};
    // A channel whose stored hash is 0 would read as an empty bucket; no channel number in use
    // has one (they lie far from the two that do).
    if (carried.hash == 0) {
        --count_;
        return;
    }
    int32_t slot = carried.hash & mask_, distance = 0;
    for (;;) {
        Bucket& b = buckets_[size_t(slot)];
        if (b.hash == 0) {
            b = carried;
            return;
        }
        const int32_t resident = Distance(b.hash, slot);
        // The entry further from home keeps the bucket; the evicted one travels on with its own
        // distance.
        if (resident < distance) {
            std::swap(b, carried);
            distance = resident;
        } else if (resident == distance && b.hash == carried.hash && b.channel == carried.channel) {
            b = carried;
            --count_;
            return;
        }
        slot = (slot + 1) & mask_;
        ++distance;
    }
}

CTrackKey* KeyChannelMap::Find(int32_t channel) const {
    const int32_t h = HashOf(channel);
    int32_t slot = h & mask_;
    for (int32_t probes = 0; probes <= bucketCount_; ++probes) {
        const Bucket& b = buckets_[size_t(slot)];
        // Insert would have displaced a resident this near its home, so the channel is absent.
        if (b.hash == 0 || probes > Distance(b.hash, slot)) return nullptr;
        if (b.hash == h) return b.key;
        slot = (slot + 1) & mask_;
    }
    return nullptr;
}

CTrackKey* KeyChannelMap::First() const {
    for (const Bucket& b : buckets_)
        if (b.hash != 0) return b.key;
    return nullptr;
}

CTrackKey* KeyChannelMap::At(int32_t i) const {
    // Empty buckets do not use up i.
    for (const Bucket& b : buckets_)
        if (b.hash != 0 && i-- == 0) return b.key;
    return nullptr;
}
