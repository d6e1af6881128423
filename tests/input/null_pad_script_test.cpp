// The null pads' pad script ("-padplayback"): events land at the update their frame names, in
// file order within a frame; a line it cannot read refuses the whole script with the line's
// number and what is wrong, keeping the script loaded before.
#include <gtest/gtest.h>

#include <string>

#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/null/null_gamepads.h"

namespace null_pad_script_test {
namespace {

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

}  // namespace
}  // namespace null_pad_script_test
