/*
 * Checks a map from int32 ids to record pointers, first on ids made to collide, then on a long
 * random run mirrored in a std::map. The map is handed record addresses, and lookups are compared
 * by address, so the records must stay in place while it is in use.
 */
#include "runner/script/table/int_hash_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>

namespace {

struct Record {
    int32_t id;
};

TEST(IntHashMapTest, IdsThatShareAHashAreToldApart) {
    // Ids that differ only in the top bit share the 31-bit hash; 0 and the id whose hash is 0
    // (stored as 1) meet too.
    uint32_t c = 0x61C8864Fu, inverse = c;
    // An odd c is its own inverse modulo 8, so the start has 3 correct bits; each round doubles
    // them (6, 12, 24, 48), past the 32 needed.
    for (int i = 0; i < 5; ++i) inverse *= 2u - c * inverse;
    const int32_t ids[] = {100001, int32_t(100001u | 0x80000000u), int32_t(inverse), 0};
    Record records[4] = {{ids[0]}, {ids[1]}, {ids[2]}, {ids[3]}};
    IntHashMap<Record> map;
    for (Record& r : records) map.Insert(r.id, &r);
    for (const Record& r : records) EXPECT_EQ(map.Find(r.id), &r) << r.id;
    EXPECT_TRUE(map.Remove(ids[0]));
    EXPECT_EQ(map.Find(ids[0]), nullptr);
    EXPECT_EQ(map.Find(ids[1]), &records[1]);
    EXPECT_FALSE(map.Remove(ids[0]));
}

TEST(IntHashMapTest, FollowsAReferenceMapThroughGrowthAndRemovals) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> pick(100000, 100600);
    // Sized once, as a reallocation would invalidate the pointers already inserted. Id 100007
    // lives at index 7.
    std::vector<Record> records(601);
    for (int32_t i = 0; i < 601; ++i) records[size_t(i)].id = 100000 + i;
    IntHashMap<Record> map;
    std::map<int32_t, Record*> reference;
    for (int step = 0; step < 20000; ++step) {
        const int32_t id = pick(random);
        Record* record = &records[size_t(id - 100000)];
        if (random() % 3 == 0) {
            EXPECT_EQ(map.Remove(id), reference.erase(id) == 1);
        } else {
            map.Insert(id, record);
            reference[id] = record;
        }
        const int32_t probe = pick(random);
        const auto it = reference.find(probe);
        ASSERT_EQ(map.Find(probe), it == reference.end() ? nullptr : it->second) << "step " << step;
    }
    EXPECT_EQ(map.Count(), int32_t(reference.size()));
    int32_t seen = 0;
    // at() throws for an id the reference lacks, so a removed entry still visited fails here; the
    // count below catches skipped ones.
    map.ForEach([&](int32_t id, Record* record) {
        EXPECT_EQ(reference.at(id), record);
        ++seen;
    });
    EXPECT_EQ(seen, int32_t(reference.size()));
}

}  // namespace
