// oTime driven frame by frame: easing back after a slow-down, pauses, the pause menu, the scaled
// clock, and bullet time in the run room against a fight controller and meta object stand-in.
#include <vector>

#include "runner/instance/event_lists.h"
#include "runner/script/registry/function_registry.h"
#include "game/objects.h"
#include "tests/game/test_world.h"

namespace game_test {
namespace time_scaling_test {

using namespace zvs;

constexpr int32_t kTimeObject = objects::oTime.Index();
constexpr int32_t kFightObject = objects::Fight.Index();
constexpr int32_t kMetaObject = objects::Meta.Index();

// Whether the right mouse button counts as pressed in the coming frames.
bool& RightPressed() {
    static bool pressed = false;
    return pressed;
}
void FakeMousePressed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(argc > 0 && args[0].AsInt32() == 2 && RightPressed() ? 1 : 0);
}

// The fight controller's state machine in its fighting state (the states are members of the
// machine, beside Current), and the unlocked bullet time.
ZVS_EVENT(TimeTestFight, Create, 0) {
    self[v<"State">] = Struct({{v<"Fighting">, Struct({{v<"Name">, "Fighting"}})},
                               {v<"PreFight">, Struct({{v<"Name">, "PreFight"}})},
                               {v<"Run">, Struct({{v<"Name">, "Run"}})}});
    self[v<"State">][v<"Current">] = self[v<"State">][v<"Fighting">];
}
ZVS_EVENT(TimeTestMeta, Create, 0) {
    self[v<"BulletTime">] = true;
    self[v<"SfxValume">] = 1;
}

class TimeScalingTest : public TestWorld {
protected:
    // A room holding oTime (and, as the run room, the fight controller and the meta object).
    void StartIn(int32_t room) {
        RightPressed() = false;
        Function_Replace("mouse_check_button_pressed", FakeMousePressed);
        Object(kTimeObject, "oTime",
               {{EVENT_CREATE, 0, "zvs_Object_oTime_Create_0"},
                {EVENT_STEP, STEP_BEGIN, "zvs_Object_oTime_Step_1"},
                {EVENT_OTHER, OTHER_ROOM_START, "zvs_Object_oTime_Other_4"}});
        Object(kFightObject, "Fight", {{EVENT_CREATE, 0, "zvs_Object_TimeTestFight_Create_0"}});
        Object(kMetaObject, "Meta", {{EVENT_CREATE, 0, "zvs_Object_TimeTestMeta_Create_0"}});
        Room(room, "rTime", {kTimeObject, kFightObject, kMetaObject});
        Start();
    }
    Value Time() { return Value(kTimeObject); }
    double Coefficient() { return Value(top->Global()[v<"TimeCoefficient">]).AsReal(); }
    // The coefficient after each of n frames.
    std::vector<double> Frames(int32_t n) {
        std::vector<double> seen;
        for (int32_t i = 0; i < n; ++i) {
            RunFrames(1);
            seen.push_back(Coefficient());
        }
        return seen;
    }
    void ExpectNear(const std::vector<double>& seen, const std::vector<double>& expected) {
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-9) << "frame " << i + 1;
    }
    void SetFightState(const VarName& state) {
        Value machine = Value(kFightObject)[v<"State">];
        machine[v<"Current">] = Value(machine[state]);
    }
};

TEST_F(TimeScalingTest, SlowAndPauseEaseBackByATenthPerBeginStep) {
    StartIn(0);
    RunFrames(1);
    Time().Call(v<"Slow">, 2);  // above the coefficient: nothing
    EXPECT_NEAR(Coefficient(), 1, 1e-9);
    Time().Call(v<"Slow">, 0.5);
    EXPECT_NEAR(Coefficient(), 0.5, 1e-9);
    ExpectNear(Frames(6), {0.6, 0.7, 0.8, 0.9, 1, 1});

    // Pause(2): frozen through two begin steps, set to 0 once more by the last, then eased.
    Time().Call(v<"Pause">, 2);
    ExpectNear(Frames(4), {0, 0, 0.1, 0.2});
    // Pause(0) ends at the next begin step: still 0 in that frame.
    Time().Call(v<"Pause">, 0);
    ExpectNear(Frames(2), {0, 0.1});
    Time().Call(v<"Pause">, -3);
    ExpectNear(Frames(2), {0, 0.1});
}

