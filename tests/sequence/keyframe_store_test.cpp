// Keyframe stores: keyframes kept in time order once each, the keyframes a moving head meets in
// each loop mode, the keyframe covering a time and the length a keyframe lasts.
#include <gtest/gtest.h>

#include <cfloat>

#include "runner/sequence/keyframe_store.h"
#include "tests/sequence/curve_world.h"

namespace frame_test {
namespace keyframe_store_test {

class KeyframeStoreTest : public CurveWorld {
protected:
    // A rooted store (kept alive by a global) of zero-length keyframes at the times.
    CKeyFrameStore* Store(std::vector<float> times, float length = 0, bool stretch = false) {
        auto* store = new CKeyFrameStore(KEY_MOMENT);
        Root("store" + std::to_string(roots_++), store);
        for (float t : times) EXPECT_TRUE(store->AddKeyframe(t, length, stretch, false, {}));
        return store;
    }
    static std::vector<float> Times(const CKeyFrameStore* s) {
        std::vector<float> out;
        for (const CKeyframe* k : s->keys) out.push_back(k->time);
        return out;
    }
    int roots_ = 0;
};

TEST_F(KeyframeStoreTest, KeyframesStayInTimeOrderOncePerTime) {
    CKeyFrameStore* s = Store({10, 0, 5});
    EXPECT_EQ(Times(s), (std::vector<float>{0, 5, 10}));
    auto* key = new CTrackKey(KEY_MOMENT);
    EXPECT_FALSE(s->AddKeyframe(5, 0, false, false, {{0, key}})) << "a second keyframe at 5 is refused";
    EXPECT_EQ(s->GetKeyCount(), 3);
    const int32_t before = s->changeStamp;
    EXPECT_TRUE(s->AddKeyframe(7, 0, false, false, {{0, key}}));
    EXPECT_GT(s->changeStamp, before) << "an add marks the store modified";
    EXPECT_EQ(s->keys[2]->Channel(0), key);
}

TEST_F(KeyframeStoreTest, TheKeyframesAMovingHeadMeets) {
    const struct {
        const char* what;
        std::vector<float> times;
        int32_t mode;
        float stepInverse, endTime, from, to, direction;
        bool includeEnds, wrapped;
        KeyRange expected;
    } cases[] = {
        {"once, before the key", {5}, 0, 1, 100, 4, 5, 1, true, false, {{-1, -1}, {-1, -1}}},
        {"once, leaving the key", {5}, 0, 1, 100, 5, 6, 1, true, false, {{0, -1}, {0, -1}}},
        {"once, after the key", {5}, 0, 1, 100, 6, 7, 1, true, false, {{-1, -1}, {-1, -1}}},
        {"once, a key at the end", {100}, 0, 1, 100, 99, 100, 1, true, false, {{0, -1}, {0, -1}}},
        {"once, the end not included", {100}, 0, 1, 100, 99, 100, 1, false, false, {{-1, -1}, {-1, -1}}},
        {"once, backward", {5, 6}, 0, 1, 100, 6, 5, -1, true, false, {{1, -1}, {1, -1}}},
        {"loop across the end", {0, 50, 95}, 1, 1, 100, 90, 10, 1, true, false, {{2, 0}, {2, 0}}},
        {"loop from exactly the end", {0}, 1, 1, 100, 100, 5, 1, true, true, {{-1, 0}, {-1, 0}}},
        {"loop backward across 0", {10, 90}, 1, 1, 100, 20, 80, -1, true, true, {{0, 1}, {0, 1}}},
        {"ping-pong, a short move turns at 0", {1, 3.5f}, 2, 0.5f, 100, 3, 4, 1, true, false, {{0, 0}, {0, 1}}},
        {"ping-pong, a whole step", {4}, 2, 0.5f, 100, 3, 5, 1, true, false, {{0, -1}, {0, -1}}},
        {"an unknown mode", {4}, 7, 1, 100, 3, 5, 1, true, false, {{-1, -1}, {-1, -1}}},
    };
    for (const auto& c : cases) {
        const CKeyFrameStore* s = Store(c.times);
        KeyRange r;
        const bool found = s->FindKeysInRange(c.mode, c.stepInverse, c.endTime, c.from, c.to, c.direction, &r,
                                              c.includeEnds, c.wrapped);
        EXPECT_EQ(found, c.expected.first[0] != -1 || c.expected.first[1] != -1) << c.what;
        for (int seg = 0; seg < 2; ++seg) {
            EXPECT_EQ(r.first[seg], c.expected.first[seg]) << c.what << " segment " << seg;
            EXPECT_EQ(r.last[seg], c.expected.last[seg]) << c.what << " segment " << seg;
        }
    }
    // One backward segment over keys at 0, 10 and 20: the key at 0 ends exactly at the low end.
    const CKeyFrameStore* s = Store({0, 10, 20});
    int32_t first = -9, last = -9;
    ASSERT_TRUE(s->FindKeysBetween(30, 0, &first, &last, -1, true, 100));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(2, 0));
    ASSERT_TRUE(s->FindKeysBetween(30, 0, &first, &last, -1, false, 100));
    EXPECT_EQ(std::make_pair(first, last), std::make_pair(2, 1));
}

TEST_F(KeyframeStoreTest, TheKeyframeAtATimeAndItsLength) {
    CKeyFrameStore* s = Store({});
    EXPECT_EQ(s->FindKeyAtTime(3, 10), -1);
    s->AddKeyframe(0, 10, false, false, {});
    s->AddKeyframe(20, 5, false, false, {});
    const struct {
        float time, endTime;
        int32_t expected;
    } at[] = {{10, 25, -1}, {20, 25, 1}, {24.9f, 25, 1}, {25, 25, 1}, {25, 30, -1}, {0, 25, 0}};
    for (const auto& c : at) EXPECT_EQ(s->FindKeyAtTime(c.time, c.endTime), c.expected) << c.time << " " << c.endTime;

    CKeyFrameStore* stretched = Store({0, 10, 20, 30}, 1, true);
    EXPECT_EQ(stretched->FindKeyAtTime(15, 60), 1);
    EXPECT_EQ(stretched->FindKeyAtTime(35, 60), 3);
    EXPECT_EQ(stretched->FindKeyAtTime(1.0e30f, 60), 3);
    EXPECT_EQ(stretched->GetKeyLength(1, 60), 9);
    EXPECT_EQ(stretched->GetKeyLength(3, 60), 29);
    EXPECT_EQ(stretched->GetKeyLength(4, 60), 0);
    EXPECT_EQ(s->GetKeyLength(1, 60), 5);
}

}  // namespace keyframe_store_test
}  // namespace frame_test

