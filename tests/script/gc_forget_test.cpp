// Leaving the remembered sets: an object that dies, or is forgotten when it is deleted directly,
// must leave every set that holds it, however it came to be remembered (a young object stored
// into an old one, an old container, either of them while a promotion is halfway through).
// Forgetting looks only at the sets the object can be in, so each way in is tried against both
// ways out.
#include <gtest/gtest.h>

#include <string>

#include "tests/script/gc_fixture.h"

namespace {

enum class Way { YoungTarget, OldContainer, ContainerDuringPromotion, TargetDuringPromotion };
enum class Exit { Dies, Forgotten };

struct ForgetCase {
    const char* name;
    Way way;
    Exit exit;
};

class GCForget : public GCFixture, public ::testing::WithParamInterface<ForgetCase> {
protected:
    // Sets of every generation that hold the object (a pointer comparison only: the object may be
    // gone).
    static std::string SetsHolding(const QZObjectBase* object) {
        std::string sets;
        for (int32_t i = 0; i < GC_GENERATION_COUNT; ++i)
            if (GC_Generation(i).IsRemembered(object)) sets += std::to_string(i) + " ";
        return sets;
    }

    // Collects until the promotion of a collection of generation 3 is under way, and returns a
    // struct of the generation that it has not reached yet. The structs are kept by "survivors".
    QZObjectBase* UnvisitedDuringPromotion(int32_t generation) {
        RValue array = NewArray(4000);
        for (int32_t i = 0; i < 4000; ++i) {
            StoreElement(array, i, NewStruct(generation));
            NewStruct(generation);  // garbage between them: the compaction moves the survivors
        }
        Store(global, "survivors", array);
        array.Free();
        GC_SetTargetFrameTime(0);
        clock.SetStep(1);
        g_GC.nextTarget = 3;
        for (int i = 0; i < 100000; ++i) {
            if (g_GC.phase == GC_PHASE_PROMOTE)
                for (int32_t at = g_GC.promoteLast; at > g_GC.promoteNext + 100; --at)
                    if (QZObjectBase* o = g_GCTable.entries[at];
                        o && o->generation == generation && o->objectKind == OBJECT_KIND_STRUCT)
                        return o;
            GC_Collect(-1);
        }
        return nullptr;
    }
};

TEST_P(GCForget, ObjectLeavesEverySetThatHoldsIt) {
    const ForgetCase& c = GetParam();
    QZObjectBase* object = nullptr;
    switch (c.way) {
    case Way::YoungTarget:
        object = NewStruct();
        Root("object", object);  // into the global struct: remembered in the set of generation 0
        break;
    case Way::OldContainer:
        object = NewStruct(2);
        Root("object", object);
        Store(object, "young", NewStruct());  // remembered in the set of generation 1
        break;
    case Way::ContainerDuringPromotion:
        // Counts as generation 2 already: a young object stored into it puts it in the set of
        // generation 1, which its own generation is still 1 in the meantime.
        object = UnvisitedDuringPromotion(1);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(GC_EffectiveGeneration(object), 2);
        Store(object, "young", NewStruct());
        break;
    case Way::TargetDuringPromotion:
        // Counts as generation 1 already, and goes to that set, which the shift has filled.
        object = UnvisitedDuringPromotion(0);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(GC_EffectiveGeneration(object), 1);
        Root("object", object);
        break;
    }
    FinishCollection();
    ASSERT_FALSE(GC_CollectionInProgress());
    ASSERT_NE(SetsHolding(object), "") << "the case remembers the object";

    if (c.exit == Exit::Dies) {
        Drop(global, "object");
        Drop(global, "survivors");
        CWeakRef* probe = Probe(object);
        GC_Collect(3);
        ASSERT_FALSE(Alive(probe));
    } else {
        GC_ForgetObject(object);
    }
    EXPECT_EQ(SetsHolding(object), "");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GCForget,
    ::testing::Values(ForgetCase{"YoungTargetDies", Way::YoungTarget, Exit::Dies},
                      ForgetCase{"YoungTargetForgotten", Way::YoungTarget, Exit::Forgotten},
                      ForgetCase{"OldContainerDies", Way::OldContainer, Exit::Dies},
                      ForgetCase{"OldContainerForgotten", Way::OldContainer, Exit::Forgotten},
                      ForgetCase{"ContainerDuringPromotionDies", Way::ContainerDuringPromotion, Exit::Dies},
                      ForgetCase{"ContainerDuringPromotionForgotten", Way::ContainerDuringPromotion, Exit::Forgotten},
                      ForgetCase{"TargetDuringPromotionDies", Way::TargetDuringPromotion, Exit::Dies},
                      ForgetCase{"TargetDuringPromotionForgotten", Way::TargetDuringPromotion, Exit::Forgotten}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
