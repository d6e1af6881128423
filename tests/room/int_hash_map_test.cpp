/*
 * Checks a hash map from integer keys to pointers: growth, replacement, removal and a key whose
 * hash is 0. Each test builds its own map and compares the addresses Find returns, with nullptr
 * for an absent key.
 */
#include "runner/room/int_hash_map.h"

#include <gtest/gtest.h>

namespace {

// Only the addresses of these ints matter; their contents are never read.
int g_values[64];

TEST(RoomIntHashMapTest, GrowsPastItsThresholdAndKeepsEveryKey) {
    IntHashMap<int> map;
    EXPECT_EQ(map.Capacity(), 8);
    EXPECT_EQ(map.Threshold(), 4);
    for (int32_t k = 0; k < 5; ++k) map.Insert(100 + k, &g_values[k]);
    EXPECT_EQ(map.Count(), 5);
    EXPECT_EQ(map.Capacity(), 8);  // a count of 5 exceeds the threshold only now
    // The sixth insert finds 5 entries against a threshold of 4, so the table doubles first.
    map.Insert(105, &g_values[5]);
    EXPECT_EQ(map.Capacity(), 16);
    EXPECT_EQ(map.Threshold(), 9);
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(map.Find(100 + k), &g_values[k]) << k;
    EXPECT_EQ(map.Find(99), nullptr);
}

TEST(RoomIntHashMapTest, InsertingAPresentKeyReplacesItsValue) {
    IntHashMap<int> map;
    map.Insert(7, &g_values[0]);
    map.Insert(7, &g_values[1]);
    EXPECT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Find(7), &g_values[1]);
}

TEST(RoomIntHashMapTest, RemovingFromAProbeChainLeavesTheOthersFindable) {
    // Keys sharing home slots, so that removals shift entries back.
    IntHashMap<int> map;
    std::vector<int32_t> keys;
    // Masking with 7 gives the home slot in a table of 8. Four keys don't pass the threshold of 4,
    // so the table never grows and all of them keep competing for slot 3.
    for (int32_t k = 0; keys.size() < 4 && k < 100000; ++k)
        if ((IntHashMap<int>::HashOf(k) & 7) == 3) keys.push_back(k);
    ASSERT_EQ(keys.size(), 4u);
    for (size_t i = 0; i < keys.size(); ++i) map.Insert(keys[i], &g_values[i]);
    map.Remove(keys[1]);
    EXPECT_EQ(map.Find(keys[1]), nullptr);
    EXPECT_EQ(map.Find(keys[0]), &g_values[0]);
    EXPECT_EQ(map.Find(keys[2]), &g_values[2]);
    EXPECT_EQ(map.Find(keys[3]), &g_values[3]);
    EXPECT_EQ(map.Count(), 3);
    map.Remove(12345);  // absent: nothing
    EXPECT_EQ(map.Count(), 3);
}

TEST(RoomIntHashMapTest, AKeyWhoseHashIsZeroIsStillKept) {
    // 0x7174D0AF hashes to 0 with the top bit cleared, the empty-bucket mark.
    IntHashMap<int> map;
    const int32_t key = 0x7174D0AF;
    map.Insert(key, &g_values[0]);
    EXPECT_EQ(map.Find(key), &g_values[0]);
    map.Remove(key);
    EXPECT_EQ(map.Find(key), nullptr);
    EXPECT_EQ(map.Count(), 0);
}

}  // namespace
