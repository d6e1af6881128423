// The object table: which entry a new object takes.
#include <gtest/gtest.h>

#include <vector>

#include "gc_fixture.h"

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

}  // namespace
