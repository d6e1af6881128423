// The Robin Hood tables behind object variables, the object container and the remembered sets.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "runner/script/value/pointer_set.h"
#include "runner/script/value/rvalue.h"
#include "runner/script/value/variable_map.h"

namespace {

RValue* FakeCell(int32_t n) { return reinterpret_cast<RValue*>(uintptr_t(n + 1) * 16); }
const void* FakePointer(uint64_t n) { return reinterpret_cast<const void*>(uintptr_t(n)); }

TEST(VariableMapTest, AMapOfEightHoldsFiveAndTheSixthDoublesIt) {
    VariableMap map;
    EXPECT_EQ(map.Capacity(), 8);
    for (int32_t id = 0; id < 5; ++id) map.Insert(100000 + id, FakeCell(id));
    EXPECT_EQ(map.Capacity(), 8);
    EXPECT_EQ(map.Count(), 5);
    map.Insert(100005, FakeCell(5));
    EXPECT_EQ(map.Capacity(), 16);
    EXPECT_EQ(map.Threshold(), 9);
    for (int32_t id = 0; id < 6; ++id) EXPECT_EQ(map.Find(100000 + id), FakeCell(id));
}

TEST(VariableMapTest, InsertingAPresentIdReplacesItsCell) {
    VariableMap map;
    map.Insert(7, FakeCell(1));
    map.Insert(7, FakeCell(2));
    EXPECT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Find(7), FakeCell(2));
    EXPECT_EQ(map.Remove(7), FakeCell(2));
    EXPECT_EQ(map.Remove(7), nullptr);
    EXPECT_EQ(map.Count(), 0);
}

// Ids whose hash is 0 (-1 and INT32_MAX) or that share a hash 2^31 apart are all told apart.
TEST(VariableMapTest, IdsWithHashZeroOrASharedHashAreFound) {
    const int32_t ids[] = {-1, INT32_MAX, 0, INT32_MIN, 1, INT32_MIN + 1};
    EXPECT_EQ(VariableMap::Hash(-1), 1);
    EXPECT_EQ(VariableMap::Hash(INT32_MAX), 1);
    EXPECT_EQ(VariableMap::Hash(0), 1);
    EXPECT_EQ(VariableMap::Hash(INT32_MIN), 1);
    VariableMap map;
    for (int32_t i = 0; i < 6; ++i) map.Insert(ids[i], FakeCell(i));
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(map.Find(ids[i]), FakeCell(i)) << ids[i];
    EXPECT_EQ(map.Find(2), nullptr);
    // Removing one of a run of equal hashes keeps the rest reachable.
    EXPECT_EQ(map.Remove(INT32_MAX), FakeCell(1));
    for (int32_t i = 0; i < 6; ++i) {
        if (i == 1) continue;
        EXPECT_EQ(map.Find(ids[i]), FakeCell(i)) << ids[i];
    }
}

// InsertNew tells where the new entry landed, so that a caller keeping that index need not look
// the id up again: the index must hold the id and its cell, whether the entry took its home,
// displaced residents further from theirs, shared a hash with another id or made the map grow.
TEST(VariableMapTest, InsertNewGivesTheIndexOfTheNewEntry) {
    struct Case {
        const char* what;
        std::vector<int32_t> ids;  // inserted in order
    };
    const Case cases[] = {
        {"homes apart", {100, 101, 102, 103}},
        {"one home, a run", {7, 15, 23, 31, 39}},
        {"a run wrapping past the end", {6, 14, 22, 30}},
        {"residents displaced", {1, 2, 9, 17}},
        {"ids sharing a hash", {-1, INT32_MAX, 0, INT32_MIN, 1}},
        {"the sixth grows the map", {100000, 100001, 100002, 100003, 100004, 100005, 100006}},
    };
    for (const Case& c : cases) {
        VariableMap map;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const int32_t index = map.InsertNew(c.ids[i], FakeCell(int32_t(i)));
            ASSERT_GE(index, 0) << c.what;
            ASSERT_LT(index, map.Capacity()) << c.what;
            EXPECT_EQ(map.Entries()[index].id, c.ids[i]) << c.what << ", id " << c.ids[i];
            EXPECT_EQ(map.Entries()[index].cell, FakeCell(int32_t(i))) << c.what << ", id " << c.ids[i];
            EXPECT_EQ(map.FindIndex(c.ids[i]), index) << c.what << ", id " << c.ids[i];
        }
        // Every earlier id is still found where the map says (displacement moved some).
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const int32_t index = map.FindIndex(c.ids[i]);
            ASSERT_GE(index, 0) << c.what;
            EXPECT_EQ(map.Entries()[index].cell, FakeCell(int32_t(i))) << c.what << ", id " << c.ids[i];
        }
        EXPECT_EQ(map.FindIndex(999), -1) << c.what;
    }
}

