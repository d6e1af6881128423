/*
 * Checks the steps that move and animate one instance: friction and gravity, the path advance, the
 * move by the speeds and the image step. Most tests are tables that set fields on an instance
 * outside any room, run a single step and compare with values worked out by hand. They lean on the
 * fixture's path 0, a straight line of 100 pixels, so at scale 1 a path position of 0.04 means x
 * 4. The motion phase test instead runs the whole phase on a room and compares it with the same
 * steps called one by one.
 */
#include <cmath>
#include <limits>

#include "runner/instance/frame_passes.h"
#include "tests/instance/instance_fixture.h"

namespace instance_test {
namespace {

class InstanceMotionTest : public InstanceWorld {};

TEST_F(InstanceMotionTest, FrictionSlowsToAStopAndGravityPulls) {
    // Directions are in degrees, and y grows downwards, so 270 is a positive vspeed. Friction of
    // 0.5 takes speed 2 to 1.5 but stops 0.3 at 0 instead of turning it to -0.2. Gravity adds as a
    // vector: a fall of (0, 1) plus a pull of (1, 0) gives (1, 1), which is speed 1.414 at 315
    // degrees.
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
        // `speed` was written straight to the field, so hspeed and vspeed have to be derived from
        // it before the step uses them.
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
    // The instance gets a speed so that the zeros checked below are the work of the path step.
    instance->SetSpeed(3);
    EXPECT_FALSE(instance->AdvancePath());
    // A speed of 4 pixels on a path of 100 is a share of 0.04.
    EXPECT_FLOAT_EQ(instance->pathRecord->pathPosition, 0.04f);
    EXPECT_FLOAT_EQ(instance->x, 4);
    EXPECT_EQ(instance->y, 0);
    EXPECT_EQ(instance->speed, 0);
    EXPECT_EQ(instance->hspeed, 0);
    EXPECT_EQ(instance->vspeed, 0);
    EXPECT_EQ(instance->direction, 0);

    // A slower stretch of the path (speed factor 50) covers half the distance; a larger scale
    // covers the same pixels in a smaller share of the path.
    SetPathFactor(50);
    // Half of 4 pixels is 2, a share of 0.02, which takes the position from 0.04 to 0.06.
    instance->AdvancePath();
    EXPECT_FLOAT_EQ(instance->pathRecord->pathPosition, 0.06f);
    // The factor goes back to 100 first, so the scale alone explains the next step: at scale 2 the
    // path is 200 pixels long, 4 pixels are a share of 0.02, and the position reaches 0.08.
    SetPathFactor(100);
    instance->SetPathScale(2);
    instance->AdvancePath();
    EXPECT_FLOAT_EQ(instance->pathRecord->pathPosition, 0.08f);
    EXPECT_FLOAT_EQ(instance->x, 16);  // 0.08 of the path scaled by 2
}

TEST_F(InstanceMotionTest, TheOrientationTurnsThePathCounterClockwise) {
    CInstance* instance = CInstance::Create(-1, 50, 60);
    // With the fifth argument true the path is laid from the instance's own position. Turned by 90
    // degrees, its 10 pixels to the right become 10 pixels up, from y 60 to 50.
    instance->StartPath(0, 10, 1, 90, true, 0);
    instance->AdvancePath();
    EXPECT_NEAR(instance->x, 50, 1e-4);
    EXPECT_NEAR(instance->y, 50, 1e-4);  // up the screen
    EXPECT_NEAR(instance->direction, 90, 1e-4);
}

TEST_F(InstanceMotionTest, EndActionsAtEitherEnd) {
    // From 0.98 a speed of 4 would reach 1.02, and from 0.02 a speed of -4 would reach -0.02, so
    // both cross an end. Action 2 jumps to the other end of the path and shifts the offset by the
    // path's length, which keeps x where it was. Action 3 stays at the end and negates the speed.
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
        // Written after StartPath, so the step begins at the case's position and not where
        // StartPath leaves it.
        instance->SetPathPosition(c.start);
        EXPECT_EQ(instance->AdvancePath(), c.wantEnd);
        // Stopping sets pathIndex to -1 but keeps the record, so it can be read here in the stop
        // cases too.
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
    // At 25 pixels a step the path takes 4 steps, and landing exactly on an end counts as reaching
    // it. The instance is at 100 after step 4, at 0 after step 8 and at 100 again after step 12,
    // each time with its speed negated.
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
        // A path step zeroes the speeds, so an hspeed still at 2 shows that AdvancePath gave up
        // before touching the instance.
        instance->SetHSpeed(2);
        EXPECT_FALSE(instance->AdvancePath());
        EXPECT_EQ(instance->x, 7);
        EXPECT_EQ(instance->hspeed, 2);
        if (instance->pathRecord) {
            EXPECT_EQ(instance->pathRecord->pathPosition, 0);
        }
    }
}

TEST_F(InstanceMotionTest, TheMotionPhaseTakesEachStepOnlyWhenItHasWork) {
    // Each case runs once through the motion phase (in the room) and once step by step on a twin
    // outside it: friction and gravity, the path advance, then the move by the speeds.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The wanted position is that after the whole phase. Friction 0.5 on an hspeed of 2 moves 7 to
    // 8.5, and gravity alone moves y from 8 to 9 in the same step, because the speed is updated
    // before the move.
    const struct {
        const char* what;
        void (*prepare)(CInstance*);
        float wantX, wantY;
    } cases[] = {
        {"at rest", [](CInstance*) {}, 7, 8},
        {"moving", [](CInstance* i) { i->SetHSpeed(3); i->SetVSpeed(-1); }, 10, 7},
        {"friction slows", [](CInstance* i) { i->SetHSpeed(2); i->friction = 0.5f; }, 8.5f, 8},
        {"friction at rest", [](CInstance* i) { i->friction = 0.5f; }, 7, 8},
        // The speeds become NaN and the move is refused.
        {"friction that is not a number",
         [](CInstance* i) {
             i->SetHSpeed(2);
             i->friction = kNaN;
         },
         7, 8},
        {"gravity only", [](CInstance* i) { i->gravity = 1; }, 7, 9},
        // Values the quick test for "no friction and no gravity" must not take for zero.
        {"friction below the normal numbers",
         [](CInstance* i) {
             // These values are subnormal: not zero, yet far too small to move 7 or 8 to another
             // float. The difference shows in the speeds, which are compared with the twin's.
             i->speed = 1e-44f;
             i->friction = 1e-45f;
         },
         7, 8},
        {"gravity below the normal numbers", [](CInstance* i) { i->gravity = 1e-45f; }, 7, 8},
        {"gravity that is not a number", [](CInstance* i) { i->gravity = kNaN; }, 7, 8},
        {"negative friction", [](CInstance* i) { i->SetHSpeed(2); i->friction = -0.5f; }, 9.5f, 8},
        {"friction and gravity of minus zero",
         [](CInstance* i) {
             i->SetHSpeed(2);
             i->friction = -0.0f;
             i->gravity = -0.0f;
         },
         9, 8},
        {"a path", [](CInstance* i) { i->StartPath(0, 4, 1, 0, true, 1); }, 11, 8},
        {"a path record without a path", [](CInstance* i) { i->SetPathSpeed(4); i->SetHSpeed(1); }, 8, 8},
        {"a skeleton at rest", [](CInstance* i) { i->SetSpriteIndex(3); }, 7, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* instance = Place(-1, 7, 8);
        CInstance* twin = CInstance::Create(-1, 7, 8);
        for (CInstance* i : {instance, twin}) {
            c.prepare(i);
            // With the flag cleared on both, the flag comparison below shows whether the phase
            // marks the bounding box dirty in the same cases as the single steps do.
            i->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
        }
        // The two already differ in some flags, since one is in a room. Keeping that difference
        // and comparing it again afterwards checks that the phase changed the same flags on both,
        // whatever they started with.
        const uint32_t roomFlags = instance->instanceFlags ^ twin->instanceFlags;
        Run_Motion();
        // The order matters: friction and gravity set the speeds, a path advance then zeroes them,
        // and only what is left moves the instance.
        twin->ApplyFrictionAndGravity();
        twin->AdvancePath();
        twin->SetPosition(twin->x + twin->hspeed, twin->y + twin->vspeed);
        EXPECT_FLOAT_EQ(instance->x, c.wantX);
        EXPECT_FLOAT_EQ(instance->y, c.wantY);
        for (float CInstance::*field : {&CInstance::x, &CInstance::y, &CInstance::hspeed, &CInstance::vspeed,
                                        &CInstance::speed, &CInstance::direction}) {
            const float a = instance->*field, b = twin->*field;
            // Compared exactly, not within a tolerance. NaN never equals itself, so two NaN values
            // are accepted separately.
            EXPECT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << a << " against " << b;
        }
        EXPECT_EQ(instance->instanceFlags ^ twin->instanceFlags, roomFlags);
        // The phase must neither make a record where the single steps make none nor drop one they
        // keep.
        EXPECT_EQ(instance->pathRecord != nullptr, twin->pathRecord != nullptr);
        if (instance->pathRecord && twin->pathRecord) {
            EXPECT_EQ(instance->pathRecord->pathPosition, twin->pathRecord->pathPosition);
        }
        // Taken out so that the next case's Run_Motion finds only its own instance in the room.
        Room()->TakeOutInstance(instance);
    }
}

// The image step moves by the image speed scaled by the sprite's playback speed under the second
// feature set: frames per game frame as they are, frames per second over the clock's rate.
TEST_F(InstanceMotionTest, TheAnimationStepGoesAtTheSpritesSpeedAndWrapsOnlyOverFrames) {
    // Sprite 0 has 10 frames (speed 30 frames per second unless a case sets it); 9 does not exist.
    const struct {
        const char* what;
        bool spritesLoaded;
        int32_t sprite;
        // The step is image speed times sprite speed, divided by the clock's rate for type 0. At
        // 360 frames per second, image speed 0.5 and 60 fps that is 3, so 2 becomes 5. With 10
        // frames, 9.5 + 1 wraps to 0.5 and 0.5 - 1 to 9.5. Without a sprite there is no frame
        // count to wrap over, and 10.5 stays.
        float index, speed, want;
        float spriteSpeed = 30;
        int32_t speedType = 0;
        bool version2 = true;
        double fps = 30;
        bool framed = false;  // the sprite's frames are a sequence (its animation sets frame 7)
    } cases[] = {
        {"within the frames", true, 0, 2, 1, 3},
        {"past the last frame", true, 0, 9.5f, 1, 0.5f},
        {"back before the first", true, 0, 0.5f, -1, 9.5f},
        {"no such sprite", true, 9, 9.5f, 1, 10.5f},
        {"with no sprites loaded", false, 0, 9.5f, 1, 10.5f},
        {"frames per second over a faster clock", true, 0, 2, 1, 2.5f, 30, 0, true, 60},
        {"frames per second times the image speed", true, 0, 2, 0.5f, 5, 360, 0, true, 60},
        {"frames per game frame", true, 0, 2, 2, 2.5f, 0.25f, 1},
        {"frames per game frame whatever the clock", true, 0, 2, 1, 6, 4, 1, true, 0},
        {"a clock at 0 stops a frames-per-second sprite", true, 0, 2, 1, 2, 30, 0, true, 0},
        {"backwards past the first frame", true, 0, 1, -1, 9, 2, 1},
        {"without the second feature set, the image speed alone", true, 0, 2, 1, 3, 0.25f, 1, false, 60},
        {"a frame sequence plays its own way", true, 0, 2, 1, 7, 30, 0, true, 30, true},
        {"but not without the second feature set", true, 0, 2, 1, 3, 30, 0, false, 30, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case remakes the sprite table, because earlier ones change playback speeds or
        // delete all sprites.
        InstallFakeServices();
        CInstance* instance = CInstance::Create(-1, 0, 0);
        instance->spriteIndex = c.sprite;
        if (!c.spritesLoaded) Sprite_DeleteAll();
        // Null when the sprite does not exist or the table was just emptied; such cases run
        // without playback settings.
        if (CSprite* sprite = Sprite_FromIndex(c.sprite)) {
            sprite->playbackSpeed = c.spriteSpeed;
            sprite->playbackSpeedType = c.speedType;
        }
        static int stand;  // what the sprite holds as its sequence; never looked into here
        if (c.framed) {
            Sprite_FromIndex(c.sprite)->frameSequence = reinterpret_cast<QZObjectBase*>(&stand);
            // The count goes up together with the pointer, and both are taken back after the step.
            ++g_SpritesWithFrameSequence;
            g_InstanceServices.spriteSequenceAnimate = [](CInstance* animated) {
                // 7 is a value that ordinary stepping from 2 would not reach, so it shows that the
                // sequence hook did the step. Without the second feature set the index becomes 3
                // and the hook is passed over.
                animated->imageIndex = 7;
                return false;
            };
        }
        instance->imageIndex = c.index;
        instance->imageSpeed = c.speed;
        instance->AdvanceAnimation(c.version2, c.fps);
        EXPECT_FLOAT_EQ(instance->imageIndex, c.want);
        if (c.framed) {
            // Cleared before the next case deletes the sprites, so the fake sequence pointer is
            // gone by then.
            Sprite_FromIndex(c.sprite)->frameSequence = nullptr;
            --g_SpritesWithFrameSequence;
            g_InstanceServices.spriteSequenceAnimate = nullptr;
        }
    }

    // Called alone, the step asks the host for the feature set and the clock's rate.
    InstallFakeServices();
    const HostServices savedHost = g_HostServices;
    g_HostServices.version2 = [] { return true; };
    // At 15 game frames per second a sprite of 30 frames per second advances 2 frames a step, so
    // index 1 becomes 3.
    g_HostServices.clockFPS = [] { return 15.0; };
    CInstance* instance = CInstance::Create(-1, 0, 0);
    instance->spriteIndex = 0;
    Sprite_FromIndex(0)->playbackSpeed = 30;
    Sprite_FromIndex(0)->playbackSpeedType = 0;
    instance->imageIndex = 1;
    instance->AdvanceAnimation();
    // The host services are put back before the check, so they are restored whatever its outcome.
    g_HostServices = savedHost;
    EXPECT_FLOAT_EQ(instance->imageIndex, 3);
}

}  // namespace
}  // namespace instance_test
