// A generation's remembered set on its own: members that must leave it do, through every table
// the set holds them in.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gc_fixture.h"

namespace {

class GCGenerationSet : public GCFixture {
protected:
    // A record made at the given collector stamp (only its address and stamp matter here).
    QZObjectBase* Made(uint32_t stamp) {
        records.push_back(std::make_unique<QZObjectBase>(0, VALUE_UNSET));
        records.back()->creationStamp = stamp;
        return records.back().get();
    }
    // Remembers `count` records made at `stamp`, then freezes the own table (a collection of the
    // generation begins at that stamp) and ends the walk.
    std::vector<QZObjectBase*> Round(GCGeneration& set, uint32_t stamp, int32_t count) {
        g_GC.stamp = stamp;
        std::vector<QZObjectBase*> made;
        for (int32_t i = 0; i < count; ++i) {
            made.push_back(Made(stamp));
            set.Remember(made.back());
        }
        set.BeginRootWalk();
        set.EndRootWalk();
        return made;
    }
    void TearDown() override {
        g_GC.stamp = savedStamp;
        GCFixture::TearDown();
    }
    uint32_t savedStamp = g_GC.stamp;
    std::vector<std::unique_ptr<QZObjectBase>> records;
};

TEST_F(GCGenerationSet, ForgetReachesMembersOfFrozenMergedAndHandedOnTables) {
    GCGeneration set, below;
    std::vector<QZObjectBase*> members;
    // Older rounds leave larger tables, so that once every place is taken the merge moves a
    // newer table's members into an older table, which must then count as newer.
    for (uint32_t round = 0; round < 20; ++round) {
        std::vector<QZObjectBase*> made = Round(set, 1000 + round, round == 19 ? 40 : 30 - int32_t(round));
        members.insert(members.end(), made.begin(), made.end());
    }
    // A lower set's tables handed on keep their age: its members were made before this set's.
    std::vector<QZObjectBase*> handed = Round(below, 900, 5);
    below.MoveRememberedInto(set);
    members.insert(members.end(), handed.begin(), handed.end());
    // And a member made later than every table, still in the own table.
    g_GC.stamp = 2000;
    members.push_back(Made(2000));
    set.Remember(members.back());

    ASSERT_EQ(set.RememberedCount(), int32_t(members.size()));
    for (QZObjectBase* m : members) {
        ASSERT_TRUE(set.IsRemembered(m));
        set.Forget(m);
        EXPECT_FALSE(set.IsRemembered(m)) << "made at " << m->creationStamp;
    }
    EXPECT_EQ(set.RememberedCount(), 0);
}

TEST_F(GCGenerationSet, TableRegrownAfterShrinksKeepsEveryMember) {
    GCGeneration set;
    g_GC.stamp = 50;
    std::vector<QZObjectBase*> kept;
    int32_t full = 0;
    // Two frames that each remember 3000 objects, nearly all of which then die: a third such
    // frame finds the table at its former size at once.
    for (int32_t frame = 0; frame < 2; ++frame) {
        std::vector<QZObjectBase*> made;
        for (int32_t i = 0; i < 3000; ++i) {
            made.push_back(Made(50));
            set.Remember(made.back());
        }
        full = set.remembered.Capacity();
        for (size_t i = 5; i < made.size(); ++i) set.Forget(made[i]);
        kept.insert(kept.end(), made.begin(), made.begin() + 5);
        set.ShrinkRememberedSet();
        ASSERT_LT(set.remembered.Capacity(), full);
    }

    std::vector<QZObjectBase*> all = kept;
    for (int32_t i = 0; i < 2500; ++i) {
        all.push_back(Made(50));
        set.Remember(all.back());
        if (set.remembered.Capacity() != GC_REMEMBERED_SET_CAPACITY) {
            ASSERT_EQ(set.remembered.Capacity(), full) << "grown back at once, at member " << i;
        }
    }
    EXPECT_EQ(set.RememberedCount(), int32_t(all.size()));
    for (QZObjectBase* m : all) EXPECT_TRUE(set.IsRemembered(m));
}

}  // namespace
