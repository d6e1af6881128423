// StructGamepadButton and StructGamepadJoystick over the runner's own gamepad state (a null-back-
// end pad in slot 0): the pulse machine's first press, repeats and release, the stick's direction
// at each firing and its dead zone, the prompt frames taken in creation order, and the edges.
#include <set>

#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace gamepad_button_test {

using namespace zvs;

constexpr int32_t kBottomFace = 32769;

class GamepadButton : public UiWorld {
protected:
    void SetUp() override {
        UiWorld::SetUp();
        UseRealPads();
        Obj{caller}[v<"GpButtonsList">] = New(script<"List">);
    }
    // A button or stick made by the test's controller, kept in its list.
    Value Make(const char* type, Value code = Value()) {
        if (std::string(type) == "StructGamepadJoystick") return New(script<"StructGamepadJoystick">);
        return code.IsUndefined() ? New(script<"StructGamepadButton">) : New(script<"StructGamepadButton">, code);
    }
    // The controller's step in gamepad mode for one record.
    void Pulse(Value& record) { top->Invoke(top->Method(script<"gamepad_button_pulse">, record.Object())); }
};

TEST_F(GamepadButton, AHeldButtonFiresFirstThenAfterTwentyThenEveryFiveAndNeverOnRelease) {
    struct Case {
        const char* name;
        std::set<int32_t> held;    // the frames (from 1) in which the button is down
        std::set<int32_t> fires;   // the frames in which pressed is 1
    };
    std::set<int32_t> thirty, twenty, gap;
    for (int32_t f = 1; f <= 30; ++f) thirty.insert(f);
    for (int32_t f = 1; f <= 20; ++f) twenty.insert(f);
    for (int32_t f = 1; f <= 30; ++f)
        if (f != 4) gap.insert(f);
    const Case cases[] = {
        {"held for 30 frames", thirty, {1, 21, 26}},
        {"a tap of one frame", {1}, {1}},
        {"let go in the frame a repeat was due", twenty, {1}},
        {"held again after a gap starts over", gap, {1, 5, 25, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value button = Make("StructGamepadButton", kBottomFace);
        bool down = false;
        for (int32_t frame = 1; frame <= 32; ++frame) {
            const bool want = c.held.count(frame) > 0;
            if (want != down) PadButton(kBottomFace, want);
            down = want;
            RunFrames(1);
            Pulse(button);
            EXPECT_EQ(button[v<"pressed">].AsInt32(), c.fires.count(frame) ? 1 : 0) << "frame " << frame;
            EXPECT_EQ(button.Call(v<"CheckPressed">).AsInt32(), button[v<"pressed">].AsInt32());
        }
        // Let go: idle, with the first repeat's wait again.
        EXPECT_EQ(button[v<"state">].Read().Chars(), std::string("idle"));
        EXPECT_EQ(button[v<"time_goal">].AsReal(), 20);
        EXPECT_EQ(button[v<"time">].AsReal(), 0);
    }
}

TEST_F(GamepadButton, AStickFiresLikeAButtonWithItsDirectionBeyondTheDeadZone) {
    struct Case {
        const char* name;
        int32_t axisX, axisY;  // the axes pushed
        float x, y;
        bool rightStick;
        int32_t horizontal, vertical;  // at each firing; 0 0: never fires
    };
    const Case cases[] = {
        {"left stick right", 32785, 32786, 1.0f, 0.0f, false, 1, 0},
        {"left stick left", 32785, 32786, -1.0f, 0.0f, false, -1, 0},
        {"left stick right and down", 32785, 32786, 0.8f, 0.8f, false, 1, 1},
        {"left stick up alone", 32785, 32786, 0.0f, -0.9f, false, 0, -1},
        {"inside the dead zone", 32785, 32786, 0.2f, -0.2f, false, 0, 0},
        {"the right stick read by a stick pointed at it", 32787, 32788, -0.7f, 0.0f, true, -1, 0},
        {"the right stick ignored by a left stick", 32787, 32788, -0.7f, 0.0f, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value stick = Make("StructGamepadJoystick");
        EXPECT_EQ(stick[v<"gp_button">].AsInt32(), -4);
        if (c.rightStick) {
            stick[v<"gp_horizontal">] = 32787;
            stick[v<"gp_vertical">] = 32788;
        }
        PadAxis(c.axisX, c.x);
        PadAxis(c.axisY, c.y);
        const bool fires = c.horizontal != 0 || c.vertical != 0;
        for (int32_t frame = 1; frame <= 25; ++frame) {
            RunFrames(1);
            Pulse(stick);
            const bool firing = fires && (frame == 1 || frame == 21);
            EXPECT_EQ(stick.Call(v<"CheckHorizontal">).AsInt32(), firing ? c.horizontal : 0) << "frame " << frame;
            EXPECT_EQ(stick.Call(v<"CheckVertical">).AsInt32(), firing ? c.vertical : 0) << "frame " << frame;
        }
        EXPECT_EQ(stick[v<"state">].Read().Chars(), std::string(fires ? "pressed" : "idle"));
        // The direction is refreshed at every update, firing or not.
        EXPECT_EQ(stick[v<"horizontal">].AsInt32(), c.horizontal);
        EXPECT_EQ(stick[v<"vertical">].AsInt32(), c.vertical);
        // The stick's button code is noone: its edges are never true.
        EXPECT_FALSE(stick.Call(v<"Pressed">).AsBool());
        EXPECT_FALSE(stick.Call(v<"Button">).AsBool());
        PadAxis(c.axisX, 0);
        PadAxis(c.axisY, 0);
        RunFrames(1);
        Pulse(stick);
        EXPECT_EQ(stick[v<"state">].Read().Chars(), std::string("idle"));
        EXPECT_FALSE(stick.Call(v<"Released">).AsBool());
    }
}

TEST_F(GamepadButton, PromptFramesFollowCreationOrderAndEachRecordJoinsItsMakersList) {
    // The gamepad layer's sixteen records in its order: select, start, the two sticks, the pad's
    // arrows, shoulders, triggers and face buttons.
    const int32_t codes[] = {32777, 32778, 0, 0, 32783, 32784, 32781, 32782, 32773, 32774, 32775, 32776, 32769, 32770, 32771, 32772};
    std::vector<Value> made;
    for (int32_t code : codes) made.push_back(code ? Make("StructGamepadButton", code) : Make("StructGamepadJoystick"));
    const int32_t first = made[0][v<"Index">].AsInt32();
    const Value list = Obj{caller}[v<"GpButtonsList">];
    ASSERT_EQ(list.Call(v<"Length">).AsInt32(), 16);
    for (int32_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[size_t(i)][v<"Index">].AsInt32(), first + i);
        EXPECT_TRUE(list.Call(v<"Find">, i) == made[size_t(i)]);
        EXPECT_EQ(made[size_t(i)][v<"Sprite">].AsInt32(), 934);
        EXPECT_EQ(made[size_t(i)][v<"SpriteSize">].AsReal(), 16);
        EXPECT_TRUE(made[size_t(i)][v<"Control">] == Value(Obj{caller}));
        EXPECT_EQ(made[size_t(i)][v<"gp_button">].AsInt32(), codes[i] ? codes[i] : -4);
    }
    // In a fresh game the first record takes the first glyph; a second maker's records go on.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(Make("StructGamepadButton")[v<"Index">].AsInt32(), 16);
}

TEST_F(GamepadButton, EdgesReadTheSlotInPadAndAnEmptySlotStaysIdle) {
    Value cross = Make("StructGamepadButton", kBottomFace);
    Value start = Make("StructGamepadButton", 32778);
    PadButton(kBottomFace, true);
    RunFrames(1);
    EXPECT_TRUE(cross.Call(v<"Pressed">).AsBool());
    EXPECT_TRUE(cross.Call(v<"Button">).AsBool());
    EXPECT_TRUE(cross.Call(v<"Use">).AsBool());
    EXPECT_FALSE(start.Call(v<"Button">).AsBool());
    RunFrames(1);
    EXPECT_FALSE(cross.Call(v<"Pressed">).AsBool());
    EXPECT_TRUE(cross.Call(v<"Button">).AsBool());
    PadButton(kBottomFace, false);
    RunFrames(1);
    EXPECT_TRUE(cross.Call(v<"Released">).AsBool());
    // A slot with no pad: nothing is held, nothing fires.
    top->Global()[v<"Pad">] = 3;
    PadButton(kBottomFace, true);
    for (int32_t frame = 0; frame < 3; ++frame) {
        RunFrames(1);
        Pulse(cross);
        EXPECT_EQ(cross[v<"pressed">].AsInt32(), 0);
    }
    EXPECT_EQ(cross[v<"state">].Read().Chars(), std::string("idle"));
}

}  // namespace gamepad_button_test
}  // namespace game_test
