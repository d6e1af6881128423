/*
 * Checks an int-to-int map from its hash formula up: the hash values, keys with equal hashes,
 * replacement, growth, and a random run against a std::map. Hash 0 marks an empty slot, so keys
 * whose formula gives 0 are stored under 1, and the collision tests build on such keys.
 */
#include "runner/script/table/int_int_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace {

// The key k with k x 0x61C8864F = 1 (mod 2^32): its formula hash is 0, the empty marker.
int32_t KeyWithHashZero() {
    uint32_t c = 0x61C8864Fu, inverse = c;
    // Newton's step for an inverse modulo 2^32: it works only because c is odd, and five rounds
    // give more than 32 correct bits.
    for (int i = 0; i < 5; ++i) inverse *= 2u - c * inverse;
    return int32_t(inverse);
}

TEST(IntIntMapTest, HashFollowsTheMultiplicativeFormula) {
    struct Case { int32_t key; int32_t hash; };
    const Case cases[] = {
        {1, int32_t((1u - 0x61C8864Fu) & 0x7fffffffu)},
        {-1, int32_t((1u + 0x61C8864Fu) & 0x7fffffffu)},
        {0, 1},
        {KeyWithHashZero(), 1},                          // remapped from 0
        {int32_t(uint32_t(KeyWithHashZero()) ^ 0x80000000u), 1},  // remapped from 0 too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IntIntMap::Hash(c.key), c.hash) << "key " << c.key;
    }
}

TEST(IntIntMapTest, KeysSharingAHashAreToldApartByKey) {
    // 0 and the remapped keys all hash to 1.
    const int32_t zeroHash = KeyWithHashZero();
    // Flipping the top bit adds 2^31 to the product with an odd constant, and the 31-bit mask
    // drops it, so the hash is unchanged.
    const int32_t zeroHashToo = int32_t(uint32_t(zeroHash) ^ 0x80000000u);
    IntIntMap map;
    map.Insert(zeroHash, 10);
    // The slot found has the right hash but another key, so a match on hash alone would wrongly
    // return 10.
    EXPECT_EQ(map.Find(0), nullptr);
    map.Insert(0, 20);
    map.Insert(zeroHashToo, 30);
    ASSERT_NE(map.Find(zeroHash), nullptr);
    EXPECT_EQ(*map.Find(zeroHash), 10);
    EXPECT_EQ(*map.Find(0), 20);
    EXPECT_EQ(*map.Find(zeroHashToo), 30);

    // Taking out one of three colliding entries must leave the other two reachable.
    EXPECT_TRUE(map.Remove(0));
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(*map.Find(zeroHash), 10);
    EXPECT_EQ(*map.Find(zeroHashToo), 30);
    EXPECT_EQ(map.Count(), 2);
}

TEST(IntIntMapTest, ReplaceKeepsTheCountAndRemoveOfAnAbsentKeyFails) {
    IntIntMap map;
    map.Insert(5, 1);
    map.Insert(5, 2);
    EXPECT_EQ(map.Count(), 1);
    EXPECT_EQ(*map.Find(5), 2);
    EXPECT_FALSE(map.Remove(6));
    EXPECT_TRUE(map.Remove(5));
    EXPECT_FALSE(map.Remove(5));
    EXPECT_EQ(map.Count(), 0);
}

TEST(IntIntMapTest, GrowsByDoublingAboveSixTenthsLoad) {
    IntIntMap map;
    EXPECT_EQ(map.Capacity(), 8);
    for (int32_t k = 0; k < 5; ++k) map.Insert(k, k);
    EXPECT_EQ(map.Capacity(), 8);  // 5 > 4 only checked at the next insert
    // The sixth key finds 5 entries against a limit of 4 (0.6 x 8, rounded down), so the table
    // doubles before taking it.
    map.Insert(5, 5);
    EXPECT_EQ(map.Capacity(), 16);
    // Init on a map in use drops its entries and its grown capacity.
    map.Init(8);
    EXPECT_EQ(map.Count(), 0);
    EXPECT_EQ(map.Capacity(), 8);
    EXPECT_EQ(map.Find(3), nullptr);
}

TEST(IntIntMapTest, AgreesWithAReferenceMapUnderMixedInsertsAndRemoves) {
    // A narrow key range forces long probe runs, displacements and backward shifts.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int32_t> keyOf(-300, 300);
    IntIntMap map;
    std::map<int32_t, int32_t> reference;
    for (int step = 0; step < 20000; ++step) {
        int32_t key = keyOf(random);
        if (random() % 3 == 0) {
            EXPECT_EQ(map.Remove(key), reference.erase(key) == 1);
        } else {
            // The step number serves as the value, so a repeated key gets a new one and a missed
            // replacement shows in the final sweep.
            map.Insert(key, step);
            reference[key] = step;
        }
        ASSERT_EQ(map.Count(), int32_t(reference.size()));
    }
    // Covers all 601 possible keys, so entries that should be gone are checked as well as those
    // present.
    for (int32_t key = -300; key <= 300; ++key) {
        auto it = reference.find(key);
        int32_t* cell = map.Find(key);
        if (it == reference.end()) {
            EXPECT_EQ(cell, nullptr) << key;
        } else {
            ASSERT_NE(cell, nullptr) << key;
            EXPECT_EQ(*cell, it->second) << key;
        }
    }
}

}  // namespace
