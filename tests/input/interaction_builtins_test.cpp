// The interaction family called by name, as compiled code calls it: its registration order,
// its errors, and what the dialogs and synthetic keys do to the input state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/input/input_state.h"
#include "runner/input/interaction_builtins.h"
#include "runner/input/platform_stubs.h"
#include "runner/input/virtual_keys.h"
#include "runner/script/code/builtin_kit.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/ref_string.h"
#include "tests/script/script_runtime_fixture.h"
#include "tests/support/builtin_call.h"
#include "tests/support/user_locale.h"

namespace interaction_builtins_test {
namespace {

using script_test::ConsoleText;
using script_test::ScriptRuntimeFixture;

// The header version the fake service reports. The service lambdas capture nothing, so whatever
// they read or write needs static storage, which is why this sits at namespace scope.
int32_t g_major = 2;
// The texts the fake drawText received, in drawing order, each kept as "x,y text" with the
// coordinates cut to whole numbers.
std::vector<std::string>& Drawn() {
    static std::vector<std::string> drawn;
    return drawn;
}

class InteractionBuiltinsTest : public ScriptRuntimeFixture, protected BuiltinCaller {
protected:
    // The base fixture goes first, and the fakes are in place before registration, because the
    // reported header version decides whether the keyboard_virtual rows are added.
    void SetUp() override {
        ScriptRuntimeFixture::SetUp();
        g_major = 2;
        Drawn().clear();
        // Starts from empty services so that no fake set by an earlier test stays behind. A test
        // that needs an answer from a dialog sets that one service itself.
        g_InteractionServices = InteractionServices{};
        g_InteractionServices.headerMajorVersion = [] { return g_major; };
        // Only place 1 has a name. The values fall with the place, 99 for place 1 down to 90 for
        // place 10, so a drawn row shows which place it came from.
        g_InteractionServices.highscoreName = [](int32_t place) { return place == 1 ? "Ann" : "-"; };
        g_InteractionServices.highscoreValue = [](int32_t place) { return 100 - place; };
        g_InteractionServices.drawText = [](float x, float y, const char* text) {
            Drawn().push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) + " " + text);
        };
        // Each character is 8 wide, which makes right-aligned positions easy to work out by hand.
        g_InteractionServices.textWidth = [](const char* text) { return float(std::strlen(text) * 8); };
        IO_Init();
        Interaction_RegisterFunctions();
    }
    // Undoes SetUp in reverse, with the base fixture last.
    void TearDown() override {
        Release();
        IO_Shutdown();
        g_InteractionServices = InteractionServices{};
        ScriptRuntimeFixture::TearDown();
    }
};

TEST_F(InteractionBuiltinsTest, RegistersInItsFixedOrderWithTheVirtualKeyboardOnlyAboveVersionOne) {
    const char* expected[] = {"show_message", "show_question", "show_message_async", "show_question_async",
        "show_error", "show_info", "load_info", "highscore_clear", "highscore_add", "highscore_value",
        "highscore_name", "draw_highscore", "get_integer", "get_integer_async", "get_string",
        "get_string_async", "get_login_async", "get_open_filename", "get_save_filename",
        "get_open_filename_ext", "get_save_filename_ext", "keyboard_get_numlock", "keyboard_set_numlock",
        "keyboard_key_press", "keyboard_key_release", "keyboard_set_map", "keyboard_get_map",
        "keyboard_unset_map", "keyboard_check", "keyboard_check_pressed", "keyboard_check_released",
        "keyboard_check_direct", "mouse_check_button", "mouse_check_button_pressed",
        "mouse_check_button_released", "mouse_wheel_up", "mouse_wheel_down", "keyboard_virtual_show",
        "keyboard_virtual_hide", "keyboard_virtual_status", "keyboard_virtual_height", "keyboard_clear",
        "mouse_clear", "io_clear", "device_mouse_dbclick_enable", "browser_input_capture"};
    // An assertion that ends the test, because with more functions than names the loop below would
    // read past the end of the array.
    ASSERT_EQ(Function_Count(), int32_t(std::size(expected)));
    for (int32_t i = 0; i < Function_Count(); ++i) EXPECT_STREQ(Function_Entry(i)->name, expected[i]) << i;

    // Within this scope the rows SetUp registered must not be found, otherwise
    // keyboard_virtual_show would still turn up after the second registration.
    FunctionTableScope older;
    g_major = 1;
    Interaction_RegisterFunctions();
    int32_t index;
    EXPECT_FALSE(Function_Find("keyboard_virtual_show", &index));
    // This is the last row of the order, so finding it shows that registration carried on past the
    // rows it left out.
    EXPECT_TRUE(Function_Find("browser_input_capture", &index));
}

