#include "runner/instance/frame_passes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>

#include "runner/input/input_state.h"
#include "runner/instance/collision_masks.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"
#include "runner/script/memory/mutex.h"
#include "tests/instance/frame_fixture.h"
#include "tests/instance/test_sprites.h"
#include "tests/support/script_error.h"

namespace frame_test {
namespace {

// Path 0 of the path table: a straight line 100 pixels long to the right of its start.
void InstallLinePath() {
    Path_Init();
    CPath* path = Path_FromIndex(Path_Add());
    path->SetClosed(false);
    path->AddPoint(0, 0, 100);
    path->AddPoint(100, 0, 100);
}

// A running room of its own (index 0, 640 x 480) holding the instances a test makes; room 1
// exists for room changes.
class PassTest : public FrameWorld {
protected:
    void SetUp() override {
        FrameWorld::SetUp();
        Sprite_DeleteAll();
        Room_AddAsset(0, "rPlay");
        Room_AddAsset(1, "rNext");
        room = new CRoom();
        room->width = 640;
        room->height = 480;
        RoomArray_Set(0, room);
        Room_SetCurrent(0, room);
    }
    void TearDown() override {
        g_InstanceServices = InstanceServices{};
        if (savedMasks) g_CollisionMasks = *savedMasks;
        Sprite_DeleteAll();
        Path_Free();
        FrameWorld::TearDown();
    }
    // An instance placed before the frame (no creation events).
    CInstance* Make(int32_t object, float x = 0, float y = 0) {
        CInstance* instance = CInstance::Create(object, x, y);
        room->AddInstance(instance);
        room->AddInstanceToLayer(instance);
        return instance;
    }
    static std::string Tag(const CInstance* instance) { return std::to_string(instance->id); }
    // The frame's key state as the input publishes it: nothing held but the key given.
    static void KeyState(int32_t code, bool held, bool pressed, bool released) {
        g_IOState = InputFrameState{};
        g_IOState.keyDown[code] = held;
        g_IOState.keyPressed[code] = pressed;
        g_IOState.keyReleased[code] = released;
    }
    // Mouse device 0 at a window point; with no running room in the view table, the room point.
    static void MouseAt(int32_t x, int32_t y) {
        g_IOState.deviceX[0] = x;
        g_IOState.deviceY[0] = y;
    }
    // Sprite 0: a 20 x 20 box around the origin, the shape an instance holds the mouse with.
    void BoxSprites() {
        savedMasks = g_CollisionMasks;
        g_CollisionMasks.spriteInfo = [](int32_t sprite, CollisionSpriteInfo* info) {
            if (sprite != 0) return false;
            *info = CollisionSpriteInfo{1, 0, 0, 19, 19, 10, 10, MASK_KIND_BOX, false};
            return true;
        };
    }
    CInstance* MakeBox(int32_t object, float x, float y) {
        CInstance* instance = Make(object, x, y);
        instance->SetSpriteIndex(0);
        return instance;
    }
    std::optional<CollisionMaskServices> savedMasks;
    // The update pass followed by the end-of-step removal, as a frame runs them; then the audit.
    void Frame() {
        Run_Update();
        if (CRoom* current = Room_Current()) current->RemoveDestroyedInstances(false);
        ExpectAudit();
    }
    // The spawner tests: an oSpawner (object 0) whose animation-end and end-of-path events make
    // instances, and a sprite of 2 frames for the animation to wrap.
    void SpawnerWorld() {
        Object(0, "oSpawner", {{EVENT_OTHER, OTHER_ANIMATION_END}, {EVENT_OTHER, OTHER_END_OF_PATH}});
        LinkObjects();
        InstallLinePath();
        instance_test::TestSprite_GapsUpTo(2);
        instance_test::TestSprite_Add({.frames = 2});
    }
    // Sets up spawner so that the coming update start (animation end) or motion phase (end of
    // path) runs event on it, which then makes count instances at (100 + i, 50) moving by hspeed,
    // listed in made.
    void ArmSpawner(CInstance* spawner, int32_t event, int32_t count, float hspeed, std::vector<CInstance*>& made) {
        if (event == OTHER_ANIMATION_END) {
            spawner->SetSpriteIndex(2);
            spawner->imageIndex = 1.5f;  // the step wraps it
        } else {
            spawner->StartPath(0, 4, 1, 0, false, 1);
            spawner->SetPathPosition(0.99f);
        }
        EventActions()[{0, EVENT_OTHER, event}] = [spawner, count, hspeed, &made](CInstance* self) {
            if (self != spawner) return;
            for (int32_t i = 0; i < count; ++i) {
                CInstance* instance = Command_InstanceCreateDepth(0, float(100 + i), 50, 0, nullptr, nullptr);
                instance->SetHSpeed(hspeed);
                made.push_back(instance);
            }
        };
    }
    static void RunSpawnerPass(int32_t event) {
        if (event == OTHER_ANIMATION_END)
            Run_UpdateStart();
        else
            Run_Motion();
    }
    CRoom* room = nullptr;
};

TEST_F(PassTest, AFrameSendsItsEventsPassByPass) {
    Object(0, "oA", {{EVENT_STEP, STEP_BEGIN}, {EVENT_ALARM, 0}, {EVENT_KEYBOARD, 65}, {EVENT_KEYPRESS, 65},
                     {EVENT_MOUSE, 53}, {EVENT_STEP, STEP_NORMAL}, {EVENT_OTHER, OTHER_BOUNDARY},
                     {EVENT_OTHER, 62}, {EVENT_STEP, STEP_END}});
    Object(1, "oB", {{EVENT_STEP, STEP_BEGIN}, {EVENT_KEYBOARD, 1}, {EVENT_STEP, STEP_NORMAL}, {EVENT_STEP, STEP_END}});
    LinkObjects();
    CInstance* a = Make(0, -5, 10);
    CInstance* b = Make(1, 20, 10);
    a->alarm[0] = 1;
    a->hspeed = 2;
    KeyState(65, true, true, false);
    g_IOState.buttonPressed[0][0] = 1;
    g_AsyncPassHooks.deliverRequests = [] { Run_AsyncEventOfType(62); };

    Frame();
    const std::vector<std::string> expected = {
        "begin oA " + Tag(a), "begin oB " + Tag(b),  "alarm0 oA " + Tag(a),   "key65 oA " + Tag(a),
        "press65 oA " + Tag(a), "key1 oB " + Tag(b), "mouse53 oA " + Tag(a),  "step oA " + Tag(a),
        "step oB " + Tag(b),  "boundary oA " + Tag(a), "async62 oA " + Tag(a), "end oA " + Tag(a),
        "end oB " + Tag(b)};
    EXPECT_EQ(Events(), expected);
    // The motion phase ran between the step and the other events, from the previous position.
    EXPECT_EQ(a->xprevious, -5);
    EXPECT_EQ(a->x, -3);
    EXPECT_EQ(a->alarm[0], 0);
}

TEST_F(PassTest, AnInstanceMadeDuringAPassIsFirstSeenByTheNextPass) {
    Object(0, "oSpawner", {{EVENT_STEP, STEP_BEGIN}, {EVENT_STEP, STEP_NORMAL}});
    Object(1, "oChild", {{EVENT_STEP, STEP_BEGIN}, {EVENT_STEP, STEP_NORMAL}, {EVENT_STEP, STEP_END}});
    LinkObjects();
    CInstance* spawner = Make(0);
    std::vector<CInstance*> made;
    // The begin step makes a child; the step makes another spawner, which joins the list being
    // walked.
    EventActions()[{0, EVENT_STEP, STEP_BEGIN}] = [&](CInstance*) {
        made.push_back(Command_InstanceCreateDepth(1, 0, 0, 0, nullptr, nullptr));
    };
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [&](CInstance* self) {
        if (self == spawner) made.push_back(Command_InstanceCreateDepth(0, 0, 0, 0, nullptr, nullptr));
    };
    Frame();
    ASSERT_EQ(made.size(), 2u);
    const std::vector<std::string> expected = {"begin oSpawner " + Tag(spawner), "step oSpawner " + Tag(spawner),
                                               "step oChild " + Tag(made[0]), "end oChild " + Tag(made[0])};
    EXPECT_EQ(Events(), expected);

    // The next frame sees them all in every pass.
    EventActions().clear();
    Log().clear();
    Frame();
    EXPECT_EQ(Lines("begin").size(), 3u);
    EXPECT_EQ(Lines("step").size(), 3u);
}

TEST_F(PassTest, AlarmsCountDownAndFireAtExactlyZeroInAlarmOrder) {
    CObjectType* type = Object(0, "oClock", {{EVENT_ALARM, 0}, {EVENT_ALARM, 1}, {EVENT_ALARM, 3}});
    Object_AddEvent(type, EVENT_ALARM, 5, -1);  // no code: still counted down
    LinkObjects();

    struct Case {
        const char* what;
        int32_t alarm, start;
        std::vector<bool> fires;  // per pass
        int32_t after;
    };
    const Case cases[] = {
        {"set to 2 fires in the second pass", 3, 2, {false, true, false}, -1},
        {"set to 1 fires in the next pass", 3, 1, {true, false}, -1},
        {"set to 0 never fires", 3, 0, {false, false}, -1},
        {"-1 stays", 3, -1, {false}, -1},
        {"an alarm without code counts", 5, 2, {false, false, false}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* clock = Make(0);
        clock->alarm[c.alarm] = c.start;
        for (bool fires : c.fires) {
            Log().clear();
            HandleAlarm();
            EXPECT_EQ(Events().size(), fires ? 1u : 0u);
        }
        EXPECT_EQ(clock->alarm[c.alarm], c.after);
        clock->instanceFlags |= INSTANCE_DESTROYED;
        room->RemoveDestroyedInstances(false);
    }

    // Every instance's alarm 0 comes before any alarm 1. An instance made by an alarm event waits
    // for the next pass, even for a later alarm of this one.
    CInstance* a = Make(0);
    CInstance* b = Make(0);
    for (CInstance* each : {a, b}) each->alarm[0] = each->alarm[1] = 1;
    CInstance* late = nullptr;
    EventActions()[{0, EVENT_ALARM, 0}] = [&](CInstance* self) {
        if (self != a) return;
        late = Command_InstanceCreateDepth(0, 0, 0, 0, nullptr, nullptr);
        late->alarm[1] = 1;
    };
    Log().clear();
    HandleAlarm();
    EXPECT_EQ(Events(), (std::vector<std::string>{"alarm0 oClock " + Tag(a), "alarm0 oClock " + Tag(b),
                                                  "alarm1 oClock " + Tag(a), "alarm1 oClock " + Tag(b)}));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->alarm[1], 1);
    ExpectAudit();
}

TEST_F(PassTest, APendingRoomChangeStopsEventsOfInstancesThatStayBehind) {
    Object(0, "oMover", {{EVENT_ALARM, 0}, {EVENT_STEP, STEP_NORMAL}});
    Object(1, "oKeeper", {{EVENT_ALARM, 0}, {EVENT_STEP, STEP_NORMAL}}, -1, true);
    LinkObjects();
    CInstance* first = Make(0);
    CInstance* second = Make(0);
    CInstance* keeper = Make(1);
    keeper->instanceFlags |= INSTANCE_PERSISTENT;
    for (CInstance* each : {first, second, keeper}) each->alarm[0] = 1;
    EventActions()[{0, EVENT_ALARM, 0}] = [&](CInstance* self) {
        if (self == first) Command_RoomGoto(1);
    };
    HandleAlarm();
    // The rest of the alarm pass runs only for the persistent instance; step events for none.
    EXPECT_EQ(Events(), (std::vector<std::string>{"alarm0 oMover " + Tag(first), "alarm0 oKeeper " + Tag(keeper)}));
    Log().clear();
    HandleStep(STEP_NORMAL);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(PendingRoom, 1);
}

TEST_F(PassTest, KeyboardEventsFollowTheFrameKeyState) {
    Object(0, "oKeys", {{EVENT_KEYBOARD, 0}, {EVENT_KEYBOARD, 1}, {EVENT_KEYBOARD, 65}, {EVENT_KEYBOARD, 200},
                        {EVENT_KEYPRESS, 0}, {EVENT_KEYPRESS, 1}, {EVENT_KEYPRESS, 65}, {EVENT_KEYRELEASE, 0},
                        {EVENT_KEYRELEASE, 1}, {EVENT_KEYRELEASE, 65}});
    LinkObjects();
    CInstance* keys = Make(0);

    struct Case {
        const char* what;
        bool held, pressed, released;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"no key", false, false, false, {"key0", "press0", "release0"}},
        {"held", true, false, false, {"key65", "key1", "press0", "release0"}},
        {"pressed this frame", true, true, false, {"key65", "press65", "key1", "press1", "release0"}},
        {"pressed and released between frames", false, true, true,
         {"key65", "press65", "release65", "key1", "press1", "release1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyState(65, c.held, c.pressed, c.released);
        Log().clear();
        Run_KeyboardEvents();
        std::vector<std::string> expected;
        for (const std::string& e : c.events) expected.push_back(e + " oKeys " + Tag(keys));
        EXPECT_EQ(Events(), expected);
    }

    // Codes above 128 have events of their own.
    KeyState(200, true, false, false);
    Log().clear();
    Run_KeyboardEvents();
    EXPECT_TRUE(Logged("key200 oKeys " + Tag(keys)));

    // An instance made by (5, A) misses that event but gets the key press that follows it.
    KeyState(65, true, true, false);
    CInstance* made = nullptr;
    EventActions()[{0, EVENT_KEYBOARD, 65}] = [&](CInstance* self) {
        if (self == keys) made = Command_InstanceCreateDepth(0, 0, 0, 0, nullptr, nullptr);
    };
    Log().clear();
    Run_KeyboardEvents();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Lines("key65").size(), 1u);
    EXPECT_TRUE(Logged("press65 oKeys " + Tag(made)));
}

TEST_F(PassTest, MouseEventsGoToInstancesUnderThePointAndGlobalOnesToAll) {
    Object(0, "oButton", {{EVENT_MOUSE, 0}, {EVENT_MOUSE, 3}, {EVENT_MOUSE, 4}, {EVENT_MOUSE, 5}, {EVENT_MOUSE, 12},
                          {EVENT_MOUSE, 50}, {EVENT_MOUSE, 60}});
    LinkObjects();
    BoxSprites();
    CInstance* under = MakeBox(0, 100, 100);
    CInstance* away = MakeBox(0, 400, 100);
    MouseAt(102, 98);
    // Buttons 1..5 of mouse device 0, bit b for button b.
    auto buttons = [](uint32_t heldMask, uint32_t pressedMask) {
        for (int32_t b = 1; b <= kInputButtons; ++b) {
            g_IOState.buttonDown[0][b - 1] = (heldMask >> b & 1) != 0;
            g_IOState.buttonPressed[0][b - 1] = (pressedMask >> b & 1) != 0;
        }
    };

    auto expect = [&](std::vector<std::string> events) {
        std::vector<std::string> lines;
        for (std::string& e : events) {
            const bool onAway = e.back() == '*';
            if (onAway) e.pop_back();
            lines.push_back(e + " oButton " + Tag(onAway ? away : under));
        }
        EXPECT_EQ(Events(), lines);
    };

    // Left held: the button event under the point, the global one everywhere, no "no button".
    buttons(1 << 1, 0);
    Log().clear();
    Run_MouseEvents();
    expect({"mouse0", "mouse50", "mouse50*"});

    // Left and right pressed: "any pressed" once per button; the held events follow the pressed
    // ones with the second feature set, and come first without it.
    buttons((1 << 1) | (1 << 2), (1 << 1) | (1 << 2));
    g_FramePacing.version2Override = 1;
    Log().clear();
    Run_MouseEvents();
    expect({"mouse4", "mouse12", "mouse12*", "mouse5", "mouse12", "mouse12*", "mouse0", "mouse50", "mouse50*"});
    g_FramePacing.version2Override = 0;
    Log().clear();
    Run_MouseEvents();
    expect({"mouse0", "mouse50", "mouse50*", "mouse4", "mouse12", "mouse12*", "mouse5", "mouse12", "mouse12*"});

    // Nothing held: "no button" under the point; the wheel once for everyone.
    buttons(0, 0);
    g_IOState.wheelUp[0] = 1;
    Log().clear();
    Run_MouseEvents();
    expect({"mouse3", "mouse60", "mouse60*"});

    // A hidden window gets no mouse events.
    g_PassWindow.visible = [] { return false; };
    Log().clear();
    Run_MouseEvents();
    EXPECT_TRUE(Events().empty());
}

TEST_F(PassTest, EnterAndLeaveFireOnceWhenTheMouseCrossesAnInstanceBox) {
    Object(0, "oHover", {{EVENT_MOUSE, 10}, {EVENT_MOUSE, 11}});
    Object(1, "oLeaveOnly", {{EVENT_MOUSE, 11}});
    LinkObjects();
    // Boxes 20 wide around each instance's position.
    BoxSprites();
    CInstance* hover = MakeBox(0, 100, 100);
    CInstance* leaveOnly = MakeBox(1, 100, 100);
    struct Step {
        int32_t x;
        std::vector<std::string> events;
    } steps[] = {
        {0, {}},
        {100, {"mouse10 oHover " + Tag(hover)}},
        {105, {}},  // still inside: no second enter
        {300, {"mouse11 oHover " + Tag(hover), "mouse11 oLeaveOnly " + Tag(leaveOnly)}},
        {300, {}},
    };
    for (const Step& step : steps) {
        MouseAt(step.x, 100);
        Log().clear();
        Run_MouseEnterLeaveEvents();
        EXPECT_EQ(Events(), step.events) << "mouse at " << step.x;
    }
}

TEST_F(PassTest, MotionMovesByTheSpeedAndEndsPathsWithTheirEvent) {
    Object(0, "oWalker", {{EVENT_OTHER, OTHER_END_OF_PATH}});
    LinkObjects();
    InstallLinePath();
    CInstance* drifter = Make(0, 10, 10);
    drifter->SetHSpeed(3);
    drifter->SetVSpeed(-1);
    CInstance* walker = Make(0);
    walker->StartPath(0, 4, 1, 0, false, 1);
    walker->SetPathPosition(0.98f);
    // The end-of-path event makes another walker already at the end of its path: it moves in this
    // phase, but its end-of-path event waits for the next one.
    CInstance* late = nullptr;
    EventActions()[{0, EVENT_OTHER, OTHER_END_OF_PATH}] = [&](CInstance* self) {
        if (self != walker || late) return;
        late = Command_InstanceCreateDepth(0, 0, 0, 0, nullptr, nullptr);
        late->StartPath(0, 4, 1, 0, false, 1);
        late->SetPathPosition(0.99f);
    };
    Run_Motion();
    EXPECT_FLOAT_EQ(drifter->x, 13);
    EXPECT_FLOAT_EQ(drifter->y, 9);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(Events(), (std::vector<std::string>{"pathend oWalker " + Tag(walker)}));
    // Restart wrapped both positions back near the start.
    EXPECT_LT(walker->pathRecord->pathPosition, 0.1f);
    EXPECT_LT(late->pathRecord->pathPosition, 0.1f);
    late->SetPathPosition(0.99f);
    Log().clear();
    Run_Motion();
    EXPECT_EQ(Events(), (std::vector<std::string>{"pathend oWalker " + Tag(late)}));
    ExpectAudit();
}

// The start of the update and the motion phase walk the active list while events they run (the
// animation end, the end of a path) may add to it, many at a time, so that the list moves in
// memory: every instance added is still walked (its animation stepped, moved), and so is the
// instance after the one whose event made them.
TEST_F(PassTest, TheStartAndMotionWalkInstancesAddedWhileTheyRun) {
    SpawnerWorld();
    constexpr int32_t kMade = 40;
    for (const int32_t event : {OTHER_ANIMATION_END, OTHER_END_OF_PATH}) {
        SCOPED_TRACE(event);
        CInstance* spawner = Make(0, 10, 10);
        std::vector<CInstance*> made;
        ArmSpawner(spawner, event, kMade, 2, made);
        CInstance* after = Make(0, 20, 20);
        after->SetHSpeed(1);
        const size_t capacity = room->active.capacity();
        const float imageBefore = after->imageIndex;
        RunSpawnerPass(event);
        ASSERT_EQ(made.size(), size_t(kMade));
        ASSERT_GT(room->active.capacity(), capacity);  // the list did move
        if (event == OTHER_ANIMATION_END) {
            for (CInstance* instance : made) EXPECT_FLOAT_EQ(instance->imageIndex, 1);
            EXPECT_FLOAT_EQ(after->imageIndex, imageBefore + 1);
        } else {
            for (size_t i = 0; i < made.size(); ++i) EXPECT_FLOAT_EQ(made[i]->x, float(102 + i));
            EXPECT_FLOAT_EQ(after->x, 21);
        }
        EventActions().erase({0, EVENT_OTHER, event});
    }
    ExpectAudit();
}

// Both walks ask for the instance kPrefetchAhead places on while there is one: at lengths about
// that distance, and with instances added while the walk is still asking ahead or already past its
// last ask, every instance is stepped (or moved) exactly once.
TEST_F(PassTest, TheStartAndMotionStepEachInstanceOnceAtAnyLength) {
    SpawnerWorld();
    constexpr int32_t kAhead = int32_t(CInstance::kPrefetchAhead);
    constexpr int32_t kMade = 30;
    for (const int32_t event : {OTHER_ANIMATION_END, OTHER_END_OF_PATH}) {
        for (const int32_t length : {1, kAhead - 1, kAhead, kAhead + 1, 2 * kAhead + 3}) {
            for (const int32_t spawnAt : {-1, 0, length / 2, length - 1}) {
                SCOPED_TRACE("event " + std::to_string(event) + ", length " + std::to_string(length) +
                             ", spawner at " + std::to_string(spawnAt));
                std::vector<CInstance*> walked;
                std::vector<CInstance*> made;
                CInstance* spawner = nullptr;
                for (int32_t i = 0; i < length; ++i) {
                    CInstance* instance = Make(0, float(10 * i), 10);
                    if (i != spawnAt) {
                        instance->SetHSpeed(1);
                        walked.push_back(instance);
                        continue;
                    }
                    spawner = instance;
                    ArmSpawner(spawner, event, kMade, 1, made);
                }
                std::vector<float> before;
                for (CInstance* instance : walked) before.push_back(instance->imageIndex + instance->x);
                RunSpawnerPass(event);
                EXPECT_EQ(made.size(), size_t(spawner ? kMade : 0));
                // Each step adds 1: the image speed to the image index, the speed to x.
                for (size_t i = 0; i < walked.size(); ++i)
                    EXPECT_FLOAT_EQ(walked[i]->imageIndex + walked[i]->x, before[i] + 1) << "instance " << i;
                for (size_t i = 0; i < made.size(); ++i)
                    EXPECT_FLOAT_EQ(made[i]->imageIndex + made[i]->x, float(100 + i) + 1) << "made " << i;
                EventActions().erase({0, EVENT_OTHER, event});
                room->FreeInstances();
            }
        }
    }
    ExpectAudit();
}

TEST_F(PassTest, OutsideRoomFiresOnLeavingAndBoundaryWhileCrossing) {
    Object(0, "oRoamer", {{EVENT_OTHER, OTHER_OUTSIDE_ROOM}, {EVENT_OTHER, OTHER_BOUNDARY}});
    LinkObjects();
    CInstance* point = Make(0, -10, 10);  // no sprite and no mask: its position is tested
    // Sprite 4 exists: this one is tested by its box, which crosses the left edge.
    instance_test::TestSprite_GapsUpTo(4);
    instance_test::TestSprite_Add({});
    static int32_t refreshed;
    refreshed = 0;
    g_InstanceServices.computeBoundingBox = [](CInstance* instance) {
        ++refreshed;
        instance->bboxLeft = instance->x - 8, instance->bboxRight = instance->x + 8;
        instance->bboxTop = instance->y - 8, instance->bboxBottom = instance->y + 8;
        instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;
    };
    CInstance* boxed = Make(0, 4, 100);
    boxed->spriteIndex = 4;
    boxed->instanceFlags |= INSTANCE_BBOX_DIRTY;

    struct Step {
        float pointX;
        std::vector<std::string> events;
    };
    const std::string p = " oRoamer " + Tag(point), b = " oRoamer " + Tag(boxed);
    const Step steps[] = {
        {-10, {"outside" + p, "boundary" + p, "boundary" + b}},
        {-20, {"boundary" + p, "boundary" + b}},  // still outside: no second outside event
        {10, {"boundary" + b}},                   // back in
        {700, {"outside" + p, "boundary" + p, "boundary" + b}},
    };
    for (const Step& step : steps) {
        point->x = step.pointX;
        Log().clear();
        HandleOther();
        EXPECT_EQ(Events(), step.events) << step.pointX;
    }
    EXPECT_EQ(refreshed, 1);  // only a dirty box is recomputed
}

TEST_F(PassTest, ViewEventsTestTheViewsArea) {
    Object(0, "oSeen", {{EVENT_OTHER, OTHER_OUTSIDE_VIEW0}, {EVENT_OTHER, OTHER_BOUNDARY_VIEW0},
                        {EVENT_OTHER, OTHER_OUTSIDE_VIEW0 + 1}});
    LinkObjects();
    instance_test::TestSprite_GapsUpTo(4);
    instance_test::TestSprite_Add({});
    auto boxed = [&](float left, float top, float size) {
        CInstance* instance = Make(0, left, top);
        instance->spriteIndex = 4;
        instance->bboxLeft = left, instance->bboxTop = top;
        instance->bboxRight = left + size, instance->bboxBottom = top + size;
        instance->instanceFlags &= ~INSTANCE_BBOX_DIRTY;  // the box above is up to date
        return instance;
    };
    CInstance* centre = Make(0, 50, 50);
    CInstance* corner = Make(0, 2, 2);
    CInstance* far = Make(0, 300, 50);
    CInstance* inside = boxed(40, 40, 10);
    CInstance* crossing = boxed(95, 40, 10);
    CInstance* edge = boxed(110, 45, 15);

    // Views disabled: nothing.
    HandleOther();
    EXPECT_TRUE(Events().empty());

    // View 0 shows (0, 0) to (100, 100); view 1 is not visible.
    static float angle;
    angle = 0;
    g_PassViews.view = [](int32_t view, PassViewState* state) {
        if (view != 0) return false;
        state->x = 0, state->y = 0, state->width = 100, state->height = 100, state->angle = angle;
        return true;
    };
    const std::vector<std::string> upright = {"outsideview0 oSeen " + Tag(far), "outsideview0 oSeen " + Tag(edge),
                                              "boundaryview0 oSeen " + Tag(crossing)};
    Log().clear();
    HandleOther();
    EXPECT_EQ(Events(), upright);

    // Turned by 45 degrees about its centre the view becomes a diamond reaching x = 120.7 at
    // y = 50: the point near the old corner is outside it, while its centre and the small box at
    // the centre stay inside; the box at (95, 40) now lies inside and the one at (110, 45)
    // crosses its edge.
    angle = 45;
    Log().clear();
    HandleOther();
    EXPECT_EQ(Events(), (std::vector<std::string>{"outsideview0 oSeen " + Tag(corner), "outsideview0 oSeen " + Tag(far),
                                                  "boundaryview0 oSeen " + Tag(edge)}));
    (void)centre;
    (void)inside;

    // A camera view whose inverse view-projection maps clip space onto (0, 0)-(100, 100).
    g_PassViews.view = [](int32_t view, PassViewState* state) {
        if (view != 0) return false;
        state->usesCamera = state->cameraExists = true;
        const float m[16] = {50, 0, 0, 0, 0, -50, 0, 0, 0, 0, 1, 0, 50, 50, 0, 1};
        for (int32_t i = 0; i < 16; ++i) state->inverseViewProjection[i] = m[i];
        return true;
    };
    Log().clear();
    HandleOther();
    EXPECT_EQ(Events(), upright);
}

// Timeline 2: moments at the times below, each an event of object 0 (other 30 + moment index).
struct TimelineFixture {
    static std::vector<float>& Times() {
        static std::vector<float> times;
        return times;
    }
    static std::vector<CEvent*>& Events() {
        static std::vector<CEvent*> events;
        return events;
    }
    static void Install() {
        TimelineServices& t = g_TimelineServices;
        t.exists = [](int32_t timeline) { return timeline == 2; };
        t.momentCount = [](int32_t) { return int32_t(Times().size()); };
        t.momentEntry = [](int32_t, int32_t m) { return reinterpret_cast<uintptr_t>(Events()[size_t(m)]); };
        t.momentTime = [](int32_t, int32_t m) { return Times()[size_t(m)]; };
        t.firstMomentAtOrAfter = [](int32_t, float time) {
            int32_t m = 0;
            while (m < int32_t(Times().size()) && Times()[size_t(m)] < time) ++m;
            return m;
        };
        t.lastMomentAtOrBefore = [](int32_t, float time) {
            int32_t m = int32_t(Times().size()) - 1;
            while (m >= 0 && Times()[size_t(m)] > time) --m;
            return m;
        };
    }
};

TEST_F(PassTest, TimelinesRunTheMomentsTheirPositionPasses) {
    CObjectType* type = Object(0, "oTimed", {});
    TimelineFixture::Times() = {0, 5, 10};
    TimelineFixture::Events().clear();
    for (int32_t m = 0; m < 3; ++m) TimelineFixture::Events().push_back(Object_AddEvent(type, EVENT_OTHER, 30 + m, eventCode));
    LinkObjects();
    TimelineFixture::Install();
    CInstance* timed = Make(0);
    timed->SetTimelineIndex(2);
    timed->SetTimelinePosition(0);
    timed->instanceFlags |= INSTANCE_TIMELINE_RUNNING;

    // Speed 1 from 0: moment 0 in the first pass, moment 5 in the sixth.
    std::vector<int32_t> firedAt;
    for (int32_t pass = 1; pass <= 6; ++pass) {
        Log().clear();
        Run_TimelineEvents();
        if (!Events().empty()) firedAt.push_back(pass);
    }
    EXPECT_EQ(firedAt, (std::vector<int32_t>{1, 6}));

    // Looping: moment 10 runs, the position moves to 11 and jumps back to 0 in the same pass.
    timed->instanceFlags |= INSTANCE_TIMELINE_LOOPS;
    timed->SetTimelinePosition(10);
    Log().clear();
    Run_TimelineEvents();
    EXPECT_EQ(Events(), (std::vector<std::string>{"moment10 oTimed " + Tag(timed)}));
    EXPECT_EQ(timed->pathRecord->timelinePosition, 0);

    // Speed 0: nothing unless code moved the position on; then the moments passed over run.
    timed->instanceFlags &= ~INSTANCE_TIMELINE_LOOPS;
    timed->SetTimelineSpeed(0);
    timed->SetTimelinePosition(1);
    timed->SetTimelinePositionPrevious(1);
    Log().clear();
    Run_TimelineEvents();
    EXPECT_TRUE(Events().empty());
    timed->SetTimelinePosition(7);
    Run_TimelineEvents();
    EXPECT_EQ(Events(), (std::vector<std::string>{"moment5 oTimed " + Tag(timed)}));

    // Going backwards from 10.5 at speed -1: moment 10 runs (it lies in (9.5, 10.5]).
    timed->SetTimelineSpeed(-1);
    timed->SetTimelinePosition(10.5f);
    Log().clear();
    Run_TimelineEvents();
    EXPECT_EQ(Events(), (std::vector<std::string>{"moment10 oTimed " + Tag(timed)}));
    EXPECT_FLOAT_EQ(timed->pathRecord->timelinePosition, 9.5f);
}

TEST_F(PassTest, AsyncEventsReachOnlyDeliverableSubtypesAndReleaseTheirLocks) {
    Object(0, "oListener", {{EVENT_OTHER, 62}, {EVENT_OTHER, 65}, {EVENT_OTHER, 70}, {EVENT_OTHER, 77}, {EVENT_OTHER, 59}});
    LinkObjects();
    CInstance* listener = Make(0);
    struct Case {
        int32_t subtype;
        bool delivered;
    };
    for (const Case& c : {Case{62, true}, Case{70, true}, Case{65, false}, Case{77, false}, Case{59, false}}) {
        Log().clear();
        EXPECT_EQ(Run_AsyncEventOfType(c.subtype), c.subtype - 60);
        EXPECT_EQ(Events().size(), c.delivered ? 1u : 0u) << c.subtype;
    }
    // No room-change gating for async deliveries.
    PendingRoom = 1;
    Log().clear();
    Run_AsyncEventOfType(62);
    EXPECT_EQ(Events(), (std::vector<std::string>{"async62 oListener " + Tag(listener)}));
    PendingRoom = kPendingNone;

    // An exception from an async event leaves the pass; both locks are free again afterwards for
    // another thread.
    EventActions()[{0, EVENT_OTHER, 62}] = [](CInstance*) { Script_RuntimeError("async failure"); };
    g_AsyncPassHooks.deliverRequests = [] { Run_AsyncEventOfType(62); };
    EXPECT_NE(ErrorOf([] { Run_AsyncEvents(); }).find("async failure"), std::string::npos);
    auto other = std::async(std::launch::async, [] {
        MutexLock http(Async_HttpMutex());
        MutexLock ds(Async_DsMutex());
        return true;
    });
    const bool free = other.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(free);
    if (!free) {
        Async_DsMutex().Unlock();
        Async_HttpMutex().Unlock();
    }
    other.get();
}

TEST_F(PassTest, CreateDestroyAndChangeDuringAFrameLeaveEveryListRight) {
    Object(0, "oActor", {{EVENT_STEP, STEP_NORMAL}, {EVENT_STEP, STEP_END}, {EVENT_DESTROY, 0}});
    Object(1, "oOther", {{EVENT_STEP, STEP_END}});
    LinkObjects();
    CInstance* doomed = Make(0);
    CInstance* changer = Make(0);
    CInstance* maker = Make(0);
    CInstance* made = nullptr;
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [&](CInstance* self) {
        if (self == doomed) Command_InstanceDestroy(self);
        if (self == changer) Command_InstanceChange(self, 1, false);
        if (self == maker) made = Command_InstanceCreateDepth(1, 5, 5, 0, nullptr, nullptr);
    };
    Frame();
    ASSERT_NE(made, nullptr);
    // The destroyed instance ran its destroy event, took no end step, and left the room.
    EXPECT_TRUE(Logged("destroy oActor " + Tag(doomed)));
    EXPECT_EQ(CInstance::FindById(100001), nullptr);
    // The changed instance ran its new object's end step after the flush.
    EXPECT_TRUE(Logged("end oOther " + Tag(changer)));
    EXPECT_TRUE(Logged("end oOther " + Tag(made)));
    EXPECT_EQ(Members(Object_Find(0)->instances), std::vector<CInstance*>{maker});
    // The new instance joined its list when made; the changed one at the flush after the pass.
    EXPECT_EQ(Members(Object_Find(1)->instances), (std::vector<CInstance*>{made, changer}));
    EXPECT_EQ(RoomIds(), (std::vector<int32_t>{changer->id, maker->id, made->id}));
}

TEST_F(PassTest, AnInstanceChangedAheadOfTheWalkRunsItsNewObjectsHandler) {
    Object(0, "oA", {{EVENT_STEP, STEP_NORMAL}});
    Object(1, "oB", {{EVENT_STEP, STEP_NORMAL}});
    Object(2, "oC", {{EVENT_STEP, STEP_END}});
    LinkObjects();
    CInstance* first = Make(0);
    CInstance* toB = Make(0);
    CInstance* toC = Make(0);
    CInstance* last = Make(0);
    // The changed ones are still on oA's list when the walk reaches them, with their new objects:
    // one whose object has a step event runs that, one whose object has none runs nothing.
    EventActions()[{0, EVENT_STEP, STEP_NORMAL}] = [&](CInstance* self) {
        if (self != first) return;
        Command_InstanceChange(toB, 1, false);
        Command_InstanceChange(toC, 2, false);
    };
    Run_Update();
    const std::vector<std::string> expected = {"step oA " + Tag(first), "step oB " + Tag(toB), "step oA " + Tag(last)};
    EXPECT_EQ(Lines("step"), expected);
}

}  // namespace
}  // namespace frame_test