// Reserve makes an empty map large enough for a struct's members at once; the members then go
// in without the map growing. A map already holding ids is left alone.
TEST(VariableMapTest, ReserveSizesAnEmptyMapForItsMembers) {
    struct Case {
        int32_t reserved;
        int32_t capacity;  // after Reserve
    };
    const Case cases[] = {{0, 8}, {5, 8}, {6, 16}, {10, 16}, {11, 32}, {40, 128}};
    for (const Case& c : cases) {
        VariableMap map;
        map.Reserve(c.reserved);
        EXPECT_EQ(map.Capacity(), c.capacity) << c.reserved;
        for (int32_t id = 0; id < c.reserved; ++id) map.InsertNew(id, FakeCell(id));
        EXPECT_EQ(map.Capacity(), c.capacity) << c.reserved << " members made the map grow";
        for (int32_t id = 0; id < c.reserved; ++id) EXPECT_EQ(map.Find(id), FakeCell(id)) << c.reserved;
    }
    VariableMap holding;
    holding.InsertNew(3, FakeCell(3));
    holding.Reserve(40);
    EXPECT_EQ(holding.Capacity(), 8);
    EXPECT_EQ(holding.Find(3), FakeCell(3));
}

// A caller that has just seen an id's home entry empty adds it without the home being looked at
// again: the map must end exactly as InsertNew leaves it (same entries in the same places, same
// indexes given), the growth included when the load is over the threshold.
TEST(VariableMapTest, InsertNewAtAnEmptyHomeAgreesWithInsertNew) {
    const struct Case {
        const char* what;
        std::vector<int32_t> ids;  // inserted in order
    } cases[] = {
        {"homes apart", {100, 101, 102, 103}},
        {"homes apart, the sixth grows the map", {100000, 100001, 100002, 100003, 100004, 100005, 100006}},
        {"a run, then a home past it", {7, 15, 23, 3}},
        {"an empty home after displacement", {1, 9, 17, 4}},
        {"ids sharing a hash", {-1, INT32_MAX, 0, INT32_MIN, 5}},
        {"growth at an empty home, ids wrapping", {6, 14, 22, 30, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        VariableMap fast, general;
        int32_t atEmptyHome = 0;
        for (size_t i = 0; i < c.ids.size(); ++i) {
            const int32_t id = c.ids[i];
            ASSERT_EQ(fast.Find(id), nullptr) << c.what;
            int32_t index;
            if (fast.HomeOf(id).hash == 0) {
                index = fast.InsertNewAtEmptyHome(id, FakeCell(int32_t(i)));
                ++atEmptyHome;
            } else {
                index = fast.InsertNew(id, FakeCell(int32_t(i)));
            }
            EXPECT_EQ(index, general.InsertNew(id, FakeCell(int32_t(i)))) << c.what << ", id " << id;
            ASSERT_EQ(fast.Capacity(), general.Capacity()) << c.what << ", id " << id;
            ASSERT_EQ(fast.Count(), general.Count()) << c.what << ", id " << id;
            for (int32_t e = 0; e < fast.Capacity(); ++e) {
                EXPECT_EQ(fast.Entries()[e].hash, general.Entries()[e].hash) << c.what << ", entry " << e;
                EXPECT_EQ(fast.Entries()[e].id, general.Entries()[e].id) << c.what << ", entry " << e;
                EXPECT_EQ(fast.Entries()[e].cell, general.Entries()[e].cell) << c.what << ", entry " << e;
            }
        }
        EXPECT_GT(atEmptyHome, 0) << c.what;
        for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(fast.Find(c.ids[i]), FakeCell(int32_t(i))) << c.what;
    }
}

// Clear empties every entry whatever the capacity (the default 8 is cleared by a fixed-size path,
// larger maps by their size), changes the stamp, and leaves the map usable at the same capacity.
TEST(VariableMapTest, ClearEmptiesEveryEntryWhateverTheCapacity) {
    const struct Case {
        int32_t capacity;
        std::vector<int32_t> ids;
    } cases[] = {
        {8, {7}},                                     // the last entry only
        {8, {6, 14, 22, 30, 0}},                      // a run wrapping to entry 0
        {16, {15, 31, 47, 63, 7, 8}},                 // entries past the first 8, wrapping
        {64, {63, 127, 1, 2, 40, 41, 42, 50, 60}},
    };
    for (const Case& c : cases) {
        VariableMap map(c.capacity);
        for (size_t i = 0; i < c.ids.size(); ++i) map.InsertNew(c.ids[i], FakeCell(int32_t(i)));
        ASSERT_EQ(map.Capacity(), c.capacity);
        const uint64_t stamp = map.Stamp();
        map.Clear();
        EXPECT_EQ(map.Count(), 0) << c.capacity;
        EXPECT_EQ(map.Capacity(), c.capacity);
        EXPECT_NE(map.Stamp(), stamp) << c.capacity;
        for (int32_t e = 0; e < c.capacity; ++e) {
            EXPECT_EQ(map.Entries()[e].hash, 0) << c.capacity << ", entry " << e;
            EXPECT_EQ(map.Entries()[e].id, 0) << c.capacity << ", entry " << e;
            EXPECT_EQ(map.Entries()[e].cell, nullptr) << c.capacity << ", entry " << e;
        }
        for (int32_t id : c.ids) EXPECT_EQ(map.Find(id), nullptr) << c.capacity << ", id " << id;
        map.InsertNew(c.ids[0], FakeCell(99));
        EXPECT_EQ(map.Find(c.ids[0]), FakeCell(99)) << c.capacity;
    }
    // The other tables share the clear: a pointer set of the smallest capacity too.
    PointerSet set;
    for (uint64_t n = 1; n <= 4; ++n) set.Insert(FakePointer(n << 6), FakeCell(int32_t(n)));
    ASSERT_EQ(set.Capacity(), 8);
    set.Clear();
    EXPECT_EQ(set.Count(), 0);
    for (uint64_t n = 1; n <= 4; ++n) EXPECT_EQ(set.Find(FakePointer(n << 6)), nullptr);
    set.Insert(FakePointer(1 << 6), FakeCell(7));
    EXPECT_EQ(set.Find(FakePointer(1 << 6)), FakeCell(7));
}

TEST(PointerSetTest, APointerWithHashZeroAndPointersSharingItsBucketAreFound) {
    // (x x 7 + 1) mod 2^31 == 0 for x = (4 x 2^31 - 1) / 7; its hash is remapped to 1.
    const void* zero = FakePointer(uint64_t(1227133513) << 6);
    // Hash 1 naturally: x x 7 == 0 mod 2^31.
    const void* ones[] = {FakePointer(8), FakePointer(uint64_t(1) << 37), FakePointer(uint64_t(2) << 37)};
    ASSERT_EQ(PointerSet::Hash(zero), 1);
    for (const void* p : ones) ASSERT_EQ(PointerSet::Hash(p), 1);

    PointerSet set;
    set.Insert(zero, const_cast<void*>(zero));
    EXPECT_TRUE(set.Contains(zero));
    EXPECT_FALSE(set.Contains(ones[0]));  // equal hash, other pointer
    for (const void* p : ones) set.Insert(p, const_cast<void*>(p));
    EXPECT_EQ(set.Count(), 4);
    EXPECT_TRUE(set.Remove(ones[0]));
    EXPECT_TRUE(set.Contains(zero));
    EXPECT_FALSE(set.Contains(ones[0]));
    EXPECT_TRUE(set.Contains(ones[1]));
    EXPECT_TRUE(set.Contains(ones[2]));
    EXPECT_FALSE(set.Remove(ones[0]));
}

TEST(PointerSetTest, ShrinkRebuildsALightSetAndKeepsItsMembers) {
    struct Case {
        const char* name;
        int32_t divisor, minimum;
        int32_t inserted, kept;
        int32_t expectCapacity;
    } cases[] = {
        // 40 members grow the set to 128; 5 left: 5 x 4 < 128, next power of two of 8 is 8.
        {"container rule", 4, 8, 40, 5, 8},
        // 7 left: 7 x 1.67 = 11 gives 16.
        {"container rule, more left", 4, 8, 40, 7, 16},
        // 33 left: 33 x 4 >= 128, nothing to do.
        {"container rule, still loaded", 4, 8, 40, 33, 128},
        // Remembered sets keep 16 at least and shrink below a load of 1/16.
        {"remembered rule", 16, 16, 40, 5, 16},
        {"remembered rule, too loaded", 16, 16, 40, 9, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerSet set;
        for (int32_t i = 0; i < c.inserted; ++i) set.Insert(FakePointer(uint64_t(i + 1) * 64), nullptr);
        ASSERT_EQ(set.Capacity(), 128);
        for (int32_t i = c.kept; i < c.inserted; ++i) set.Remove(FakePointer(uint64_t(i + 1) * 64));
        set.Shrink(c.divisor, c.minimum);
        EXPECT_EQ(set.Capacity(), c.expectCapacity);
        EXPECT_EQ(set.Count(), c.kept);
        for (int32_t i = 0; i < c.kept; ++i) EXPECT_TRUE(set.Contains(FakePointer(uint64_t(i + 1) * 64)));
    }
}

std::vector<void*> g_routineCalls;
void RecordRoutine(void* value) { g_routineCalls.push_back(value); }

TEST(PointerSetTest, TheRoutineSeesEveryReplacedAndRemovedEntry) {
    g_routineCalls.clear();
    PointerSet set;
    set.onReplaceOrRemove = RecordRoutine;
    int a = 0, b = 0;
    set.Insert(&a, &a);
    EXPECT_TRUE(g_routineCalls.empty());
    set.Insert(&a, &b);  // same key, new value
    set.Remove(&a);
    set.Remove(&a);      // absent: no call
    EXPECT_EQ(g_routineCalls, (std::vector<void*>{&a, &b}));
}

// Removal pulls the following run back; whatever the order of inserts and removals, every key
// still present is found and every removed key is not.
TEST(RobinHoodTablesTest, RandomInsertsAndRemovalsAgreeWithAnOrderedMap) {
    std::mt19937 random(1234);
    // Few distinct keys and hashes clustered by the key step, so runs and wrap-around are common.
    constexpr int32_t kKeys = 200;
    VariableMap map;
    PointerSet set;
    std::map<int32_t, int32_t> expected;
    for (int32_t step = 0; step < 3000; ++step) {
        int32_t key = int32_t(random() % kKeys);
        const void* pointer = FakePointer(uint64_t(key + 1) << 6);
        if (random() % 3 == 0) {
            bool present = expected.erase(key) > 0;
            EXPECT_EQ(map.Remove(key) != nullptr, present);
            EXPECT_EQ(set.Remove(pointer), present);
        } else {
            expected[key] = step;
            map.Insert(key, FakeCell(step));
            set.Insert(pointer, FakeCell(step));
        }
        if (step % 10 == 0 || step > 2900) {
            ASSERT_EQ(map.Count(), int32_t(expected.size()));
            ASSERT_EQ(set.Count(), int32_t(expected.size()));
            for (int32_t k = 0; k < kKeys; ++k) {
                auto found = expected.find(k);
                RValue* want = found == expected.end() ? nullptr : FakeCell(found->second);
                ASSERT_EQ(map.Find(k), want) << "step " << step << " key " << k;
                ASSERT_EQ(set.Find(FakePointer(uint64_t(k + 1) << 6)), want) << "step " << step << " key " << k;
            }
        }
    }
}

}  // namespace
