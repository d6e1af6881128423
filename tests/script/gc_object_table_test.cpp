// The object table: which entry a new object takes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"

namespace {

class GCObjectTableTest : public GCFixture {
protected:
    // Records the collector knows nothing else about: only their table entries matter here.
    QZObjectBase* AddRecord() {
        records.push_back(new QZObjectBase(0, VALUE_UNSET));
        GCObjectTable_Add(records.back());
        return records.back();
    }
    void TearDown() override {
        for (QZObjectBase* r : records) {
            GCObjectTable_Remove(r);
            delete r;
        }
        records.clear();
        GCFixture::TearDown();
    }
    std::vector<QZObjectBase*> records;
};

TEST_F(GCObjectTableTest, LowestIndexFirstAndAFreedIndexIsTakenNext) {
    int32_t first = AddRecord()->tableIndex;
    QZObjectBase* second = AddRecord();
    int32_t third = AddRecord()->tableIndex;
    EXPECT_EQ(second->tableIndex, first + 1);
    EXPECT_EQ(third, first + 2);

    int32_t freed = second->tableIndex;
    GCObjectTable_Remove(second);
    EXPECT_LT(second->tableIndex, 0);
    EXPECT_EQ(GC_FormerEntry(second), freed);
    EXPECT_EQ(GCObjectTable_Get(freed), nullptr);
    EXPECT_EQ(AddRecord()->tableIndex, freed);
}

// A record taken again (from a reuse list) goes back to the entry it left, when that is empty and
// within its generation's range, else takes the entry any new object would: the last one freed.
TEST_F(GCObjectTableTest, ARecordTakenAgainGoesBackToTheEntryItLeft) {
    enum class Then { Nothing, EntryTaken, RangeMovedOn, Compacting };
    struct Case {
        const char* name;
        Then then;
        bool backHome;
    };
    const Case cases[] = {
        {"its entry empty, within the range", Then::Nothing, true},
        {"its entry taken by another object meanwhile", Then::EntryTaken, false},
        {"its generation's range moved past it (a compaction)", Then::RangeMovedOn, false},
        {"a compaction under way: the gap behind it or the last entry freed", Then::Compacting, false},
    };
    EachCaseOnACleanCollector(cases, [&](const Case& c) {
        // Registered as the collector registers what the game makes: in generation 0's range.
        auto registered = [this] {
            records.push_back(new QZObjectBase(0, VALUE_UNSET));
            GC_RegisterQuietObject(records.back());
            return records.back();
        };
        for (int32_t i = 0; i < 10; ++i) registered();
        QZObjectBase* taken = records[3];
        const int32_t left = taken->tableIndex, lastFreed = records[6]->tableIndex;
        GCObjectTable_Remove(taken);
        GCObjectTable_Remove(records[6]);  // on top of the free stack
        int32_t expected = c.backHome ? left : lastFreed;
        switch (c.then) {
        case Then::Nothing:
            break;
        case Then::EntryTaken:
            // A new object on it, found from the hint with the free stack dropped; then the first
            // empty entry from there is the other one.
            GCObjectTable_ClearFreeStack();
            g_GCTable.searchHint = left;
            ASSERT_EQ(registered()->tableIndex, left);
            break;
        case Then::RangeMovedOn:
            GC_Generation(0).ResetRange();
            GC_Generation(0).IncludeIndex(left + 1);
            break;
        case Then::Compacting:
            ++g_GC.stamp;
            g_GC.inProgress = true;
            g_GC.phase = GC_PHASE_PROMOTE;
            g_GC.promoteNext = g_GC.promoteFill = lastFreed + 1;
            g_GC.promoteCursor = lastFreed;  // no gap behind it
            g_GC.promoteLast = 9;
            break;
        }
        GC_RegisterQuietObject(taken);
        EXPECT_EQ(taken->tableIndex, expected);
        EXPECT_EQ(GCObjectTable_Get(expected), taken);
        g_GC.inProgress = false;
        g_GC.phase = GC_PHASE_IDLE;
        g_GC.promoteNext = g_GC.promoteFill = g_GC.promoteCursor = 0;
        g_GC.promoteLast = -1;
    });
}

TEST_F(GCObjectTableTest, FullTableGrowsByHalf) {
    ASSERT_EQ(g_GCTable.capacity, 128);
    while (GC_LiveObjectCount() < 128) AddRecord();
    EXPECT_EQ(g_GCTable.capacity, 128);
    EXPECT_EQ(AddRecord()->tableIndex, 128);
    EXPECT_EQ(g_GCTable.capacity, 192);
    EXPECT_EQ(AddRecord()->tableIndex, 129);
}

TEST_F(GCObjectTableTest, HoleBelowTheSearchHintIsFoundOnceTheStackIsEmpty) {
    while (GC_LiveObjectCount() < 128) AddRecord();
    int32_t hole = records[40]->tableIndex;
    GCObjectTable_Remove(records[40]);
    GCObjectTable_ClearFreeStack();  // as after a compaction
    g_GCTable.searchHint = 100;
    EXPECT_EQ(AddRecord()->tableIndex, hole);
    EXPECT_EQ(g_GCTable.capacity, 128);
}

// A collection in progress grows the table only once every entry is taken, whatever part of the
// table it has still to visit.
struct PhaseCase {
    const char* name;
    GCPhase phase;
    int32_t rangeStart, rangeEnd, sweepIndex, promoteNext, promoteLast;
};
void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.name; }

