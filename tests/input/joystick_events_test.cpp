// The legacy joystick events from the first two connected pads.
#include <gtest/gtest.h>

#include <vector>

#include "runner/input/gamepad_device.h"
#include "runner/input/joystick_events.h"

namespace joystick_events_test {
namespace {

std::vector<int32_t>& Fired() {
    static std::vector<int32_t> fired;
    return fired;
}

class JoystickEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Fired().clear();
        Joystick_Reset();
        g_JoystickEventServices.interested = [] { return true; };
        g_JoystickEventServices.event = [](int32_t subtype) { Fired().push_back(subtype); };
        Gamepad_SetCount(12);
        Gamepad_SetSlot(1, &standard);
        Gamepad_SetSlot(5, &pool);
    }
    void TearDown() override {
        Gamepad_SetCount(0);
        g_JoystickEventServices = JoystickEventServices{};
        Joystick_Reset();
    }
    GamepadDevice standard{16, 4};
    GamepadDevice pool{20, 4};
};

TEST_F(JoystickEventsTest, DirectionsAndButtonsOfTheFirstTwoPads) {
    standard.SetConnected(true);
    pool.SetConnected(true);
    const float centred[4] = {0, 0, 0, 0};
    standard.Update(nullptr, centred);
    Run_JoystickEvents();
    EXPECT_TRUE(Fired().empty());  // centred: no direction

    float left[4] = {-0.6f, 0.9f, 0, 0};  // stick left and up
    float buttons[16] = {};
    buttons[12] = 1;  // A: joystick button 1
    standard.Update(buttons, left);
    float poolAxes[4] = {0.9f, 0.9f, 0, 0};  // right and down (raw, down positive)
    float poolButtons[20] = {};
    poolButtons[7] = 1;  // button 8
    pool.Update(poolButtons, poolAxes);
    Fired().clear();
    Run_JoystickEvents();
    EXPECT_EQ(Fired(), (std::vector<int32_t>{16, 18, 21, 32, 34, 43}));
}

TEST_F(JoystickEventsTest, NothingWhenDisabledUninterestedOrUntilAProbeFindsThePads) {
    pool.SetConnected(true);
    float axes[4] = {-1, 0, 0, 0};
    pool.Update(nullptr, axes);
    Run_JoystickEvents(true);
    EXPECT_TRUE(Fired().empty());
    Run_JoystickEvents();
    EXPECT_EQ(Fired(), (std::vector<int32_t>{16}));
    // A pad connected later moves the numbering; the second joystick waits for a probe.
    standard.SetConnected(true);
    Fired().clear();
    Run_JoystickEvents();
    EXPECT_EQ(Fired(), (std::vector<int32_t>{}));  // joystick 1 is now the centred standard pad
    Joystick_Probe();
    Run_JoystickEvents();
    EXPECT_EQ(Fired(), (std::vector<int32_t>{31}));  // and joystick 2 the pool pad, held left
    Joystick_Reset();
    g_JoystickEventServices.interested = [] { return false; };
    Fired().clear();
    Run_JoystickEvents();
    EXPECT_TRUE(Fired().empty());
}

}  // namespace
}  // namespace joystick_events_test
