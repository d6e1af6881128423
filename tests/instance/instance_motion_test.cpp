#include <cmath>

#include "tests/instance/instance_fixture.h"

namespace instance_test {
namespace {

class InstanceMotionTest : public InstanceWorld {};

TEST_F(InstanceMotionTest, FrictionSlowsToAStopAndGravityPulls) {
    const struct {
        const char* what;
        float speed, direction, friction, gravity, gravityDirection;
        float wantSpeed, wantDirection, wantHSpeed, wantVSpeed;
    } cases[] = {
        {"friction past zero stops", 0.3f, 0, 0.5f, 0, 270, 0, 0, 0, 0},
        {"backwards too", -0.3f, 0, 0.5f, 0, 270, 0, 0, 0, 0},
        {"at rest stays at rest", 0, 0, 0.5f, 0, 270, 0, 0, 0, 0},
        {"slows", 2, 180, 0.5f, 0, 270, 1.5f, 180, -1.5f, 0},
        {"negative friction speeds up", 2, 0, -0.5f, 0, 270, 2.5f, 0, 2.5f, 0},
        {"gravity down from rest", 0, 0, 0, 1, 270, 1, 270, 0, 1},
        {"gravity right on a faller", 1, 270, 0, 1, 0, std::sqrt(2.0f), 315, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* instance = CInstance::Create(-1, 0, 0);
        instance->SetDirection(c.direction);
        instance->speed = c.speed;
        instance->ComputeHVSpeed();
        instance->friction = c.friction;
        instance->gravity = c.gravity;
        instance->gravityDirection = c.gravityDirection;
        instance->ApplyFrictionAndGravity();
        EXPECT_NEAR(instance->speed, c.wantSpeed, 1e-6);
        EXPECT_NEAR(instance->direction, c.wantDirection, 1e-4);
        EXPECT_NEAR(instance->hspeed, c.wantHSpeed, 1e-6);
        EXPECT_NEAR(instance->vspeed, c.wantVSpeed, 1e-6);
    }
}

TEST_F(InstanceMotionTest, APathStepMovesAlongThePathAndZeroesTheSpeeds) {
    CInstance* instance = CInstance::Create(-1, 0, 0);
    instance->StartPath(0, 4, 1, 0, false, 0);
    instance->SetSpeed(3);
    EXPECT_FALSE(instance->AdvancePath());
    EXPECT_FLOAT_EQ(instance->pathRecord->pathPosition, 0.04f);
    EXPECT_FLOAT_EQ(instance->x, 4);
    EXPECT_EQ(instance->y, 0);
    EXPECT_EQ(instance->speed, 0);
    EXPECT_EQ(instance->hspeed, 0);
    EXPECT_EQ(instance->vspeed, 0);
    EXPECT_EQ(instance->direction, 0);

    // A slower stretch of the path (speed factor 50) covers half the distance; a larger scale
    // covers the same pixels in a smaller share of the path.
    Assets().pathFactor = 50;
    instance->AdvancePath();
    EXPECT_FLOAT_EQ(instance->pathRecord->pathPosition, 0.06f);
    Assets().pathFactor = 100;
    instance->SetPathScale(2);
    instance->AdvancePath();
    EXPECT_FLOAT_EQ(instance->pathRecord->pathPosition, 0.08f);
    EXPECT_FLOAT_EQ(instance->x, 16);  // 0.08 of the path scaled by 2
}

TEST_F(InstanceMotionTest, TheOrientationTurnsThePathCounterClockwise) {
    CInstance* instance = CInstance::Create(-1, 50, 60);
    instance->StartPath(0, 10, 1, 90, true, 0);
    instance->AdvancePath();
    EXPECT_NEAR(instance->x, 50, 1e-4);
    EXPECT_NEAR(instance->y, 50, 1e-4);  // up the screen
    EXPECT_NEAR(instance->direction, 90, 1e-4);
}

TEST_F(InstanceMotionTest, EndActionsAtEitherEnd) {
    const struct {
        const char* what;
        int32_t action;
        float start, speed;
        bool wantEnd;
        int32_t wantPath;
        float wantPosition, wantSpeed, wantXOffset, wantX;
    } cases[] = {
        {"stop at the far end", 0, 0.98f, 4, true, -1, 1, 4, 0, 100},
        {"restart", 1, 0.98f, 4, true, 0, 0, 4, 0, 0},
        {"continue from where it ended", 2, 0.98f, 4, true, 0, 0, 4, 100, 100},
        {"reverse at the far end", 3, 0.98f, 4, true, 0, 1, -4, 0, 100},
        {"stop at the near end", 0, 0.02f, -4, true, -1, 0, -4, 0, 0},
        {"restart backwards", 1, 0.02f, -4, true, 0, 1, -4, 0, 100},
        {"continue backwards", 2, 0.02f, -4, true, 0, 1, -4, -100, 0},
        {"reverse at the near end", 3, 0.02f, -4, true, 0, 0, 4, 0, 0},
        {"an unknown action stops at 1 from either end", 7, 0.02f, -4, true, -1, 1, -4, 0, 100},
        {"no speed at the end: nothing happens", 0, 1, 0, false, 0, 1, 0, 0, 100},
        {"no speed at the start: nothing happens", 1, 0, 0, false, 0, 0, 0, 0, 0},
        {"in the middle", 0, 0.5f, 4, false, 0, 0.54f, 4, 0, 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* instance = CInstance::Create(-1, 0, 0);
        instance->StartPath(0, c.speed, 1, 0, false, c.action);
        instance->SetPathPosition(c.start);
        EXPECT_EQ(instance->AdvancePath(), c.wantEnd);
        const InstancePathRecord& r = *instance->pathRecord;
        EXPECT_EQ(r.pathIndex, c.wantPath);
        EXPECT_NEAR(r.pathPosition, c.wantPosition, 1e-5);
        EXPECT_EQ(r.pathSpeed, c.wantSpeed);
        EXPECT_EQ(r.pathXOffset, c.wantXOffset);
        EXPECT_NEAR(instance->x, c.wantX, 1e-3);
    }
}

TEST_F(InstanceMotionTest, ReverseGoesBackAndForth) {
    CInstance* instance = CInstance::Create(-1, 0, 0);
    instance->StartPath(0, 25, 1, 0, false, 3);
    int32_t ends = 0;
    for (int32_t step = 0; step < 12; ++step) ends += instance->AdvancePath() ? 1 : 0;
    EXPECT_EQ(ends, 3);  // at steps 4, 8 and 12
    EXPECT_EQ(instance->pathRecord->pathSpeed, -25);
    EXPECT_NEAR(instance->x, 100, 1e-3);
}

TEST_F(InstanceMotionTest, NothingToFollow) {
    const struct {
        const char* what;
        void (*prepare)(CInstance*);
    } cases[] = {
        {"no path record", [](CInstance*) {}},
        {"no such path", [](CInstance* i) { i->SetPathIndex(9); i->SetPathSpeed(4); i->SetPathScale(1); }},
        // The record's default scale: a script set the speed without starting a path.
        {"a path scale of 0", [](CInstance* i) { i->SetPathIndex(0); i->SetPathSpeed(4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* instance = CInstance::Create(-1, 7, 8);
        c.prepare(instance);
        instance->SetHSpeed(2);
        EXPECT_FALSE(instance->AdvancePath());
        EXPECT_EQ(instance->x, 7);
        EXPECT_EQ(instance->hspeed, 2);
        if (instance->pathRecord) {
            EXPECT_EQ(instance->pathRecord->pathPosition, 0);
        }
    }
}

}  // namespace
}  // namespace instance_test
