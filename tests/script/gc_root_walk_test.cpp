// The members of the collected generation's remembered set are its roots, taken a batch at a
// time: every member is marked with what it holds, however many there are and wherever a batch
// ends, and the age noted for the generation is that of its oldest own member. An array no value
// holds any more that names nothing is no root: the young collection that finds it dropped frees
// it, and later collections do not meet it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/script/gc_fixture.h"

namespace {

class GCRootWalk : public GCFixture, public ::testing::WithParamInterface<int32_t> {};

TEST_P(GCRootWalk, EveryMemberIsMarkedAndTheOldestOwnMemberGivesTheAge) {
    const int32_t members = GetParam();
    QZObjectBase* oldContainer = NewStruct(3);
    Root("old", oldContainer);
    std::vector<CWeakRef*> probes;
    uint32_t oldest = 0;
    bool any = false;
    for (int32_t i = 0; i < members; ++i) {
        // Members made at several collection stamps.
        if (i % 10 == 5) GC_Collect(0);
        QZObjectBase* member = NewStruct(1);
        if (!any || member->creationStamp < oldest) oldest = member->creationStamp;
        any = true;
        // Remembered through the barrier, then dropped: only the set keeps it now. What it holds
        // was stored past the barrier, so only its mark reaches that.
        Root("m" + std::to_string(i), member);
        Drop(global, "m" + std::to_string(i));
        QZObjectBase* child = NewStruct(1);
        StoreUnreported(member, "child", child);
        probes.push_back(Probe(member));
        probes.push_back(Probe(child));
        // Now and then an older container in the set as well: a member, but not of the age.
        if (i % 7 == 3) Store(oldContainer, "young" + std::to_string(i), NewStruct(0));
    }
    const uint32_t stamp = g_GC.stamp + 1;  // the collection's own
    GC_Collect(1);
    for (size_t i = 0; i < probes.size(); ++i) EXPECT_TRUE(Alive(probes[i])) << "probe " << i;
    EXPECT_EQ(GC_Generation(1).maxAge, int32_t(stamp - oldest));
}

INSTANTIATE_TEST_SUITE_P(Members, GCRootWalk, ::testing::Values(1, 31, 32, 33, 64, 65, 100),
                         [](const auto& info) { return std::to_string(info.param); });

class GCDroppedArray : public GCFixture {};

// Arrays made as compiled code makes one in a local (a write into an undefined value, with no
// owner on the stack: the barrier remembers it), then dropped or still held in some way.
TEST_F(GCDroppedArray, OnlyAnArrayNothingHoldsAndThatNamesNothingGoesInAYoungCollection) {
    enum class Held { Nothing, ByOldStruct, ByContainer, NothingButNamesAStruct, NothingAndLong };
    const struct {
        const char* name;
        Held held;
        bool freed;
    } cases[] = {
        {"dropped, numbers only", Held::Nothing, true},
        {"held by an old struct", Held::ByOldStruct, false},
        {"kept in the global container", Held::ByContainer, false},
        {"dropped, naming a young struct", Held::NothingButNamesAStruct, false},
        {"dropped, too long to look at in one step", Held::NothingAndLong, false},
    };
    QZObjectBase* old = NewStruct(3);
    Root("old", old);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t length = c.held == Held::NothingAndLong ? 64 * 128 + 1 : 8;
        RValue a;
        a.InitUndefined();
        for (int32_t i = 0; i < length; ++i) RValue_MakeArrayWritable(&a, i)->SetReal(double(i));
        GCArrayThing* holder = a.arr->holder;
        ASSERT_TRUE(GC_Generation(0).IsRemembered(holder));
        CWeakRef* probe = Probe(holder);
        CWeakRef* named = nullptr;
        if (c.held == Held::NothingButNamesAStruct) {
            QZObjectBase* s = NewStruct(0);
            StoreElement(a, 3, s);
            named = Probe(s);
        }
        if (c.held == Held::ByOldStruct) Store(old, "array", a);
        if (c.held == Held::ByContainer) ObjectContainer_Add(holder);
        a.Free();
        GC_Collect(0);
        EXPECT_EQ(Alive(probe), !c.freed);
        if (named) {
            EXPECT_TRUE(Alive(named));
        }
        if (c.held == Held::ByOldStruct) {
            const RValue* cell = old->FindVariable(Id("array"));
            ASSERT_TRUE(cell && cell->Kind() == VALUE_ARRAY);
            EXPECT_EQ(cell->arr->elements[7].real, 7.0);
        }
        // Later young collections walk the set again: a freed array must have left it.
        GC_Collect(0);
        GC_Collect(0);
        EXPECT_EQ(Alive(probe), !c.freed);
        if (c.held == Held::ByContainer) ObjectContainer_Remove(holder);
        Drop(old, "array");
    }
}

}  // namespace
