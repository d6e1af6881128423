// A generation's remembered set on its own: members that must leave it do, through every table
// the set holds them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "tests/script/gc_fixture.h"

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
    // Members made at the stamp, remembered until the own table has been growing for 40 of them
    // (a spread growth under way).
    std::vector<QZObjectBase*> FillUntilGrowing(GCGeneration& set, uint32_t stamp) {
        g_GC.stamp = stamp;
        std::vector<QZObjectBase*> members;
        for (int32_t settled = 0; settled < 40;) {
            members.push_back(Made(stamp));
            set.Remember(members.back());
            if (set.remembered.Growing()) ++settled;
        }
        return members;
    }
    // Forgets the members in their order: each is found, is gone after, and the set ends empty.
    static void ForgetEach(GCGeneration& set, const std::vector<QZObjectBase*>& members) {
        ASSERT_EQ(set.RememberedCount(), int32_t(members.size()));
        for (QZObjectBase* m : members) {
            ASSERT_TRUE(set.IsRemembered(m)) << "made at " << m->creationStamp;
            set.Forget(m);
            ASSERT_FALSE(set.IsRemembered(m)) << "made at " << m->creationStamp;
        }
        EXPECT_EQ(set.RememberedCount(), 0);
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

    ForgetEach(set, members);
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

TEST_F(GCGenerationSet, ForgetReachesOldObjectsRememberedLate) {
    // Each round's table holds members made in that round and, in some rounds, objects made long
    // before (stored into an old container late); more rounds than places, so tables merge,
    // the own table among them.
    GCGeneration set;
    std::vector<QZObjectBase*> members;
    for (uint32_t round = 0; round < 24; ++round) {
        g_GC.stamp = 1000 + round;
        for (int32_t i = 0; i < 10 + int32_t(round % 5) * 7; ++i) {
            members.push_back(Made(1000 + round));
            set.Remember(members.back());
        }
        if (round % 3 == 1) {
            members.push_back(Made(100 + round));
            set.Remember(members.back());
        }
        set.BeginRootWalk();
        set.EndRootWalk();
    }
    // Oldest first: each is looked for while the tables of its time are still full.
    std::sort(members.begin(), members.end(),
              [](const QZObjectBase* a, const QZObjectBase* b) { return a->creationStamp < b->creationStamp; });
    ForgetEach(set, members);
}

TEST_F(GCGenerationSet, RootWalkOverATableStillGrowing) {
    GCGeneration set;
    std::vector<QZObjectBase*> members = FillUntilGrowing(set, 70);
    ASSERT_TRUE(set.remembered.Growing());
    set.BeginRootWalk();
    // Every third member dies before the walk reaches it, another right after it was handed out.
    std::set<QZObjectBase*> forgotten;
    for (size_t i = 0; i < members.size(); i += 3) {
        set.Forget(members[i]);
        forgotten.insert(members[i]);
    }
    std::set<QZObjectBase*> handed;
    while (set.RootWalkActive()) {
        set.TakeRoots(100, [&](QZObjectBase* o) {
            EXPECT_TRUE(handed.insert(o).second) << "handed out twice";
            EXPECT_EQ(forgotten.count(o), 0u) << "a forgotten member handed out";
        });
        if (!handed.empty() && forgotten.insert(*handed.begin()).second) set.Forget(*handed.begin());
    }
    EXPECT_EQ(handed.size() + members.size() / 3 + (members.size() % 3 != 0), members.size());
    EXPECT_EQ(set.RememberedCount(), int32_t(members.size() - forgotten.size()));
    for (QZObjectBase* m : members) EXPECT_EQ(set.IsRemembered(m), forgotten.count(m) == 0);
}

TEST_F(GCGenerationSet, TableHandedOnWhileGrowingKeepsItsMembersAsNewOnesArrive) {
    GCGeneration set;
    std::vector<QZObjectBase*> handed = FillUntilGrowing(set, 80);
    set.BeginRootWalk();
    set.EndRootWalk();
    // New members carry the handed-on table's growth on; half of its members die meanwhile.
    g_GC.stamp = 81;
    std::vector<QZObjectBase*> fresh;
    for (size_t i = 0; i < handed.size(); ++i) {
        fresh.push_back(Made(81));
        set.Remember(fresh.back());
        if (i % 2 == 0) set.Forget(handed[i]);
    }
    EXPECT_EQ(set.RememberedCount(), int32_t(fresh.size() + handed.size() / 2));
    for (size_t i = 0; i < handed.size(); ++i) ASSERT_EQ(set.IsRemembered(handed[i]), i % 2 == 1) << i;
    for (QZObjectBase* m : fresh) ASSERT_TRUE(set.IsRemembered(m));
    for (QZObjectBase* m : handed) set.Forget(m);
    for (QZObjectBase* m : fresh) set.Forget(m);
    EXPECT_EQ(set.RememberedCount(), 0);
}

}  // namespace
