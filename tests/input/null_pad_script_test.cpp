// The null pads' pad script ("-padplayback"): events land at the update their frame names, in
// file order within a frame; a line it cannot read refuses the whole script with the line's
// number and what is wrong, keeping the script loaded before; a script at its costliest shape
// costs its events.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <string>

#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/platform/sanitizers.h"
#include "tests/support/address_space.h"
#include "tests/support/platform_test_support.h"
#include "tests/support/user_locale.h"

namespace null_pad_script_test {
namespace {

std::string Repeat(size_t n, const std::string& line) {
    std::string text;
    text.reserve(n * line.size());
    for (; n > 0; --n) text += line;
    return text;
}

class NullPadScript : public ::testing::Test {
protected:
    void SetUp() override {
        Gamepads_SetBackend(NullGamepads_Backend());
        Gamepads_Start(false);
    }
    void TearDown() override {
        Gamepads_Stop();
        Gamepads_SetBackend(nullptr);
    }
};

TEST_F(NullPadScript, EventsLandOnTheirFramesInFileOrder) {
    std::string error;
    ASSERT_TRUE(NullGamepads_LoadScript("# a press held for two frames\n"
                                        "2 button 0 12 1\n"
                                        "0 connect 0\n"
                                        "\n"
                                        "4 button 0 12 0\n"
                                        "4 axis 0 0 -0.5\n"
                                        "4 axis 0 0 0.75\n",
                                        &error))
        << error;
    struct Frame {
        bool connected, down, pressed;
        float axis;
    };
    const Frame frames[] = {{true, false, false, 0}, {true, false, false, 0}, {true, true, true, 0},
                            {true, true, false, 0},  {true, false, false, 0.75f}};
    for (size_t f = 0; f < std::size(frames); ++f) {
        SCOPED_TRACE(f);
        Gamepads_Update();
        GamepadDevice* pad = Gamepad_Get(0);
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->connected, frames[f].connected);
        EXPECT_EQ(pad->ButtonDown(12), frames[f].down);
        EXPECT_EQ(pad->ButtonPressed(12), frames[f].pressed);
        EXPECT_FLOAT_EQ(pad->GetAxisValue(0), frames[f].axis);
    }
}

// A pad's connection is the one a frame's events leave it in, as a device looked at once a frame
// shows it: the game is told of a change at most once a frame (each telling makes it print), and
// the first pad connected and lost more often within one frame is said in one line.
TEST_F(NullPadScript, AFramesConnectionsAreTheOneTheFrameEndsIn) {
    static std::vector<std::string> told;
    told.clear();
    const auto saved = g_GamepadServices.connectionEvent;
    g_GamepadServices.connectionEvent = [](bool found, int32_t slot) { told.push_back((found ? "found " : "lost ") + std::to_string(slot)); };
    const struct {
        const char* what;
        std::string script;
        std::vector<std::string> told;  // frame by frame, "|" after each
        std::vector<bool> connected;    // pad 0 after each frame
        const char* said;
    } cases[] = {
        {"one change a frame", "0 connect 0\n1 disconnect 0\n2 connect 0\n", {"found 0", "|", "lost 0", "|", "found 0", "|"},
         {true, false, true}, ""},
        {"connected and lost again and again in one frame", Repeat(600, "0 connect 0\n0 disconnect 0\n") + "0 connect 1\n",
         {"|", "found 1", "|"}, {false, false},
         "scripted pad events: pad 0 changed its connection 1024 times in one frame: the game is told only of the state "
         "a frame ends in\n"},
        {"lost and found again in one frame", "0 connect 0\n1 disconnect 0\n1 connect 0\n1 disconnect 0\n",
         {"found 0", "|", "lost 0", "|"}, {true, false},
         "scripted pad events: pad 0 changed its connection 3 times in one frame: the game is told only of the state a "
         "frame ends in\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Gamepads_Stop();
        Gamepads_Start(false);
        std::string error;
        ASSERT_TRUE(NullGamepads_LoadScript(c.script, &error)) << error;
        told.clear();
        const platform_test::ConsoleCapture console;
        for (const bool connected : c.connected) {
            Gamepads_Update();
            told.push_back("|");
            ASSERT_NE(Gamepad_Get(0), nullptr);
            EXPECT_EQ(Gamepad_Get(0)->connected, connected);
        }
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(console.Text(), c.said);
    }
    g_GamepadServices.connectionEvent = saved;
}

// A script loaded after a library set the user's locale for the whole process (a game_restart
// after the desktop's file chooser) reads its values with the decimal point.
TEST_F(NullPadScript, ValuesKeepTheirDecimalPointInTheUsersLocale) {
    const test_support::UserLocale german;
    ASSERT_TRUE(german.Taken());
    std::string error;
    ASSERT_TRUE(NullGamepads_LoadScript("0 connect 0\n0 axis 0 0 -0.5\n", &error)) << error;
    Gamepads_Update();
    ASSERT_NE(Gamepad_Get(0), nullptr);
    EXPECT_FLOAT_EQ(Gamepad_Get(0)->GetAxisValue(0), -0.5f);
}

TEST_F(NullPadScript, AnUnreadableLineRefusesTheScript) {
    std::string error;
    ASSERT_TRUE(NullGamepads_LoadScript("0 connect 1\n", &error));
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"x connect 0", "line 1: the frame"},
        {"-1 connect 0", "line 1: the frame"},
        {"0 connect 0\n1 press 0 1 1", "line 2: the event"},
        {"0 button 0 12", "line 1: button and axis"},
        {"0 button 0 300 1", "line 1: button and axis"},
        {"0 axis 0 1 2.5", "line 1: the value"},
        {"0 axis 0 1 nan", "line 1: the value"},
        {"0 connect 99", "line 1: no pad slot"},
        {"0 connect 0 extra", "line 1: connect and disconnect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        error.clear();
        EXPECT_FALSE(NullGamepads_LoadScript(c.text, &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    // The script loaded first still plays.
    Gamepads_Update();
    ASSERT_NE(Gamepad_Get(1), nullptr);
    EXPECT_TRUE(Gamepad_Get(1)->connected);
}


// Scripts of 16 MiB at the shapes that cost the most per byte (the shortest line, the shortest
// event, one line of millions of words), read in a fresh copy of this program under a limit on the
// address space past the text: a script costs its events, some three times its bytes, and one
// whose events the memory cannot hold is refused with that said, the script loaded before kept.
TEST_F(NullPadScript, AScriptAtItsCostliestShapeCostsItsEventsOrIsRefused) {
#if RUNNER_SANITIZED()
    GTEST_SKIP() << "by design: the checkers' shadow memory leaves no address-space limit to set";
#else
    struct Case {
        const char* what;
        std::string text;
        size_t room;        // what the address space may grow by past the text
        const char* error;  // null: loaded
    } cases[] = {
        {"lines of a frame alone", Repeat(8 << 20, "0\n"), size_t(8) << 20, "pad script line 1: no pad slot from 0 to 63"},
        {"the shortest event", Repeat((16 << 20) / 12, "0 connect 0\n"), size_t(64) << 20, nullptr},
        {"the shortest event with too little room", Repeat((16 << 20) / 12, "0 connect 0\n"), size_t(16) << 20,
         "pad script of 16777212 bytes: its events take more than the memory can hold now"},
        {"one line of eight million words", "0" + Repeat(8 << 20, " a"), size_t(8) << 20,
         "pad script line 1: no pad slot from 0 to 63"},
    };
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(
            {
                std::string error;
                if (!NullGamepads_LoadScript("0 connect 1\n", &error)) std::_Exit(3);
                test_support::LimitAddressSpace(c.room);
                const bool loaded = NullGamepads_LoadScript(c.text, &error);
                const bool told = c.error ? !loaded && error == c.error : loaded;
                // What was loaded last plays: the flood's pad 0, else the script before it.
                Gamepads_Update();
                const bool kept = Gamepad_Get(loaded ? 0 : 1) && Gamepad_Get(loaded ? 0 : 1)->connected;
                std::_Exit(told && kept ? 0 : told ? 2 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
#endif
}

}  // namespace
}  // namespace null_pad_script_test