TEST_F(TimeScalingTest, TheClockSumsTheCoefficientAndStandsStillInThePauseMenu) {
    StartIn(0);
    RunFrames(3);
    EXPECT_NEAR(Value(Time()[v<"Time">]).AsReal(), 3, 1e-9);
    Time().Call(v<"Pause">, 2);
    top->Global()[v<"GameState">] = 1;
    RunFrames(5);
    EXPECT_NEAR(Value(Time()[v<"Time">]).AsReal(), 3, 1e-9);
    EXPECT_EQ(Value(Time()[v<"pause_time">]).AsInt32(), 2) << "the pause does not count down";
    top->Global()[v<"GameState">] = 2;  // a dialogue: time works
    ExpectNear(Frames(3), {0, 0, 0.1});
    EXPECT_NEAR(Value(Time()[v<"Time">]).AsReal(), 3.1, 1e-9);
}

TEST_F(TimeScalingTest, BulletTimeHoldsTheCoefficientWhileOnDuringAFight) {
    StartIn(2);
    RunFrames(1);
    RightPressed() = true;
    ExpectNear(Frames(1), {0.3});
    RightPressed() = false;
    ExpectNear(Frames(2), {0.3, 0.3});
    EXPECT_TRUE(Value(Time()[v<"Slowdown">]).AsBool());
    // A pause during bullet time holds 0; then the cap comes back.
    Time().Call(v<"Pause">, 1);
    ExpectNear(Frames(3), {0, 0.1, 0.2});
    ExpectNear(Frames(2), {0.3, 0.3});
    // The second press switches it off: the coefficient climbs back.
    RightPressed() = true;
    ExpectNear(Frames(1), {0.4});
    RightPressed() = false;
    // With the bullet-time value at 0 (the potion), bullet time stops the game.
    Time()[v<"bullet_time">] = 0;
    RightPressed() = true;
    ExpectNear(Frames(1), {0});
    RightPressed() = false;
    ExpectNear(Frames(2), {0, 0});
    // Without the unlock, or after the fight phases, it is switched off.
    Value{kMetaObject}[v<"BulletTime">] = false;
    ExpectNear(Frames(1), {0.1});
    EXPECT_FALSE(Value(Time()[v<"Slowdown">]).AsBool());
    Value{kMetaObject}[v<"BulletTime">] = true;
    SetFightState(v<"Run">);
    RightPressed() = true;
    ExpectNear(Frames(2), {0.2, 0.3});
    RightPressed() = false;
    EXPECT_FALSE(Value(Time()[v<"Slowdown">]).AsBool());
    SetFightState(v<"PreFight">);
    ExpectNear(Frames(1), {0.4});
    EXPECT_FALSE(Value(Time()[v<"Slowdown">]).AsBool()) << "to be toggled on again";
}

TEST_F(TimeScalingTest, OutsideTheRunRoomBulletTimeIsLeftAsItIs) {
    // A fight controller in its fighting state, bullet time unlocked, but room 0: neither the
    // toggle nor the cap, and Slowdown keeps its value.
    StartIn(0);
    RightPressed() = true;
    Time()[v<"Slowdown">] = true;
    ExpectNear(Frames(2), {1, 1});
    EXPECT_TRUE(Value(Time()[v<"Slowdown">]).AsBool());
}

TEST_F(TimeScalingTest, ARoomStartSwitchesBulletTimeOffAndRestartsTheClock) {
    // oTime lives through every room (it is persistent); each room start resets these three.
    CObjectType* time = Object(kTimeObject, "oTime",
                               {{EVENT_CREATE, 0, "zvs_Object_oTime_Create_0"},
                                {EVENT_STEP, STEP_BEGIN, "zvs_Object_oTime_Step_1"},
                                {EVENT_OTHER, OTHER_ROOM_START, "zvs_Object_oTime_Other_4"}});
    time->flags |= OBJECT_PERSISTENT;
    Room(0, "rMenu", {kTimeObject});
    Start();
    RunFrames(3);
    Time()[v<"Slowdown">] = true;
    Time()[v<"bullet_time">] = 0;
    Time()[v<"time_a">] = 0.5;  // left alone by the room start
    top->Call(fn<"room_restart">);
    RunFrames(1);
    EXPECT_FALSE(Value(Time()[v<"Slowdown">]).AsBool());
    EXPECT_NEAR(Value(Time()[v<"bullet_time">]).AsReal(), 0.3, 1e-9);
    EXPECT_NEAR(Value(Time()[v<"Time">]).AsReal(), 0, 1e-9) << "the room changes after the frame's steps";
    RunFrames(1);
    EXPECT_NEAR(Value(Time()[v<"Time">]).AsReal(), 1, 1e-9);
    EXPECT_NEAR(Value(Time()[v<"time_a">]).AsReal(), 0.5, 1e-9);
}

}  // namespace time_scaling_test
}  // namespace game_test
