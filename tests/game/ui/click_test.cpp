// StructClick over the runner's real mouse state and the test's gamepad: which device counts in
// which mode, the edges of a step, the tag and condition that filter only the gamepad, and a
// release that confirms only on the screen its press began on, once that screen has come in.
#include "runner/window/window.h"
#include "tests/game/ui/ui_world.h"

namespace game_test {
namespace click_test {

using namespace zvs;

int32_t g_asked = 0;
bool g_answer = true;

// The condition a screen passes: counts its calls and gives the case's answer.
ZVS_SCRIPT(ui_test_condition) {
    ++g_asked;
    return Value(g_answer);
}

ZVS_SCRIPT(ui_test_room) { return Value(g<"room">); }

class Click : public UiWorld {
protected:
    bool Test(const char* method, Value tag = Value(), Value condition = Value()) {
        const Value click = Value(top->Global()[v<"MsClick">]);
        const std::string m = method;
        if (m == "CheckCross") return click.Call(v<"CheckCross">, tag, condition).AsBool();
        if (m == "PressedCross") return click.Call(v<"PressedCross">, tag, condition).AsBool();
        return click.Call(v<"ReleasedCross">, tag, condition).AsBool();
    }
    // "CheckCross PressedCross ReleasedCross" as 0/1 digits.
    std::string All(Value tag = Value(), Value condition = Value()) {
        std::string out;
        for (const char* m : {"CheckCross", "PressedCross", "ReleasedCross"}) out += Test(m, tag, condition) ? '1' : '0';
        return out;
    }
};

TEST_F(Click, OutOfGamepadModeTheLeftButtonAloneCountsWithItsEdges) {
    MoveTo(10, 10);
    EXPECT_EQ(All(), "000");
    Press(1);
    EXPECT_EQ(All(), "110");
    RunFrames(1);
    EXPECT_EQ(All(), "100");  // held, no edge
    Release(1);
    EXPECT_EQ(All(), "001");
    for (int32_t button : {2, 3}) {  // right and middle never count
        SCOPED_TRACE(button);
        Press(button);
        EXPECT_EQ(All(), "000");
        Release(button);
        EXPECT_EQ(All(), "000");
    }
    PadFrame({kCross}, {});  // the gamepad is not asked out of gamepad mode
    EXPECT_EQ(All(), "000");
    EXPECT_TRUE(Gamepad().calls.empty());
}

TEST_F(Click, InGamepadModeOnlyThePadsButtonInItsSlotCounts) {
    SetGamepadMode(true);
    Press(1);
    EXPECT_EQ(All(), "000");
    top->Global()[v<"Pad">] = 2;
    Gamepad().slot = 2;
    PadFrame({kCross}, {});
    EXPECT_EQ(All(), "110");
    EXPECT_EQ(Gamepad().calls.back(), "released 2 32769");
    PadFrame({}, {});
    EXPECT_EQ(All(), "100");
    PadFrame({}, {kCross});
    EXPECT_EQ(All(), "001");
    // A struct's own button code is used by Pressed.
    PadFrame({kRightShoulder}, {});
    const Value click = Value(top->Global()[v<"MsClick">]);
    EXPECT_TRUE(click.Call(v<"Pressed">, top->Struct({{v<"gp_button">, kRightShoulder}})).AsBool());
    EXPECT_FALSE(click.Call(v<"Pressed">, top->Struct({{v<"gp_button">, kCross}})).AsBool());
}

TEST_F(Click, TagAndConditionFilterOnlyThePadAndAreAskedOnlyWhileItPasses) {
    struct Case {
        const char* name;
        bool gamepad, padDown, mouseDown;
        int32_t tag;  // -4 none; the machines stand in the state tagged 1
        bool withCondition, conditionAnswer;
        bool expected;
        int32_t conditionCalls;
    };
    const Case cases[] = {
        {"mouse ignores a tag that does not match", false, false, true, 5, true, false, true, 0},
        {"pad with the matching tag", true, true, false, 1, false, true, true, 0},
        {"pad with another tag", true, true, false, 5, false, true, false, 0},
        {"pad with a condition that says yes", true, true, false, -4, true, true, true, 1},
        {"pad with a condition that says no", true, true, false, -4, true, false, false, 1},
        {"pad not pressed: condition not asked", true, false, false, -4, true, true, false, 0},
        {"wrong tag: condition not asked", true, true, false, 5, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGamepadMode(c.gamepad);
        PadFrame(c.padDown ? std::initializer_list<int32_t>{kCross} : std::initializer_list<int32_t>{}, {});
        if (c.mouseDown) Press(1);
        g_asked = 0;
        g_answer = c.conditionAnswer;
        const Value condition = c.withCondition ? top->Method(script<"ui_test_condition">) : Value(noone);
        EXPECT_EQ(Test("PressedCross", Value(c.tag), condition), c.expected);
        EXPECT_EQ(g_asked, c.conditionCalls);
        if (c.mouseDown) Release(1);
    }
}

TEST_F(Click, TheTagIsReadFromTheMenuMachineOutsideTheRunRoomAndFromTheRunMachineInIt) {
    SetGamepadMode(true);
    for (int32_t room : {1, 2}) {
        SCOPED_TRACE(room);
        if (room == 2) {
            top->Call(fn<"room_goto">, 2);
            RunFrames(1);
        }
        ASSERT_EQ(Call(script<"ui_test_room">).AsInt32(), room);
        GamepadLayer()[v<"State">].Call(v<"Set">, New(script<"StructState">, 3));  // menu machine stays at 1
        PadFrame({kCross}, {});
        EXPECT_EQ(Test("PressedCross", Value(1)), room == 1);
        EXPECT_EQ(Test("PressedCross", Value(3)), room == 2);
    }
}

// The press noted (as the gamepad layer does at the start of each step), the screen changed while
// the input is held, the input let go: a confirm only where nothing changed or the screen came
// back before the release; a hold ends in every case.
TEST_F(Click, AReleaseConfirmsOnlyOnTheScreenItsPressBeganOn) {
    struct Case {
        const char* name;
        bool gamepad;
        int32_t gameState, menuState;  // while the input is held
        bool backBeforeRelease;
        bool confirms;
    };
    const Case cases[] = {
        {"the same screen", false, 0, 1, false, true},
        {"a dialogue opened over it", false, 2, 1, false, false},
        {"the menu moved on to the hub", false, 0, 4, false, false},
        {"a pause opened and closed again", false, 1, 1, true, true},
        {"the pad on the same screen", true, 0, 1, false, true},
        {"the pad, the game paused", true, 1, 1, false, false},
    };
    const Value click = Value(top->Global()[v<"MsClick">]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGamepadMode(c.gamepad);
        top->Global()[v<"GameState">] = 0;
        top->Global()[v<"MenuState">] = 1;
        if (c.gamepad) PadFrame({kCross}, {});
        else Press(1);
        click.Call(v<"Track">);
        top->Global()[v<"GameState">] = c.gameState;
        top->Global()[v<"MenuState">] = c.menuState;
        RunFrames(1);
        if (c.backBeforeRelease) top->Global()[v<"GameState">] = 0;
        if (c.gamepad) PadFrame({}, {kCross});
        else Release(1);
        EXPECT_EQ(Test("ReleasedCross"), c.confirms);
        EXPECT_TRUE(click.Call(v<"ReleasedAnywhere">).AsBool());
        PadFrame({}, {});
    }
}

// A screen that comes in by steps says so (Opening) until it has come in (Opened): no release
// confirms on it meanwhile, nor later one of a press begun meanwhile, mouse or pad; a press begun
// once it is open, or a tap then, confirms; another screen's opening concerns none of this one's.
TEST_F(Click, AScreenStillComingInConfirmsNoReleaseNorOneOfAPressBegunMeanwhile) {
    enum When { kWhileOpening, kOnceOpen };
    struct Case {
        const char* name;
        bool gamepad, tap;
        When press, release;
        int32_t opening;  // the menu state of the screen that is coming in
        bool confirms;
    };
    const Case cases[] = {
        {"pressed and let go while it comes in", false, false, kWhileOpening, kWhileOpening, 1, false},
        {"pressed while it comes in, let go once open", false, false, kWhileOpening, kOnceOpen, 1, false},
        {"the pad pressed while it comes in, let go once open", true, false, kWhileOpening, kOnceOpen, 1, false},
        {"pressed and let go once open", false, false, kOnceOpen, kOnceOpen, 1, true},
        {"the pad pressed and let go once open", true, false, kOnceOpen, kOnceOpen, 1, true},
        {"tapped once open", false, true, kOnceOpen, kOnceOpen, 1, true},
        {"another screen coming in", false, false, kWhileOpening, kWhileOpening, 4, true},
    };
    const Value click = Value(top->Global()[v<"MsClick">]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetGamepadMode(c.gamepad);
        top->Global()[v<"GameState">] = 0;
        top->Global()[v<"MenuState">] = c.opening;
        click.Call(v<"Opening">);
        top->Global()[v<"MenuState">] = 1;
        const auto press = [&] {
            if (c.tap) return;
            if (c.gamepad) PadFrame({kCross}, {});
            else Press(1);
            click.Call(v<"Track">);
        };
        const auto release = [&] {
            if (c.gamepad) {
                PadFrame({}, {kCross});
            } else if (c.tap) {
                ReleaseAloneNextFrame();
                RunFrames(1);
            } else {
                Release(1);
            }
            click.Call(v<"Track">);
        };
        if (c.press == kWhileOpening) press();
        if (c.release == kWhileOpening) release();
        top->Global()[v<"MenuState">] = c.opening;
        click.Call(v<"Opened">);
        top->Global()[v<"MenuState">] = 1;
        if (c.press == kOnceOpen) press();
        if (c.release == kOnceOpen) release();
        EXPECT_EQ(Test("ReleasedCross"), c.confirms);
        PadFrame({}, {});
        RunFrames(1);
        click.Call(v<"Track">);
    }
}

// A tap whose press and release fall in one step (a frame with the release alone, as recordings
// made before the input trickled have it) began where it is let go, whatever screen the press
// before it began on.
TEST_F(Click, ATapWithinOneStepConfirmsOnTheScreenItIsMadeOn) {
    const Value click = Value(top->Global()[v<"MsClick">]);
    top->Global()[v<"GameState">] = 0;
    top->Global()[v<"MenuState">] = 1;
    Press(1);
    click.Call(v<"Track">);
    Release(1);
    click.Call(v<"Track">);
    top->Global()[v<"MenuState">] = 4;
    ReleaseAloneNextFrame();
    RunFrames(1);
    click.Call(v<"Track">);
    EXPECT_TRUE(Test("ReleasedCross"));
}

// The window loses the focus while the button is held (on the screen it was pressed on, or after
// another came up): the hold ends in that step with no confirm, and the release that comes later,
// the pointer back in the window, confirms nothing, arms nothing and ends nothing more. The next
// click is one again.
TEST_F(Click, APressTheLostFocusLetGoOfEndsItsHoldAndItsReleaseConfirmsNothing) {
    const Value click = Value(top->Global()[v<"MsClick">]);
    for (const int32_t screen : {1, 4}) {
        SCOPED_TRACE(screen == 1 ? "the same screen" : "another screen came up");
        top->Global()[v<"GameState">] = 0;
        top->Global()[v<"MenuState">] = 1;
        Press(1);
        click.Call(v<"Track">);
        top->Global()[v<"MenuState">] = screen;
        Window_HandleEvent({WindowEventKind::kFocusLost});
        RunFrames(1);
        click.Call(v<"Track">);
        EXPECT_EQ(All(), "000");
        EXPECT_TRUE(click.Call(v<"ReleasedAnywhere">).AsBool()) << "the hold goes on";
        Window_HandleEvent({WindowEventKind::kFocusGained});
        Release(1);
        click.Call(v<"Track">);
        EXPECT_EQ(All(), "000");
        EXPECT_FALSE(click.Call(v<"PressedOrTappedCross">).AsBool());
        EXPECT_FALSE(click.Call(v<"ReleasedAnywhere">).AsBool());
        Press(1);
        click.Call(v<"Track">);
        Release(1);
        click.Call(v<"Track">);
        EXPECT_TRUE(Test("ReleasedCross"));
    }
}

// A room change between press and release; a press no step noted counts where it is let go.
TEST_F(Click, AReleaseInAnotherRoomDoesNotConfirmAndAnUnnotedPressConfirms) {
    const Value click = Value(top->Global()[v<"MsClick">]);
    Press(1);
    Release(1);
    EXPECT_TRUE(Test("ReleasedCross"));  // never noted
    Press(1);
    click.Call(v<"Track">);
    top->Call(fn<"room_goto">, 2);
    RunFrames(1);
    ASSERT_EQ(Call(script<"ui_test_room">).AsInt32(), 2);
    Release(1);
    EXPECT_FALSE(Test("ReleasedCross"));
    EXPECT_TRUE(click.Call(v<"ReleasedAnywhere">).AsBool());
}

}  // namespace click_test
}  // namespace game_test
