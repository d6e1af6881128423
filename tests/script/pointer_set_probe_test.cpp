// The pointer set's short ways: a new pointer stored at its empty home without the general
// insert, and lookups that tell an entry by its key alone. Random runs of inserts and removals
// over pointers that crowd a few homes (many share a hash) are checked against a plain map and,
// entry for entry, against the same run through the general insert.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "runner/script/value/pointer_set.h"

namespace {

void* Pointer(uint64_t bits) { return reinterpret_cast<void*>(uintptr_t(bits)); }

struct KeyPattern {
    const char* name;
    uint64_t base, stride;
    int32_t keys;
};

class PointerSetProbeTest : public ::testing::TestWithParam<KeyPattern> {};

TEST_P(PointerSetProbeTest, ShortWaysAgreeWithTheGeneralInsertAndAPlainMap) {
    const KeyPattern& p = GetParam();
    std::vector<void*> keys;
    keys.push_back(nullptr);  // a null key must never match an empty entry
    for (int32_t i = 0; i < p.keys; ++i) keys.push_back(Pointer(p.base + uint64_t(i) * p.stride));

    PointerSet fast, general;
    std::unordered_map<const void*, void*> expected;
    std::mt19937 rng(7);
    for (int32_t step = 0; step < 4000; ++step) {
        void* key = keys[rng() % keys.size()];
        const uint32_t roll = rng() % 100;
        if (roll < 55) {
            fast.Insert(key);
            general.Insert(key, key);
            expected[key] = key;
        } else if (roll < 90) {
            const bool present = expected.erase(key) > 0;
            ASSERT_EQ(fast.Remove(key), present) << step;
            ASSERT_EQ(general.RemoveHashed(key, PointerSet::Hash(key)), present) << step;
        } else {
            // A frozen table's forgetting: the entry stays, its value goes.
            const auto it = expected.find(key);
            ASSERT_EQ(fast.ClearValue(key), it != expected.end()) << step;
            ASSERT_EQ(general.ClearValueHashed(key, PointerSet::Hash(key)), it != expected.end()) << step;
            if (it != expected.end()) it->second = nullptr;
        }
        ASSERT_EQ(fast.Count(), int32_t(expected.size())) << step;
        // The same run leaves every entry in the same place, whichever way it went in.
        ASSERT_EQ(fast.Capacity(), general.Capacity()) << step;
        for (int32_t i = 0; i < fast.Capacity(); ++i) {
            const PointerSet::Entry &a = fast.Entries()[i], &b = general.Entries()[i];
            ASSERT_TRUE(a.hash == b.hash && a.key == b.key && a.value == b.value) << step << " entry " << i;
        }
        if (step % 50 == 0)
            for (void* k : keys) {
                const auto it = expected.find(k);
                ASSERT_EQ(fast.Contains(k), it != expected.end()) << step;
                ASSERT_EQ(fast.Find(k), it == expected.end() ? nullptr : it->second) << step;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PointerSetProbeTest,
    ::testing::Values(
        // Records one after another: distinct hashes, neighbouring homes.
        KeyPattern{"records", 0x10000, 192, 300},
        // Eight pointers to each 64-byte line share a hash; long runs of equal hashes.
        KeyPattern{"sharing a hash", 0x20000, 8, 200},
        // Hashes 2^k apart: every key lands on one of a few homes of a small table.
        KeyPattern{"sharing a home", 0x40000, uint64_t(1) << 16, 60}),
    [](const ::testing::TestParamInfo<KeyPattern>& info) { return std::to_string(info.index); });

}  // namespace
