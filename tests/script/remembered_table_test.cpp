// The remembered sets' table: membership against a plain set while large tables grow a few runs
// at a time, and the entries a walk by index sees while members are marked forgotten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <unordered_set>
#include <vector>

#include "runner/script/value/remembered_table.h"

namespace {

// Keys as objects have them: 16-byte aligned, some packed together (homes shared and adjacent,
// long runs), some far apart.
std::vector<const void*> MakeKeys(int32_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<const void*> keys;
    uintptr_t address = 0x10000000;
    for (int32_t i = 0; i < count; ++i) {
        address += (random() % 4 == 0) ? 16 * (1 + random() % 4096) : 48;
        keys.push_back(reinterpret_cast<const void*>(address));
    }
    std::shuffle(keys.begin(), keys.end(), random);
    return keys;
}

// Every member once through ForEach and the walk by index, nothing else.
void ExpectSameMembers(const RememberedTable& table, const std::unordered_set<const void*>& model) {
    ASSERT_EQ(table.Count(), int32_t(model.size()));
    std::vector<const void*> seen, walked;
    table.ForEach([&](void* member) { seen.push_back(member); });
    for (int32_t i = 0; i < table.SlotCount(); ++i)
        if (const uintptr_t entry = table.Slot(i)) walked.push_back(reinterpret_cast<const void*>(entry));
    std::sort(seen.begin(), seen.end());
    std::sort(walked.begin(), walked.end());
    std::vector<const void*> expected(model.begin(), model.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(walked, expected);
}

struct ModelCase {
    const char* name;
    int32_t keys;
    int32_t operations;
    int32_t insertPercent;  // of the operations; the rest remove or look up, half each
    uint32_t seed;
};

class RememberedTableModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(RememberedTableModel, AgreesWithAPlainSetWhileGrowing) {
    const ModelCase& c = GetParam();
    const std::vector<const void*> keys = MakeKeys(c.keys, c.seed);
    std::mt19937 random(c.seed * 7 + 1);
    RememberedTable table;
    std::unordered_set<const void*> model;
    int32_t stepsWhileGrowing = 0;
    for (int32_t step = 0; step < c.operations; ++step) {
        const void* key = keys[random() % keys.size()];
        const int32_t roll = int32_t(random() % 100);
        if (table.Growing()) ++stepsWhileGrowing;
        if (roll < c.insertPercent) {
            table.Insert(key);
            model.insert(key);
        } else if (roll < c.insertPercent + (100 - c.insertPercent) / 2) {
            ASSERT_EQ(table.Remove(key), model.erase(key) == 1) << "step " << step;
        } else {
            ASSERT_EQ(table.Contains(key), model.count(key) == 1) << "step " << step;
        }
        ASSERT_EQ(table.Count(), int32_t(model.size())) << "step " << step;
        if (step % 5000 == 0) ExpectSameMembers(table, model);
    }
    ExpectSameMembers(table, model);
    for (const void* key : keys) ASSERT_EQ(table.Contains(key), model.count(key) == 1);
    // The cases are sized so that large growths happen and take many steps.
    if (c.keys >= 20000) {
        EXPECT_GT(stepsWhileGrowing, 1000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RememberedTableModel,
    ::testing::Values(ModelCase{"small", 300, 20000, 50, 1}, ModelCase{"grows_while_filling", 60000, 150000, 80, 2},
                      ModelCase{"grows_and_drains", 40000, 200000, 55, 3},
                      ModelCase{"mostly_lookups", 30000, 120000, 60, 4}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

// Shrink, Reserve, Clear, Reset, Swap and GrowInto with a growth under way keep every member (or
// none, for the emptying ones).
TEST(RememberedTable, WholeTableStepsDuringAGrowth) {
    const std::vector<const void*> keys = MakeKeys(20000, 9);
    // Fills until a spread growth has begun, then removes the second half of the keys given.
    auto growing = [&](RememberedTable& table, int32_t count, std::unordered_set<const void*>& model) {
        for (int32_t i = 0; i < count && !(table.Growing() && i > count / 2); ++i) {
            table.Insert(keys[size_t(i)]);
            model.insert(keys[size_t(i)]);
        }
        ASSERT_TRUE(table.Growing());
    };
    {
        // A few members left in a large table, then a growth that Shrink cuts short.
        RememberedTable table;
        std::unordered_set<const void*> model;
        for (int32_t i = 0; i < 3000; ++i) table.Insert(keys[size_t(i)]);
        for (int32_t i = 0; i < 2900; ++i) table.Remove(keys[size_t(i)]);
        for (int32_t i = 2900; i < 3000; ++i) model.insert(keys[size_t(i)]);
        table.Reserve(1 << 15);
        ASSERT_TRUE(table.Growing());
        table.Shrink(16, 16);
        EXPECT_FALSE(table.Growing());
        EXPECT_EQ(table.Capacity(), 256);
        ExpectSameMembers(table, model);
        for (const void* key : model) EXPECT_TRUE(table.Contains(key));
    }
    {
        RememberedTable table;
        std::unordered_set<const void*> model;
        growing(table, 20000, model);
        const int32_t capacity = table.Capacity();
        table.Reserve(capacity * 4);
        EXPECT_EQ(table.Capacity(), capacity * 4);
        ExpectSameMembers(table, model);
        for (const void* key : model) EXPECT_TRUE(table.Contains(key));
    }
    {
        RememberedTable table, other(64);
        std::unordered_set<const void*> model;
        growing(table, 20000, model);
        table.Swap(other);
        ExpectSameMembers(other, model);
        ExpectSameMembers(table, {});
        other.Clear();
        EXPECT_FALSE(other.Growing());
        ExpectSameMembers(other, {});
        other.Insert(keys[0]);
        EXPECT_TRUE(other.Contains(keys[0]));
    }
    {
        RememberedTable table, spare(1 << 16);
        std::unordered_set<const void*> model;
        growing(table, 20000, model);
        table.GrowInto(spare);
        EXPECT_EQ(table.Capacity(), 1 << 16);
        EXPECT_EQ(spare.Capacity(), 16);
        ExpectSameMembers(table, model);
        table.Reset(16);
        ExpectSameMembers(table, {});
        EXPECT_EQ(table.Footprint(), 16);
    }
}

// Members marked forgotten keep their entries (a walk by index sees each entry once) until
// removed; they count, but are no longer members to Contains.
TEST(RememberedTable, MarkedMembersStayInPlaceUntilRemoved) {
    const std::vector<const void*> keys = MakeKeys(12000, 5);
    for (const bool midGrowth : {false, true}) {
        SCOPED_TRACE(midGrowth ? "growth under way" : "settled");
        RememberedTable table;
        size_t filled = 0;
        for (int32_t growingSteps = 0;;) {
            if (midGrowth ? table.Growing() && ++growingSteps > 20 : filled >= 3000) break;
            table.Insert(keys[filled++]);
        }
        ASSERT_EQ(table.Growing(), midGrowth);
        std::vector<uintptr_t> before;
        for (int32_t i = 0; i < table.SlotCount(); ++i) before.push_back(table.Slot(i));
        const void* absent = keys[filled];
        EXPECT_FALSE(table.MarkForgottenHashed(absent, RememberedTable::Hash(absent)));
        std::vector<const void*> marked;
        for (size_t i = 0; i < filled; i += 3) {
            ASSERT_TRUE(table.MarkForgottenHashed(keys[i], RememberedTable::Hash(keys[i])));
            marked.push_back(keys[i]);
        }
        EXPECT_EQ(table.Count(), int32_t(filled));
        for (int32_t i = 0; i < table.SlotCount(); ++i)
            ASSERT_EQ(table.Slot(i) & ~RememberedTable::kForgotten, before[size_t(i)]) << "entry " << i << " moved";
        for (size_t i = 0; i < filled; ++i) ASSERT_EQ(table.Contains(keys[i]), i % 3 != 0) << i;
        // Only marked entries leave.
        table.RemoveIfForgotten(keys[1]);
        table.RemoveIfForgotten(absent);
        EXPECT_EQ(table.Count(), int32_t(filled));
        for (const void* key : marked) table.RemoveIfForgotten(key);
        std::unordered_set<const void*> model;
        for (size_t i = 0; i < filled; ++i)
            if (i % 3 != 0) model.insert(keys[i]);
        ExpectSameMembers(table, model);
    }
}

// Emptied arrays are kept for the next tables of their sizes. Whatever way a table let its
// arrays go (emptied by removals, a growth finished or cut short, rebuilt smaller, reset or
// dropped with members in them), a table made afterwards starts with no members.
TEST(RememberedTable, ArraysTakenAgainStartEmpty) {
    const std::vector<const void*> keys = MakeKeys(20000, 13);
    auto fill = [&](RememberedTable& table, int32_t count) {
        for (int32_t i = 0; i < count; ++i) table.Insert(keys[size_t(i)]);
    };
    auto fillUntilGrowing = [&](RememberedTable& table) {
        for (int32_t i = 0; i < 20000 && !(table.Growing() && i > 10000); ++i) table.Insert(keys[size_t(i)]);
        ASSERT_TRUE(table.Growing());
    };
    auto removeAll = [&](RememberedTable& table) {
        for (const void* key : keys) table.Remove(key);
        ASSERT_EQ(table.Count(), 0);
    };
    struct Case {
        const char* name;
        std::function<void(RememberedTable&)> run;  // leaves arrays behind for others to take
    };
    const Case cases[] = {
        {"emptied by removals, then reset", [&](RememberedTable& t) { fill(t, 3000); removeAll(t); t.Reset(16); }},
        {"emptied while growing", [&](RememberedTable& t) { fillUntilGrowing(t); removeAll(t); t.Reset(16); }},
        {"growth carried to its end", [&](RememberedTable& t) { fill(t, 20000); }},
        {"rebuilt smaller", [&](RememberedTable& t) {
             fill(t, 3000);
             for (int32_t i = 0; i < 2900; ++i) t.Remove(keys[size_t(i)]);
             t.Shrink(16, 16);
         }},
        {"rebuilt smaller while growing", [&](RememberedTable& t) {
             fill(t, 3000);
             for (int32_t i = 0; i < 2900; ++i) t.Remove(keys[size_t(i)]);
             t.Reserve(1 << 15);
             t.Shrink(16, 16);
         }},
        {"reset with members", [&](RememberedTable& t) { fill(t, 5000); t.Reset(16); }},
        {"reset with members while growing", [&](RememberedTable& t) { fillUntilGrowing(t); t.Reset(1 << 16); }},
        {"cleared while growing", [&](RememberedTable& t) { fillUntilGrowing(t); t.Clear(); t.Reset(16); }},
        {"grown into a spare", [&](RememberedTable& t) {
             RememberedTable spare(1 << 16);
             fillUntilGrowing(t);
             t.GrowInto(spare);
         }},
        {"dropped with members", [&](RememberedTable&) {
             RememberedTable doomed;
             fillUntilGrowing(doomed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            RememberedTable table;
            c.run(table);
        }
        // Three tables of each size at once take every array kept for it (and one made new).
        for (int32_t capacity = 16; capacity <= (1 << 16); capacity *= 2) {
            std::vector<std::unique_ptr<RememberedTable>> tables;
            for (int32_t k = 0; k < 3; ++k) tables.push_back(std::make_unique<RememberedTable>(capacity));
            for (const auto& table : tables) {
                ASSERT_EQ(table->Capacity(), capacity);
                int32_t members = 0;
                for (int32_t i = 0; i < table->SlotCount(); ++i) members += table->Slot(i) != 0;
                ASSERT_EQ(members, 0) << "capacity " << capacity;
                EXPECT_FALSE(table->Contains(keys[0]));
                table->Insert(keys[0]);
                EXPECT_TRUE(table->Contains(keys[0]));
                EXPECT_EQ(table->Count(), 1);
            }
        }
    }
}

// An array emptied is kept rather than freed, and the next table of its size takes it.
TEST(RememberedTable, EmptiedArraysAreKeptForTheNextTable) {
    const std::vector<const void*> keys = MakeKeys(3000, 17);
    {
        // Holds whatever is kept of that size, so that the array given back below has a place.
        std::vector<std::unique_ptr<RememberedTable>> drain;
        for (int32_t k = 0; k < 2; ++k) drain.push_back(std::make_unique<RememberedTable>(1 << 13));
        RememberedTable table;
        for (const void* key : keys) table.Insert(key);
        ASSERT_EQ(table.Capacity(), 1 << 13);
        for (const void* key : keys) table.Remove(key);
        const int64_t before = RememberedTable::StockedBytes();
        table.Reset(16);
        EXPECT_EQ(RememberedTable::StockedBytes() - before, int64_t(sizeof(uintptr_t)) << 13);
        RememberedTable next(1 << 13);
        EXPECT_EQ(RememberedTable::StockedBytes(), before);
    }
}

}  // namespace