namespace frame_test {
namespace keyframe_store_test {

// A channel map starts with one bucket and doubles when an insert finds it past 0.6 full; a
// channel given again replaces its key in place; the order is the buckets', so which key is a
// keyframe's first follows the channels' hashes, not the order they came in.
TEST_F(KeyframeStoreTest, ChannelMapsGrowReplaceAndKeepTheirBucketOrder) {
    std::vector<CTrackKey*> keys;
    for (int32_t i = 0; i < 7; ++i) {
        keys.push_back(new CTrackKey(KEY_REAL));
        keys.back()->channel = i;
        Root("key" + std::to_string(i), keys.back());
    }
    KeyChannelMap map;
    const int32_t bucketsAfter[] = {1, 2, 4, 8, 8, 16, 16};  // after inserting channels 0 to 6
    for (int32_t i = 0; i < 7; ++i) {
        map.Insert(i, keys[size_t(i)]);
        EXPECT_EQ(map.BucketCount(), bucketsAfter[i]) << i;
        EXPECT_EQ(map.size(), i + 1);
    }
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(map.Find(i), keys[size_t(i)]) << i;
    EXPECT_EQ(map.Find(7), nullptr);
    map.Insert(3, keys[0]);
    EXPECT_EQ(map.size(), 7) << "a replaced key leaves the count";
    EXPECT_EQ(map.Find(3), keys[0]);

    // Two buckets, both full: a missing channel is answered, without looping.
    KeyChannelMap full;
    full.Insert(0, keys[0]);
    full.Insert(1, keys[1]);
    ASSERT_EQ(full.BucketCount(), 2);
    EXPECT_EQ(full.Find(2), nullptr);
    // Channel 1's hash is even, channel 0's odd: 1 takes the first bucket whichever came first.
    EXPECT_EQ(full.First(), keys[1]);
    EXPECT_EQ(full.At(1), keys[0]);
    CKeyFrameStore* store = Store({});
    ASSERT_TRUE(store->AddKeyframe(0, 1, false, false, {{0, keys[0]}, {1, keys[1]}}));
    EXPECT_EQ(store->keys[0]->FirstKey(), keys[1]);

    // Emptied, a map keeps its bucket count.
    map.Clear();
    EXPECT_EQ(map.size(), 0);
    EXPECT_EQ(map.BucketCount(), 16);
    EXPECT_EQ(map.First(), nullptr);
}

}  // namespace keyframe_store_test
}  // namespace frame_test