class GCObjectTableGrowthTest : public GCObjectTableTest, public ::testing::WithParamInterface<PhaseCase> {
protected:
    void TearDown() override {
        g_GC.inProgress = false;
        g_GC.phase = GC_PHASE_IDLE;
        g_GC.rangeStart = g_GC.rangeEnd = g_GC.sweepIndex = g_GC.promoteNext = g_GC.promoteCursor = 0;
        g_GC.promoteFill = 0;
        g_GC.promoteLast = -1;
        GCObjectTableTest::TearDown();
    }
};

TEST_P(GCObjectTableGrowthTest, ACollectionInProgressGrowsTheTableOnlyWhenItIsFull) {
    const PhaseCase& c = GetParam();
    // Entries 0..99 taken, then 40 of those below 64 freed: 68 entries are left, 40 of them where
    // the collection has still to look.
    while (GC_LiveObjectCount() < 100) AddRecord();
    for (int32_t i = 0; i < 40; ++i) GCObjectTable_Remove(records[size_t(i)]);
    ASSERT_EQ(g_GCTable.capacity, 128);
    ++g_GC.stamp;  // as a collection begins
    g_GC.inProgress = true;
    g_GC.phase = c.phase;
    g_GC.rangeStart = c.rangeStart;
    g_GC.rangeEnd = c.rangeEnd;
    g_GC.sweepIndex = c.sweepIndex;
    g_GC.promoteNext = c.promoteNext;
    g_GC.promoteLast = c.promoteLast;
    g_GC.promoteCursor = c.promoteNext - 1;  // nothing compacted yet: no gap behind it
    g_GC.promoteFill = c.promoteNext;
    for (int32_t i = 0; i < 68; ++i) {
        AddRecord();
        ASSERT_EQ(g_GCTable.capacity, 128) << "room was left at object " << i;
    }
    EXPECT_EQ(AddRecord()->tableIndex, 128);
    EXPECT_EQ(g_GCTable.capacity, 192) << "full: grown by half";
}

INSTANTIATE_TEST_SUITE_P(Phases, GCObjectTableGrowthTest,
                         ::testing::Values(PhaseCase{"Marking", GC_PHASE_MARK, 0, 64, 0, 0, -1},
                                           PhaseCase{"Sweeping", GC_PHASE_SWEEP, 0, 64, 10, 0, -1},
                                           PhaseCase{"Compacting", GC_PHASE_PROMOTE, 0, 0, 0, 0, 99}),
                         [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

}  // namespace
