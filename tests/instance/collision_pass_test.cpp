// The collision-event pass: both directions dispatched, inherited events, resting overlaps that
// fire every frame, the solid put-back, destroyed instances, and animated precise masks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/instance/collision_fixture.h"

namespace collision_pass_test {
namespace {

using collision_test::CollisionWorld;
using frame_test::EventActions;
using frame_test::Log;

class PassWorld : public CollisionWorld {
protected:
    // oA (0) has a collision event with oB (1); oB has one with oA; oC (2) is oA's child; oD (3)
    // has none.
    void SetUp() override {
        CollisionWorld::SetUp();
        Object(0, "oA", {{EVENT_COLLISION, 1}});
        Object(1, "oB", {{EVENT_COLLISION, 0}});
        Object(2, "oC", {}, 0);
        Object(3, "oD", {});
        LinkObjects();
        Log().clear();
    }
    static std::string Hit(const char* object, int32_t with, const CInstance* i) {
        return "event4." + std::to_string(with) + " " + object + " " + std::to_string(i->id);
    }
    static std::vector<std::string> Hits() {
        std::vector<std::string> out;
        for (const std::string& line : Log())
            if (line.rfind("event4.", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(PassWorld, BothInstancesGetTheirEventOncePerPass) {
    CInstance* a = Put(0, 0, 0, 0);
    CInstance* b = Put(1, 0, 8, 8);
    Put(3, 0, 4, 4);  // overlaps both, but no event names it
    HandleCollision();
    const std::vector<std::string> hits = Hits();
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NE(std::find(hits.begin(), hits.end(), Hit("oA", 1, a)), hits.end());
    EXPECT_NE(std::find(hits.begin(), hits.end(), Hit("oB", 0, b)), hits.end());
    ExpectAudit();
}

TEST_F(PassWorld, AParentsEventFiresForItsChildren) {
    CInstance* c = Put(2, 0, 0, 0);
    CInstance* b = Put(1, 0, 8, 8);
    HandleCollision();
    const std::vector<std::string> hits = Hits();
    EXPECT_NE(std::find(hits.begin(), hits.end(), Hit("oC", 1, c)), hits.end());
    EXPECT_NE(std::find(hits.begin(), hits.end(), Hit("oB", 2, b)), hits.end());
}

TEST_F(PassWorld, RestingOverlapsFireEveryFrameAndApartOnesDoNot) {
    CInstance* a = Put(0, 0, 0, 0);
    Put(1, 0, 8, 8);
    Put(1, 0, 100, 100);
    for (int32_t frame = 0; frame < 4; ++frame) {
        Log().clear();
        HandleCollision();
        EXPECT_EQ(Hits().size(), 2u) << frame;
    }
    // Moved apart: the pair is examined once more and then never again.
    Move(a, 300, 0);
    Log().clear();
    HandleCollision();
    EXPECT_TRUE(Hits().empty());
    EXPECT_EQ(g_CollisionEventList.count, 0);
}

TEST_F(PassWorld, DestroyedAndDeactivatedInstancesGetNoEvents) {
    CInstance* a = Put(0, 0, 0, 0);
    Put(1, 0, 8, 8);
    a->instanceFlags |= INSTANCE_DESTROYED;
    HandleCollision();
    EXPECT_TRUE(Hits().empty());
    a->instanceFlags &= ~uint32_t(INSTANCE_DESTROYED);
    a->SetDeactivated(true);
    HandleCollision();
    EXPECT_TRUE(Hits().empty());
}

TEST_F(PassWorld, SolidInstancesArePutBackAndMovedOnWhenTheyCan) {
    struct Case {
        float newHSpeed;  // set by oA's collision event; NAN leaves it
        float expectedX;
        const char* what;
    };
    const Case cases[] = {
        {NAN, 0, "still heading into the wall: back where it was"},
        {-10, -10, "the event turned it round: it moves on, away"},
    };
    for (const Case& c : cases) {
        Log().clear();
        CInstance* wall = Put(1, 0, 20, 0);
        wall->instanceFlags |= INSTANCE_SOLID;
        CInstance* a = Put(0, 0, 0, 0);
        a->SetHSpeed(10);
        Move(a, 10, 0);  // from 0 into the wall
        float seenX = -1;
        EventActions()[{0, EVENT_COLLISION, 1}] = [&](CInstance* self) {
            seenX = self->x;
            if (!std::isnan(c.newHSpeed)) self->SetHSpeed(c.newHSpeed);
        };
        HandleCollision();
        EXPECT_EQ(seenX, 0) << c.what;  // put back before the events ran
        EXPECT_EQ(a->x, c.expectedX) << c.what;
        EXPECT_EQ(wall->x, 20) << c.what;
        a->instanceFlags |= INSTANCE_DESTROYED;
        wall->instanceFlags |= INSTANCE_DESTROYED;
    }
}

TEST_F(PassWorld, OnlyAnimatedPreciseInstancesAreExaminedAgainUnasked) {
    CInstance* still = Put(0, 1, 0, 0);     // precise, one frame
    CInstance* animated = Put(0, 3, 50, 0);  // precise, two frames
    HandleCollision();
    EXPECT_FALSE(CollisionList_Contains(g_CollisionEventList, still));
    EXPECT_TRUE(CollisionList_Contains(g_CollisionEventList, animated));
    HandleCollision();
    EXPECT_TRUE(CollisionList_Contains(g_CollisionEventList, animated));
}

// The frame loop runs the pass in its place among the update passes.
TEST_F(PassWorld, TheFrameRunsThePass) {
    Put(0, 0, 0, 0);
    Put(1, 0, 8, 8);
    Log().clear();
    Run_Update();
    EXPECT_EQ(Hits().size(), 2u);
}

}  // namespace
}  // namespace collision_pass_test

namespace collision_pass_test {
namespace {

// Managed objects stay out of the index while a rollback session runs; their pairs are walked
// from the collision-pair set instead.
class ManagedPassWorld : public CollisionWorld {
protected:
    void SetUp() override {
        CollisionWorld::SetUp();
        savedServices = g_EventListServices;
        g_EventListServices.headerOptionWord = [] { return uint64_t(1) << 57; };  // keep the pair set
        CObjectType* managed = Object(0, "oM", {{EVENT_COLLISION, 1}});
        managed->flags |= OBJECT_MANAGED;
        Object(1, "oB", {});
        LinkObjects();
    }
    void TearDown() override {
        Run_SetRollbackStarted(false);
        g_EventListServices = savedServices;
        CollisionWorld::TearDown();
    }
    EventListServices savedServices;
};

TEST_F(ManagedPassWorld, PairsOfManagedObjectsAreWalkedDuringRollback) {
    CInstance* m = Put(0, 0, 0, 0);
    Put(1, 0, 8, 8);
    ASSERT_TRUE(m->instanceFlags & INSTANCE_MANAGED);
    g_CollisionExcludeMask |= INSTANCE_MANAGED;
    CollisionIndex_Rebuild(true);
    EXPECT_FALSE(m->instanceFlags & INSTANCE_IN_COLLISION_INDEX);
    const std::string hit = "event4.1 oM " + std::to_string(m->id);
    Run_SetRollbackStarted(true);
    for (int32_t frame = 0; frame < 2; ++frame) {
        Log().clear();
        HandleCollision();
        EXPECT_EQ(std::count(Log().begin(), Log().end(), hit), 1) << frame;
    }
    Run_SetRollbackStarted(false);
    Log().clear();
    HandleCollision();
    EXPECT_EQ(std::count(Log().begin(), Log().end(), hit), 0);
}

}  // namespace
}  // namespace collision_pass_test
