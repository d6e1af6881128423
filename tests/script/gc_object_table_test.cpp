// The object table: which entry a new object takes.
#include <gtest/gtest.h>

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
    EXPECT_EQ(second->tableIndex, -1);
    EXPECT_EQ(GCObjectTable_Get(freed), nullptr);
    EXPECT_EQ(AddRecord()->tableIndex, freed);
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

TEST_F(GCObjectTableTest, NewObjectsStayOutOfTheRangeOfACollectionInProgress) {
    // A chain long enough that marking with no budget pauses inside it.
    QZObjectBase* tail = NewStruct();
    Root("chain", tail);
    for (int i = 0; i < 300; ++i) {
        QZObjectBase* next = NewStruct();
        Store(tail, "next", next);
        tail = next;
    }
    QZObjectBase* loose = NewStruct();
    GC_SetTargetFrameTime(0);
    GC_Collect(-1);
    ASSERT_TRUE(GC_CollectionInProgress());
    int32_t start = g_GC.rangeStart, end = g_GC.rangeEnd;
    ASSERT_LE(start, loose->tableIndex);
    ASSERT_LT(loose->tableIndex, end);

    // Freed at once (as the interpreter frees a locals object): its index is on top of the free
    // stack but inside the range, so the next object must go elsewhere.
    QZObjectBase::FreeNow(loose, false);
    QZObjectBase* made = NewStruct();
    EXPECT_TRUE(made->tableIndex < start || made->tableIndex >= end) << made->tableIndex;
    CWeakRef* probe = Probe(made);

    GC_SetTargetFrameTime(1000000);
    while (GC_CollectionInProgress()) GC_Collect(-1);
    EXPECT_TRUE(Alive(probe)) << "outside the range the sweep never sees it";
}

TEST_F(GCObjectTableTest, MostlyEmptyRangeOfACollectionDoesNotGrowTheTable) {
    // Entries 0..99 taken, then most of those below 64 freed: the range [0, 64) a collection
    // covers holds 24 objects, the 64 entries past it hold 36 and have room for 28 more.
    while (GC_LiveObjectCount() < 100) AddRecord();
    for (int32_t i = 0; i < 40; ++i) GCObjectTable_Remove(records[size_t(i)]);
    ASSERT_EQ(g_GCTable.capacity, 128);
    ++g_GC.stamp;  // as a collection begins
    g_GC.inProgress = true;
    g_GC.phase = GC_PHASE_MARK;
    g_GC.rangeStart = 0;
    g_GC.rangeEnd = 64;
    for (int32_t i = 0; i < 28; ++i) {
        const int32_t index = AddRecord()->tableIndex;
        EXPECT_GE(index, 64);
        EXPECT_EQ(g_GCTable.capacity, 128) << "room was left past the range at object " << i;
    }
    EXPECT_EQ(AddRecord()->tableIndex, 128);
    EXPECT_EQ(g_GCTable.capacity, 192) << "full outside the range: grown by half";
    g_GC.inProgress = false;
    g_GC.phase = GC_PHASE_IDLE;
    g_GC.rangeStart = g_GC.rangeEnd = 0;
}

}  // namespace
