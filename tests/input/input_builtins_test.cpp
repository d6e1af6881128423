// The gesture and gamepad families called by name, as compiled code calls them: the gesture
// settings in their units, and pads read through their slots with the neutral answers of a slot
// that holds none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/input/gamepad_builtins.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/input/gestures.h"
#include "runner/script/registry/function_registry.h"
#include "tests/script/script_runtime_fixture.h"
#include "tests/support/builtin_call.h"

namespace input_builtins_test {
namespace {

using script_test::ConsoleText;
using script_test::ScriptRuntimeFixture;

// Registers the gesture and gamepad functions and calls them by name, then compares their answers
// with the native state behind them: g_GestureSettings for gestures, a pad owned by the fixture
// for gamepads. Each fixture brings up the script runtime first, then its own state, then
// registers the functions; TearDown ends with the runtime. Both families work on process-wide
// state, so each fixture restores or resets it for the next test.
class GestureBuiltinsTest : public ScriptRuntimeFixture, protected BuiltinCaller {
protected:
    void SetUp() override {
        ScriptRuntimeFixture::SetUp();
        saved_ = g_GestureSettings;
        Gesture_RegisterBuiltins();
    }
    void TearDown() override {
        Release();
        g_GestureSettings = saved_;
        ScriptRuntimeFixture::TearDown();
    }
    // As a member it exists before SetUp registers anything and outlives TearDown.
    FunctionTableScope table_;
    GestureSettings saved_;
};

TEST_F(GestureBuiltinsTest, TimesAreGivenInSecondsAndKeptInWholeMicroseconds) {
    struct Case {
        const char* set;
        const char* get;
        double seconds;
        // A pointer to member lets one loop check a different field in each case.
        int64_t GestureSettings::*field;
        int64_t kept;
    } cases[] = {
        {"gesture_drag_time", "gesture_get_drag_time", 0.25, &GestureSettings::dragTime, 250000},
        {"gesture_double_tap_time", "gesture_get_double_tap_time", 0.5, &GestureSettings::doubleTapTime, 500000},
        {"gesture_rotate_time", "gesture_get_rotate_time", 1.0000004, &GestureSettings::rotateTime, 1000000},
    };
    for (const Case& c : cases) {
        Call(c.set, {Num(c.seconds)});
        EXPECT_EQ(g_GestureSettings.*c.field, c.kept) << c.set;
        // The getter is held to the kept value, not to the seconds passed in: 1.0000004 s is
        // 1000000.4 microseconds, kept as 1000000, and reads back as exactly 1.0.
        EXPECT_EQ(Number(c.get, {}), double(c.kept) / 1000000.0) << c.get;
    }
}

TEST_F(GestureBuiltinsTest, DistancesAndAnglesAreKeptAsFloats) {
    struct Case {
        const char* set;
        const char* get;
        float GestureSettings::*field;
    } cases[] = {
        {"gesture_drag_distance", "gesture_get_drag_distance", &GestureSettings::dragDistance},
        {"gesture_flick_speed", "gesture_get_flick_speed", &GestureSettings::flickSpeed},
        {"gesture_double_tap_distance", "gesture_get_double_tap_distance", &GestureSettings::doubleTapDistance},
        {"gesture_pinch_distance", "gesture_get_pinch_distance", &GestureSettings::pinchDistance},
        {"gesture_pinch_angle_towards", "gesture_get_pinch_angle_towards", &GestureSettings::pinchAngleTowards},
        {"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", &GestureSettings::pinchAngleAway},
        {"gesture_rotate_angle", "gesture_get_rotate_angle", &GestureSettings::rotateAngle},
    };
    // The cases get 1.3, 2.3 and so on up to 7.3. No two are equal, so a setter or getter wired to
    // another setting's field shows up.
    double value = 0.3;
    for (const Case& c : cases) {
        value += 1.0;
        Call(c.set, {Num(value)});
        EXPECT_EQ(g_GestureSettings.*c.field, float(value)) << c.set;
        // None of these values fits a float exactly, so the getter gives back the narrowed number:
        // 1.3 returns as about 1.29999995, and a comparison with 1.3 itself would fail.
        EXPECT_EQ(Number(c.get, {}), double(float(value))) << c.get;
    }
    Call("gesture_tap_count", {Num(0)});
    EXPECT_FALSE(g_GestureSettings.tapCount);
    EXPECT_EQ(Number("gesture_get_tap_count", {}), 0);
}

class GamepadBuiltinsTest : public ScriptRuntimeFixture, protected BuiltinCaller {
protected:
    void SetUp() override {
        ScriptRuntimeFixture::SetUp();
        // Four slots with a pad only in slot 0 give the tests three kinds of index: 0 holds a pad,
        // 1 is in range but empty, 99 is out of range.
        Gamepad_SetCount(4);
        Gamepad_SetSlot(0, &pad_);
        pad_.SetConnected(true);
        pad_.description = "Test Pad";
        Gamepad_RegisterBuiltins();
    }
    void TearDown() override {
        Release();
        // Slot 0 was given the address of pad_, so the slots are dropped here, while that member
        // still exists.
        Gamepad_SetCount(0);
        Gamepad_ClearMappings();
        g_GamepadBuiltinServices = GamepadBuiltinServices{};
        ScriptRuntimeFixture::TearDown();
    }
    FunctionTableScope table_;
    GamepadDevice pad_{16, 4};
};

TEST_F(GamepadBuiltinsTest, APadAnswersThroughItsSlotAndOtherSlotsAnswerNeutrally) {
    struct Case {
        const char* name;
        double slot;
        double want;
    } numbers[] = {
        {"gamepad_is_connected", 0, 1},        {"gamepad_is_connected", 1, 0},  {"gamepad_is_connected", 99, 0},
        {"gamepad_button_count", 0, 16},       {"gamepad_button_count", 1, 0},  {"gamepad_axis_count", 0, 4},
        {"gamepad_get_button_threshold", 0, 0.5}, {"gamepad_get_button_threshold", 99, 0},
    };
    for (const Case& c : numbers) EXPECT_EQ(Number(c.name, {Num(c.slot)}), c.want) << c.name << " " << c.slot;
    // This counts slots, not connected pads: it is 4 although one pad is present.
    EXPECT_EQ(Number("gamepad_get_device_count", {}), 4);
    EXPECT_EQ(Text("gamepad_get_description", {Num(0)}), "Test Pad");
    EXPECT_EQ(Text("gamepad_get_description", {Num(99)}), "");
    // For a bad index the mapping and the guid answer with a message as their text, where the
    // description answers with an empty string.
    EXPECT_EQ(Text("gamepad_get_mapping", {Num(99)}), "device index out of range");
    EXPECT_EQ(Text("gamepad_get_guid", {Num(99)}), "device index out of range");
}

TEST_F(GamepadBuiltinsTest, ThresholdsOutsideZeroToOneAreErrorsAndLeaveThePadAsItWas) {
    Call("gamepad_set_axis_deadzone", {Num(0), Num(0.25)});
    EXPECT_EQ(Number("gamepad_get_axis_deadzone", {Num(0)}), 0.25);
    EXPECT_EQ(Error("gamepad_set_axis_deadzone", {Num(0), Num(1.5)}), "Axis dead zone is outside the accepted range");
    EXPECT_EQ(Error("gamepad_set_button_threshold", {Num(0), Num(-0.5)}),
              "Button threshold is outside the accepted range");
    // The refused 1.5 must not replace the 0.25 set before it. Both 0.25 and 0.5 are exact as
    // floats, so plain equality is enough.
    EXPECT_EQ(pad_.deadZone, 0.25f);
    EXPECT_EQ(pad_.threshold, 0.5f);
}

TEST_F(GamepadBuiltinsTest, AMissingStandardInterfaceIsReportedOncePerRegistration) {
    ConsoleText().clear();
    EXPECT_EQ(Number("gamepad_is_supported", {}), 0);
    // Together with the support query above this makes three calls, which may print the message
    // only once between them.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Number("gamepad_button_check", {Num(0), Num(0)}), 0);
    const std::string once = "!!!!! xinput1_3.dll not found. Gamepad support disabled";
    EXPECT_EQ(ConsoleText(), once);
    Gamepad_RegisterBuiltins();
    // A different function prints the second message, so the once-only notice belongs to the
    // family and not to one function, and registering again re-arms it.
    Call("gamepad_axis_value", {Num(0), Num(0)});
    EXPECT_EQ(ConsoleText(), once + once);
}

}  // namespace
}  // namespace input_builtins_test
