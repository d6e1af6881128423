// The object-path maps of sequence instances: growth past 0.6 of the buckets, replacement in
// place, finds that end early, removal by backward shift and paths as ordered keys.
#include "runner/sequence/object_path_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Path = ObjectPathMap<int>::Path;

const void* Ref(uintptr_t value) { return reinterpret_cast<const void*>(value); }

// Paths of one element whose hashes come out as the wanted home slot of an 8-bucket map. With
// one element the hash is the low word turned right by 7 over 31 bits: a = h << 7 gives h.
Path AtHome(uint32_t home, uint32_t salt) { return {Ref(uintptr_t(((salt << 3) | home) << 7))}; }

TEST(ObjectPathMapTest, TheHashMixesEachElementByItsPlace) {
    // One element: a << 24 | a >> 7, bit 31 cleared.
    EXPECT_EQ(ObjectPathMap<int>::HashOf({Ref(0x80)}), 1);
    EXPECT_EQ(ObjectPathMap<int>::HashOf({Ref(0x1)}), 1 << 24);
    // The second element turns by 8: 0x200 << 23 leaves the word, 0x200 >> 8 is 2.
    EXPECT_EQ(ObjectPathMap<int>::HashOf({Ref(0x80), Ref(0x200)}), 3);
    // A hash of 0 would read as an empty bucket: two elements that cancel, and no element.
    EXPECT_EQ(ObjectPathMap<int>::HashOf({Ref(0x80), Ref(0x100)}), 1);
    EXPECT_EQ(ObjectPathMap<int>::HashOf({}), 1);
}

TEST(ObjectPathMapTest, GrowsOnceItHoldsMoreThanItsThreshold) {
    ObjectPathMap<int> map;
    const struct {
        int32_t entries, buckets;
    } sizes[] = {{5, 8}, {6, 16}, {10, 16}, {11, 32}};
    int32_t made = 0;
    for (const auto& s : sizes) {
        for (; made < s.entries; ++made) map.Insert({Ref(uintptr_t(made + 1) * 64), Ref(7)}, made);
        EXPECT_EQ(map.size(), s.entries);
        EXPECT_EQ(map.BucketCount(), s.buckets) << s.entries << " entries";
    }
    for (int32_t i = 0; i < made; ++i) {
        const int* found = map.Lookup({Ref(uintptr_t(i + 1) * 64), Ref(7)});
        ASSERT_NE(found, nullptr) << i;
        EXPECT_EQ(*found, i);
    }
}

TEST(ObjectPathMapTest, APathGivenAgainReplacesItsRecord) {
    ObjectPathMap<int> map;
    const Path path = {Ref(16), Ref(32), Ref(48)};
    map.Insert(path, 1);
    map.Insert(Path(path), 2);
    EXPECT_EQ(map.size(), 1);
    EXPECT_EQ(*map.Lookup(path), 2);
}

TEST(ObjectPathMapTest, TheSameReferencesInAnotherOrderAreAnotherKey) {
    ObjectPathMap<int> map;
    map.Insert({Ref(0x1000), Ref(0x2000)}, 1);
    EXPECT_FALSE(map.Contains({Ref(0x2000), Ref(0x1000)}));
    map.Insert({Ref(0x2000), Ref(0x1000)}, 2);
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(*map.Lookup({Ref(0x1000), Ref(0x2000)}), 1);
    EXPECT_EQ(*map.Lookup({Ref(0x2000), Ref(0x1000)}), 2);
    // A path that only begins like a key is not that key.
    EXPECT_FALSE(map.Contains({Ref(0x1000)}));
}

// Three paths sharing home slot 3 sit at 3, 4, 5; removing the first pulls the others back to
// distances 0 and 1, removing the last moves nothing.
TEST(ObjectPathMapTest, RemovingShiftsTheFollowersBack) {
    for (const bool first : {true, false}) {
        ObjectPathMap<int> map;
        const Path a = AtHome(3, 1), b = AtHome(3, 2), c = AtHome(3, 3), elsewhere = AtHome(6, 4);
        map.Insert(a, 1), map.Insert(b, 2), map.Insert(c, 3), map.Insert(elsewhere, 4);
        ASSERT_EQ(map.Find(a), 3);
        ASSERT_EQ(map.Find(b), 4);
        ASSERT_EQ(map.Find(c), 5);
        map.Remove(first ? a : c);
        EXPECT_EQ(map.size(), 3);
        EXPECT_FALSE(map.Contains(first ? a : c));
        EXPECT_EQ(map.Find(b), first ? 3 : 4);
        EXPECT_EQ(map.Find(c), first ? 4 : -1);
        if (!first) {
            EXPECT_EQ(map.Find(a), 3);
        }
        EXPECT_EQ(map.Find(elsewhere), 6) << "an entry at its home stays";
        EXPECT_FALSE(map.Occupied(5));
        map.Remove(AtHome(3, 9));  // absent: nothing
        EXPECT_EQ(map.size(), 3);
    }
}

// A miss stops at the first resident nearer its home than the search has come, and a map with
// every bucket taken answers a miss without going round for ever.
TEST(ObjectPathMapTest, AMissEndsEarly) {
    ObjectPathMap<int> full(2);
    full.Insert(AtHome(0, 1), 1);
    full.Insert(AtHome(1, 2), 2);
    ASSERT_EQ(full.BucketCount(), 2);
    EXPECT_EQ(full.Find(AtHome(0, 3)), -1);
    EXPECT_EQ(full.Find(AtHome(1, 4)), -1);

    ObjectPathMap<int> map;
    map.Insert(AtHome(2, 1), 1);
    map.Insert(AtHome(3, 2), 2);
    EXPECT_EQ(map.Find(AtHome(2, 5)), -1);
    // Walking the slots visits each entry once, in bucket order.
    std::vector<int> seen;
    for (int32_t slot = map.NextSlot(0); slot >= 0; slot = map.NextSlot(slot + 1)) seen.push_back(map.ValueAt(slot));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    map.Clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.NextSlot(0), -1);
    EXPECT_EQ(map.BucketCount(), 8);
}

}  // namespace
