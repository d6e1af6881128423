// Work that one collector call could otherwise do all at once, spread over calls: the variables
// of a large struct are marked a stretch at a time, and the game changes the struct meanwhile.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"
#include "runner/script/value/rvalue_pool.h"
#include "runner/script/value/variable_map.h"

namespace {

class GCStep : public GCFixture {
protected:
    // The walk of the object's variables that the collection in progress has begun, or null.
    static const GCMapWalk* WalkOf(const QZObjectBase* object) {
        for (int32_t i = g_GC.mapWalkCount - 1; i >= 0; --i)
            if (g_GC.mapWalks[i].map == object->variables) return &g_GC.mapWalks[i];
        return nullptr;
    }
    // Removes a member as variable_struct_remove does: no store, so the barrier hears nothing.
    static void RemoveMember(QZObjectBase* object, int32_t id) {
        RValue* cell = object->variables->Remove(id);
        ASSERT_NE(cell, nullptr);
        cell->Free();
        cell->InitUndefined();
        RValuePool_Return(cell);
    }
    static std::string Member(int32_t i) { return "@step_member" + std::to_string(i); }

    // Names for n members of a map of `capacity` entries, laid out so that the first stretch of
    // the walk ends between the last two: every other member's home place lies far from the end
    // of that stretch, and the last two both have their home just before it. So the second last
    // sits at the last place walked and the last one, pushed past it, at the first place not
    // walked: removing the second last moves the last one back into the part walked.
    // The first stretch also holds a good many members, each a queue entry marked before the
    // walk's next stretch: more than a call marks between two looks at its clock, so that the
    // call that walks the first stretch stops before the second. Ids are handed out in turn and
    // a map places an id by its value, so where a name lies depends on how many names the
    // process made before (earlier tests): the names are chosen by the place they get.
    static std::vector<std::string> MemberNames(int32_t n, int32_t capacity) {
        const int32_t mask = capacity - 1;
        const int32_t boundary = GC_MAP_MARK_STRETCH;
        auto home = [&](const std::string& name) { return VariableMap::Hash(Id(name)) & mask; };
        std::vector<std::string> names;
        // Homes well before the end of the first stretch, and well after it.
        const int32_t earlyCount = boundary / 2, lateCount = n - 2 - earlyCount;
        for (int32_t k = 0, early = 0, late = 0; early < earlyCount || late < lateCount; ++k) {
            std::string name = "@step_member" + std::to_string(k);
            const int32_t h = home(name);
            if (h < boundary - 64 ? early < earlyCount : h > boundary + 64 && late < lateCount) {
                names.push_back(name);
                ++(h < boundary - 64 ? early : late);
            }
        }
        for (int32_t k = 0; int32_t(names.size()) < n; ++k) {
            std::string name = "@step_pair" + std::to_string(k);
            if (home(name) == boundary - 1) names.push_back(name);
        }
        return names;
    }
};

TEST_F(GCStep, LargeStructMarkedInStretchesKeepsEveryMemberWhateverTheGameDoesMeanwhile) {
    enum class Change { None, RemoveBeforeWalk, AddMembers, GrowMap, StoreIntoWalkedPart };
    struct Case {
        const char* name;
        Change change;
    };
    const Case cases[] = {
        {"nothing changes", Change::None},
        {"a removal shifts an entry into the part walked", Change::RemoveBeforeWalk},
        {"a few members added", Change::AddMembers},
        {"the map grows", Change::GrowMap},
        {"a loose struct stored into a member already walked", Change::StoreIntoWalkedPart},
    };
    // Below the 0.6 load of 2048 entries: a crowded map, whose entries sit off their home places.
    constexpr int32_t n = 1200;
    constexpr int32_t kCapacity = 2048;
    const std::vector<std::string> names = MemberNames(n, kCapacity);
    EachCaseOnACleanCollector(cases, [&](const Case& c) {
        QZObjectBase* big = NewStruct();
        std::vector<CWeakRef*> probes;
        std::vector<int32_t> ids;
        for (const std::string& name : names) {
            QZObjectBase* member = NewStruct();
            Store(big, name, member);
            ids.push_back(Id(name));
            probes.push_back(Probe(member));
        }
        ASSERT_EQ(big->variables->Capacity(), kCapacity);
        // The pair straddles the end of the first stretch.
        ASSERT_EQ(big->variables->FindIndex(ids[n - 2]), GC_MAP_MARK_STRETCH - 1);
        ASSERT_EQ(big->variables->FindIndex(ids[n - 1]), GC_MAP_MARK_STRETCH);
        int32_t inFirstStretch = 0;
        for (int32_t id : ids) inFirstStretch += big->variables->FindIndex(id) < GC_MAP_MARK_STRETCH;
        ASSERT_GT(inFirstStretch, GC_WORK_CHECK_INTERVAL);
        QZObjectBase* loose = NewStruct();
        CWeakRef* looseProbe = Probe(loose);
        Root("big", big);

        SlowCalls();
        CollectUntil([&] { return big->markStamp == GC_CurrentStamp() && (big->flags & OBJECT_QUEUED); });
        const GCMapWalk* walk = WalkOf(big);
        ASSERT_NE(walk, nullptr);
        ASSERT_LT(walk->next, walk->capacity);

        int32_t removed = -1;
        switch (c.change) {
        case Change::None:
            break;
        case Change::RemoveBeforeWalk:
            ASSERT_EQ(walk->next, GC_MAP_MARK_STRETCH);
            removed = ids[n - 2];
            RemoveMember(big, removed);
            ASSERT_EQ(big->variables->FindIndex(ids[n - 1]), GC_MAP_MARK_STRETCH - 1);
            break;
        case Change::AddMembers:
            for (int32_t i = 0; i < 20; ++i) Store(big, Member(100000 + i), NewStruct());
            break;
        case Change::GrowMap:
            for (int32_t i = 0; i < n; ++i) Store(big, Member(100000 + i), NewStruct());
            break;
        case Change::StoreIntoWalkedPart: {
            const VariableMap::Entry* e = big->variables->Entries();
            int32_t walked = -1;
            for (int32_t i = 0; i < walk->next && walked < 0; ++i)
                if (e[i].hash != 0) walked = e[i].id;
            ASSERT_GE(walked, 0);
            RValue v;
            v.InitObject(loose);
            GCOwnerScope owner(big);
            big->variables->Find(walked)->Assign(v);
            break;
        }
        }

        FinishCollection();
        for (int32_t i = 0; i < n; ++i) {
            if (ids[i] != removed) {
                EXPECT_TRUE(Alive(probes[i])) << names[i];
            }
        }
        // Reachable only once stored; else garbage.
        EXPECT_EQ(Alive(looseProbe), c.change == Change::StoreIntoWalkedPart);
    });
}

TEST_F(GCStep, LargeStructThatKeepsChangingStillEndsItsMarking) {
    QZObjectBase* big = NewStruct();
    for (int32_t i = 0; i < 1200; ++i) Store(big, Member(i), NewStruct());
    Root("big", big);
    SlowCalls();
    CollectUntil([&] { return big->markStamp == GC_CurrentStamp() && (big->flags & OBJECT_QUEUED); });
    // A member added before every call: the walk starts over each time until it walks the map whole.
    int32_t added = 1200;
    CollectUntil(
        [&] {
            Store(big, Member(added++), NewStruct());
            return !(big->flags & OBJECT_QUEUED);
        },
        50);
}

// The free-index stack as the table's rules state it, every index written out: a growth pushes
// the new indexes from the highest down, a freed index is pushed while the stack has room, a pop
// that finds its entry taken drops it, and with the stack empty the table is searched from the
// hint to its end and then from its start.
struct PlainTable {
    std::vector<bool> used = std::vector<bool>(GC_INITIAL_TABLE_CAPACITY, false);
    std::vector<int32_t> stack;
    int32_t hint = 0;
    int32_t live = 0;
    PlainTable() { PushNew(0); }
    int32_t Capacity() const { return int32_t(used.size()); }
    void PushNew(int32_t from) {
        for (int32_t i = Capacity() - 1; i >= from; --i) stack.push_back(i);
    }
    int32_t Add() {
        if (live >= Capacity()) {
            const int32_t old = Capacity();
            used.resize(size_t(old * 3 / 2), false);
            PushNew(old);
        }
        int32_t index = -1;
        while (index < 0 && !stack.empty()) {
            const int32_t candidate = stack.back();
            stack.pop_back();
            if (!used[size_t(candidate)]) index = candidate;
        }
        for (int32_t i = hint; index < 0 && i < Capacity(); ++i)
            if (!used[size_t(i)]) index = i;
        for (int32_t i = 0; index < 0 && i < hint; ++i)
            if (!used[size_t(i)]) index = i;
        used[size_t(index)] = true;
        ++live;
        hint = index;
        return index;
    }
    void Remove(int32_t index) {
        used[size_t(index)] = false;
        if (int32_t(stack.size()) < Capacity()) stack.push_back(index);
        if (index < hint) hint = index;
        --live;
    }
};

class GCTableOrder : public GCFixture {
protected:
    void TearDown() override {
        for (QZObjectBase* r : records) {
            if (!r) continue;
            GCObjectTable_Remove(r);
            delete r;
        }
        records.clear();
        GCFixture::TearDown();
    }
    std::vector<QZObjectBase*> records;  // by table index
};

TEST_F(GCTableOrder, NewObjectsTakeTheIndexesTheWrittenOutStackWouldGive) {
    struct Case {
        const char* name;
        int removePercent;   // of the steps that free an object
        int clearPerMille;   // steps that drop the free stack, as a compaction does
        int steps;
    };
    const Case cases[] = {
        {"growing, nothing freed", 0, 0, 3000},
        {"growing with objects freed between", 30, 0, 6000},
        {"as many freed as made", 50, 0, 6000},
        {"stack dropped now and then", 35, 5, 6000},
    };
    EachCaseOnACleanCollector(cases, [&](const Case& c) {
        // The fixture's objects: taken out, so the table starts from its first state.
        GC_FreeAllObjects();
        ASSERT_EQ(GC_LiveObjectCount(), 0);
        PlainTable plain;
        std::mt19937 random(7);
        std::vector<int32_t> live;
        for (int32_t step = 0; step < c.steps; ++step) {
            const int roll = int(random() % 1000);
            if (roll < c.clearPerMille) {
                GCObjectTable_ClearFreeStack();
                plain.stack.clear();
            } else if (!live.empty() && roll % 100 < c.removePercent) {
                const size_t k = random() % live.size();
                const int32_t index = live[k];
                live[k] = live.back();
                live.pop_back();
                QZObjectBase* r = records[size_t(index)];
                records[size_t(index)] = nullptr;
                GCObjectTable_Remove(r);
                delete r;
                plain.Remove(index);
            } else {
                auto* r = new QZObjectBase(0, VALUE_UNSET);
                const int32_t index = GCObjectTable_Add(r);
                if (records.size() <= size_t(index)) records.resize(size_t(index) + 1, nullptr);
                ASSERT_EQ(records[size_t(index)], nullptr) << "entry " << index << " handed out twice";
                records[size_t(index)] = r;
                live.push_back(index);
                ASSERT_EQ(index, plain.Add()) << "step " << step;
                ASSERT_EQ(g_GCTable.capacity, plain.Capacity());
            }
        }
    });
}

}  // namespace