TEST_F(InteractionBuiltinsTest, HighscoreNameOutsideTheTenPlacesIsAnError) {
    EXPECT_EQ(RValue_StringText(Call("highscore_name", {Num(1)})), std::string("Ann"));
    // 0 and 11 lie just beyond either end of the range, and -3 covers a negative place.
    for (double place : {0.0, 11.0, -3.0}) {
        const std::string message = Error("highscore_name", {Num(place)});
        EXPECT_NE(message.find("outside 1 to 10"), std::string::npos) << place << ": " << message;
    }
}

// The text holds printf directives on purpose: used as a format string it would come out altered,
// or read arguments that do not match.
TEST_F(InteractionBuiltinsTest, ShowErrorReportsItsTextUnchanged) {
    const std::string message = Error("show_error", {Str("bad %d %s"), Num(1)});
    EXPECT_NE(message.find("bad %d %s"), std::string::npos) << message;
}

TEST_F(InteractionBuiltinsTest, DrawHighscoreRowsFollowTheHeight) {
    // The height of 105 is shared by ten rows in whole units: 105 / 10 gives 10, not 10.5. The
    // last row therefore starts at 9 x 10 = 90, where a fractional step would put it at 94.
    Call("draw_highscore", {Num(0), Num(0), Num(200), Num(105)});
    // Two texts per place, the name and then the value, so place n is at indexes 2n - 2 and 2n -
    // 1.
    ASSERT_EQ(Drawn().size(), 20u);
    EXPECT_EQ(Drawn()[0], "0,0 Ann");
    EXPECT_EQ(Drawn()[1], "184,0 99");  // right-aligned: 200 - 2 digits x 8
    EXPECT_EQ(Drawn()[2], "0,10 -");
    EXPECT_EQ(Drawn()[19], "184,90 90");
}

TEST_F(InteractionBuiltinsTest, SyntheticKeysReachOnlyThisRunnersStateAtTheNextPublish) {
    // 65 + 256 is 321, whose low 8 bits are 65 again, so key 65 is the one pressed.
    Call("keyboard_key_press", {Num(65 + 256)});  // the low 8 bits
    // The press is still waiting here; IO_Update publishes it.
    EXPECT_EQ(Call("keyboard_check", {Num(65)}).AsReal(), 0);
    IO_Update();
    EXPECT_EQ(Call("keyboard_check", {Num(65)}).AsReal(), 1);
    // Key 1 matches any key, and key 0, checked further down, is true while no key is held.
    EXPECT_EQ(Call("keyboard_check_pressed", {Num(1)}).AsReal(), 1);
    Call("keyboard_key_release", {Num(65)});
    IO_Update();
    EXPECT_EQ(Call("keyboard_check_released", {Num(65)}).AsReal(), 1);
    EXPECT_EQ(Call("keyboard_check", {Num(0)}).AsReal(), 1);

    // The starting state is read rather than assumed, so the test holds whether the lock begins on
    // or off.
    const double before = Call("keyboard_get_numlock", {}).AsReal();
    Call("keyboard_set_numlock", {Num(before == 0 ? 1 : 0)});
    // The lock reads back changed at once, while the key press that goes with it, code 144, is
    // checked after the next IO_Update.
    EXPECT_NE(Call("keyboard_get_numlock", {}).AsReal(), before);
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed(144));
}

