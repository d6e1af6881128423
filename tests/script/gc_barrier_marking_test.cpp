// The write barrier while a collection of generation 0 is marking: a store that needs nothing
// returns before the out-of-line barrier, the others queue the target or remember it exactly as
// before. Each case stores one value and looks at the queue flag, the remembered sets and what
// survives the collection.
#include <gtest/gtest.h>

#include <string>

#include "tests/script/gc_fixture.h"

namespace {

enum class Container { MarkedYoung, UnmarkedYoung, Old };
enum class Target { UnmarkedYoung, Old };

struct MarkingCase {
    const char* name;
    Container container;
    Target target;
    bool queued;      // the target waits on the mark queue right after the store
    bool remembered;  // the target is in the set of generation 0
};

class GCBarrierMarking : public GCFixture, public ::testing::WithParamInterface<MarkingCase> {};

TEST_P(GCBarrierMarking, StoreDuringMarkingQueuesOrRemembersAsNeeded) {
    const MarkingCase& c = GetParam();
    // Young structs kept by an old array: the walk of the remembered set is long enough to stop
    // between calls.
    RValue list = NewArray(3000);
    for (int32_t i = 0; i < 3000; ++i) StoreElement(list, i, NewStruct());
    Store(global, "list", list);
    QZObjectBase* marked = list.arr->elements[0].obj;
    QZObjectBase* unmarked = list.arr->elements[2999].obj;
    list.Free();
    QZObjectBase* old = NewStruct(2);
    Root("old", old);
    QZObjectBase* oldTarget = NewStruct(3);
    Root("oldTarget", oldTarget);
    QZObjectBase* young = NewStruct();  // reachable only through the store below
    CWeakRef* youngProbe = Probe(young);

    GC_SetTargetFrameTime(0);
    clock.SetStep(1);
    g_GC.nextTarget = 0;
    GC_Collect(-1);  // a new object carries the current stamp: the collection's own comes next
    for (int i = 0; i < 100000 && marked->markStamp != GC_CurrentStamp(); ++i) GC_Collect(-1);
    ASSERT_EQ(g_GC.phase, GC_PHASE_MARK);
    ASSERT_EQ(marked->markStamp, GC_CurrentStamp());
    ASSERT_NE(unmarked->markStamp, GC_CurrentStamp());
    ASSERT_NE(young->markStamp, GC_CurrentStamp());

    QZObjectBase* container = c.container == Container::MarkedYoung ? marked
                              : c.container == Container::UnmarkedYoung ? unmarked
                                                                        : old;
    QZObjectBase* target = c.target == Target::UnmarkedYoung ? young : oldTarget;
    const bool wasRemembered = GC_Generation(0).IsRemembered(target);
    Store(container, "value", target);
    EXPECT_EQ((target->flags & OBJECT_QUEUED) != 0, c.queued);
    EXPECT_EQ(GC_Generation(0).IsRemembered(target), wasRemembered || c.remembered);
    if (c.container == Container::Old) {
        EXPECT_TRUE(GC_Generation(1).IsRemembered(old));
    }

    GC_SetTargetFrameTime(1000000);
    for (int i = 0; i < 100000 && GC_CollectionInProgress(); ++i) GC_Collect(-1);
    if (target == young) {
        EXPECT_TRUE(Alive(youngProbe)) << "the stored young object survives however it was reached";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, GCBarrierMarking,
    ::testing::Values(
        // The marked container is done: only the barrier can bring the target to the collection.
        MarkingCase{"YoungIntoMarked", Container::MarkedYoung, Target::UnmarkedYoung, true, false},
        // The container's own mark will reach the target: nothing to do.
        MarkingCase{"YoungIntoUnmarked", Container::UnmarkedYoung, Target::UnmarkedYoung, false, false},
        // An old object, which this collection does not mark, into a young one: nothing to do.
        MarkingCase{"OldIntoMarked", Container::MarkedYoung, Target::Old, false, false},
        // A young object into an old one: remembered, and queued as the collection will not
        // look into the old container.
        MarkingCase{"YoungIntoOld", Container::Old, Target::UnmarkedYoung, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
