// The members of the collected generation's remembered set are its roots, taken a batch at a
// time: every member is marked with what it holds, however many there are and wherever a batch
// ends, and the age noted for the generation is that of its oldest own member.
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

}  // namespace