TEST_F(InteractionBuiltinsTest, DialogsClearHeldKeysAndCancelledInputGivesTheNeutralResult) {
    // Static so that the captureless lambda can set it, and reset on the next line in case the
    // test runs more than once in a process.
    static bool drained = false;
    drained = false;
    g_InputServices.drainMessages = [] { drained = true; };
    Input_HandleKeyDown('W', false);
    IO_Update();
    // No getString service is set yet, which counts as a cancel: the result is an empty string,
    // not the initial "x". For get_integer the cancelled result is undefined, not the initial 3.
    const RValue text = Call("get_string", {Str("Name?"), Str("x")});
    EXPECT_EQ(RValue_StringText(text), std::string(""));
    // W was held before the dialog opened, and no key-up was sent; the dialog itself cleared it.
    EXPECT_FALSE(IO_KeyDown('W'));
    EXPECT_EQ(Call("get_integer", {Str("N?"), Num(3)}).kind, VALUE_UNDEFINED);

    // The fake joins the caption and initial text it was given into its answer, so the result
    // shows what reached the service. The number 7 arrives as the text "7".
    g_InteractionServices.getString = [](const char* caption, const char*, const char* initial, std::string* out) {
        *out = std::string(caption) + "|" + initial + "|42abc";
        return true;
    };
    EXPECT_EQ(RValue_StringText(Call("get_string", {Str("?"), Num(7)})), std::string("Made with Zorvane|7|42abc"));
    g_InteractionServices.getString = [](const char*, const char*, const char*, std::string* out) {
        *out = "42abc";
        return true;
    };
    // Reading stops at the first character that cannot belong to the number, so "42abc" gives 42.
    EXPECT_EQ(Call("get_integer", {Str("?"), Num(7)}).AsReal(), 42);

    // The dialogs cleared the keys, so W has to be pressed and published again before io_clear has
    // something to clear.
    Input_HandleKeyDown('W', false);
    IO_Update();
    Call("io_clear", {});
    EXPECT_TRUE(drained);
    EXPECT_FALSE(IO_KeyDown('W'));
}

// The number typed is read with its decimal point though a library set the user's locale for the
// whole process (the desktop's file chooser does).
TEST_F(InteractionBuiltinsTest, ANumberTypedKeepsItsDecimalPointInTheUsersLocale) {
    g_InteractionServices.getString = [](const char*, const char*, const char*, std::string* out) {
        *out = "2.5";
        return true;
    };
    // German writes the decimal point as a comma, so a parser that follows the locale would stop
    // at the "." and return 2.
    const test_support::UserLocale german;
    // Without the locale in force the check below would pass and prove nothing, so the test stops
    // here instead.
    ASSERT_TRUE(german.Taken());
    EXPECT_EQ(Call("get_integer", {Str("?"), Num(7)}).AsReal(), 2.5);
}

TEST_F(InteractionBuiltinsTest, ChosenFilesAreAllowedToTheirArea) {
    static std::string allowed;
    allowed.clear();
    g_InteractionServices.openFileName = [](const char*, const char*, const char*, const char*, std::string* out) {
        *out = "/home/u/level.txt";
        return true;
    };
    // Records the path together with the kind of access asked for, so that a file opened for
    // reading cannot pass as one allowed for saving.
    g_InteractionServices.allowPath = [](const char* path, bool save) { allowed = std::string(save ? "save " : "read ") + path; };
    EXPECT_EQ(RValue_StringText(Call("get_open_filename", {Str("*.txt"), Str("")})), std::string("/home/u/level.txt"));
    EXPECT_EQ(allowed, "read /home/u/level.txt");
    // Emptied so that the last check proves the cancelled save dialog, which has no service here,
    // allowed no path.
    allowed.clear();
    EXPECT_EQ(RValue_StringText(Call("get_save_filename", {Str("*.txt"), Str("")})), std::string(""));
    EXPECT_EQ(allowed, "");
}

TEST_F(InteractionBuiltinsTest, MouseAndDeviceQueries) {
    // The system family registers these in its own order.
    const BuiltinFunctionEntry deviceRows[] = {
        {"device_mouse_check_button", F_DeviceMouseCheckButton, 2},
        {"device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2},
    };
    // Adds the two rows to the table SetUp filled, so that they can be called by name like the
    // others.
    Builtins_Register(deviceRows);
    Input_HandleMouseDown(3, 0, 0);
    Input_HandleWheelDown();
    IO_Update();
    // Button 3 is down and the wheel has moved down. Button -1 matches any button and 0 means
    // none, so 0 answers 0 while one is held. Device 12 answers 0 rather than raising an error.
    struct Case {
        const char* name;
        std::vector<RValue> args;
        double want;
    } cases[] = {
        {"mouse_check_button", {Num(3)}, 1},
        {"mouse_check_button", {Num(-1)}, 1},
        {"mouse_check_button", {Num(0)}, 0},
        {"mouse_check_button_pressed", {Num(3)}, 1},
        {"mouse_wheel_down", {}, 1},
        {"mouse_wheel_up", {}, 0},
        {"device_mouse_check_button", {Num(0), Num(3)}, 1},
        {"device_mouse_check_button", {Num(12), Num(1)}, 0},
        {"device_mouse_check_button_released", {Num(0), Num(3)}, 0},
    };
    for (Case& c : cases) EXPECT_EQ(Call(c.name, c.args).AsReal(), c.want) << c.name;
    // Here -1 clears every button, and button 3 reads as up without another IO_Update.
    Call("mouse_clear", {Num(-1)});
    EXPECT_EQ(Call("mouse_check_button", {Num(3)}).AsReal(), 0);
    Call("show_info", {});
    EXPECT_NE(ConsoleText().find("show_info(str) not supported\n"), std::string::npos);
}

TEST_F(InteractionBuiltinsTest, KeyMapBuiltins) {
    Call("keyboard_set_map", {Num(65), Num(66)});
    EXPECT_EQ(Call("keyboard_get_map", {Num(65)}).AsReal(), 66);
    // Key 65 goes down, but the map turns it into 66, and that is the key the check sees.
    Input_HandleKeyDown(65, false);
    IO_Update();
    EXPECT_EQ(Call("keyboard_check", {Num(66)}).AsReal(), 1);
    // Takes no key and drops the mapping, after which 65 maps to itself again.
    Call("keyboard_unset_map", {});
    EXPECT_EQ(Call("keyboard_get_map", {Num(65)}).AsReal(), 65);
}

TEST_F(InteractionBuiltinsTest, StoreApplicationBuiltinsAnswerZeroAndSayTheFeatureIsMissing) {
    // One call registers both the win8_ and the uwp_ names; each group has its own message.
    Win8_RegisterBuiltins();
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"win8_device_touchscreen_available", {}, "Windows8 functionality not supported\n"},
        {"win8_appbar_add_element", {Num(1), Str("x"), Num(3)}, "Windows8 functionality not supported\n"},
        {"uwp_device_touchscreen_available", {}, "Windows UWP functionality not supported\n"},
        {"uwp_appbar_add_element", {Num(9)}, "Windows UWP functionality not supported\n"},
    };
    for (Case& c : cases) {
        // The message is compared whole, so text left by the previous case would make the next one
        // fail.
        ConsoleText().clear();
        EXPECT_EQ(Call(c.name, c.args).AsReal(), 0) << c.name;
        EXPECT_EQ(ConsoleText(), c.message) << c.name;
    }
}

}  // namespace
}  // namespace interaction_builtins_test
