// The SDL pads with virtual joysticks and no display: a game controller takes a standard slot
// and reads in the standard layout, any other joystick a pool pad; unplugging posts the lost
// event and frees the pad. The null pads follow their scripted queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "runner/input/gamepad_backend.h"
#include "runner/input/gamepad_device.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/input/sdl/sdl_gamepads.h"
#include "runner/script/error/console.h"

namespace sdl_gamepads_test {
namespace {

// Drives the pad backends through Gamepads_Start and Gamepads_Update and reads the outcome from
// the GamepadDevice in each slot. The fixture's connection hook appends to the static list
// returned here, which SetUp empties, so a test can compare the order of found and lost events.
// Input set on a virtual joystick or posted to the null pads shows on the device after the next
// Gamepads_Update, hence the alternation of setting, updating and checking. The mapping test
// instead hands raw arrays straight to GamepadPool_Apply.
std::vector<std::pair<bool, int32_t>>& Events() {
    static std::vector<std::pair<bool, int32_t>> events;
    return events;
}

class PadBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Events().clear();
        // The lambda captures nothing, so it reaches the log through the static behind Events().
        g_GamepadServices.connectionEvent = [](bool on, int32_t slot) { Events().push_back({on, slot}); };
        Console_SetLogHook([](const char*) {});
    }
    void TearDown() override {
        // Stopping comes first, while the backend that was started is still the selected one.
        // Mappings and hooks are global, so they are reset here to keep them out of the next test.
        Gamepads_Stop();
        Gamepads_SetBackend(nullptr);
        Gamepad_ClearMappings();
        g_GamepadServices = GamepadServices{};
        Console_SetLogHook(nullptr);
    }
};

TEST_F(PadBackendTest, SdlControllerTakesAStandardSlotAndReadsInTheStandardLayout) {
    // SDL reads the driver name when it initialises video, so this has to precede Gamepads_Start;
    // the final 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Gamepads_SetBackend(SDLGamepads_Backend());
    Gamepads_Start(true);
    ASSERT_TRUE(SDLGamepads_Backend()->standardLoaded());
    EXPECT_EQ(Gamepad_Count(), 12);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    Gamepads_Update();
    GamepadDevice* pad = Gamepad_Get(0);
    ASSERT_TRUE(pad->connected);
    EXPECT_EQ(pad->GetButtonCount(), 16);
    EXPECT_EQ(Events(), (std::vector<std::pair<bool, int32_t>>{{true, 0}}));

    // A device index is not an instance ID, so it is converted first. SDL finds a joystick by
    // instance ID only once it is open, which is why this lookup follows the update that connected
    // the pad.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    Gamepads_Update();
    EXPECT_TRUE(pad->ButtonPressed(Gamepad_MapButtonConstant(0, 0x8001)));
    EXPECT_TRUE(pad->ButtonDown(12));
    // SDL reports up as negative, while index 1 reads it as positive: -32768 becomes about 1.0.
    // The index from Gamepad_MapAxisConstant gives the same push as -1.0, so the two must not be
    // interchanged.
    EXPECT_NEAR(pad->GetAxisValue(1), 1.0f, 1e-4);
    EXPECT_NEAR(pad->GetAxisValue(Gamepad_MapAxisConstant(0, 0x8012)), -1.0f, 1e-4);
    // The trigger is an axis in SDL but a button value here: 32767 reads as 1.0 on button 11.
    EXPECT_NEAR(pad->GetButtonValue(11), 1.0f, 1e-4);
    // Nothing changed since the last update, so the press edge is gone although the button is
    // still held.
    Gamepads_Update();
    EXPECT_FALSE(pad->ButtonPressed(12));

    SDL_JoystickDetachVirtual(device);
    // The loss is noticed by the update, not by the detach itself; the device pointer stays usable
    // and merely reads as disconnected.
    Gamepads_Update();
    EXPECT_FALSE(pad->connected);
    EXPECT_EQ(Events().back(), std::make_pair(false, 0));
}

TEST_F(PadBackendTest, SdlJoystickTakesAPoolPadAndItsMappingOrRawLayout) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Gamepads_SetBackend(SDLGamepads_Backend());
    Gamepads_Start(true);
    // Two axes, three buttons and one hat, with a type that is not a game controller, so the
    // joystick goes to slot 4 instead of slot 0.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 3, 1);
    ASSERT_GE(device, 0) << SDL_GetError();
    Gamepads_Update();
    GamepadDevice* pad = Gamepad_Get(4);
    ASSERT_TRUE(pad->connected);
    EXPECT_FALSE(pad->GetGUID().empty());
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    SDL_JoystickSetVirtualButton(joystick, 2, 1);
    SDL_JoystickSetVirtualAxis(joystick, 0, -32767);
    SDL_JoystickSetVirtualHat(joystick, 0, SDL_HAT_RIGHTUP);
    Gamepads_Update();
    EXPECT_EQ(pad->GetButtonCount(), 3);
    EXPECT_TRUE(pad->ButtonDown(2));
    EXPECT_NEAR(pad->GetAxisValue(0), -1.0f, 1e-4);
    // Hat directions are bits: up is 1 and right is 2, so right-up reads as 3.
    EXPECT_EQ(pad->GetHatValue(0), 3);

    SDL_JoystickDetachVirtual(device);
    Gamepads_Update();
    EXPECT_FALSE(pad->connected);
    EXPECT_EQ(Events(), (std::vector<std::pair<bool, int32_t>>{{true, 4}, {false, 4}}));
    // Plugged in again, it takes the pad it left.
    const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 3, 1);
    Gamepads_Update();
    Gamepads_Update();
    EXPECT_TRUE(Gamepad_Get(4)->connected);
    SDL_JoystickDetachVirtual(again);
}

TEST_F(PadBackendTest, MappedPoolPadReadsInTheStandardLayoutWithUnnamedInputsAfter) {
    Gamepads_SetBackend(NullGamepads_Backend());
    Gamepads_Start(true);
    GamepadDevice* pad = GamepadPool_Pop();
    // Each entry names a target and its raw source: h0.1 is hat 0 with mask 1. Raw buttons 1 and 3
    // and raw axes 0 and 2 have no target, so they are appended after the standard inputs.
    pad->TestMapping("g,n,a:b2,b:b0,leftx:a1,dpup:h0.1");
    pad->SetConnected(true);
    const float axes[3] = {0.25f, -1.0f, 0.5f};
    const float buttons[4] = {1, 0, 1, 1};
    const int32_t hats[1] = {1};
    GamepadPool_Apply(pad, axes, 3, buttons, 4, hats, 1);
    EXPECT_EQ(pad->GetButtonCount(), 17 + 2);  // raw buttons 1 and 3 are named by nothing
    EXPECT_EQ(pad->buttons[0], 1.0f);          // a <- b2
    EXPECT_EQ(pad->buttons[1], 1.0f);          // b <- b0
    EXPECT_EQ(pad->buttons[12], 1.0f);         // dpup
    EXPECT_EQ(pad->buttons[17], 0.0f);         // raw 1
    EXPECT_EQ(pad->buttons[18], 1.0f);         // raw 3
    // Four standard axes come first, then raw axes 0 and 2 in their raw order, giving 0.25 at
    // index 4 and 0.5 at index 5.
    EXPECT_EQ(pad->GetAxisCount(), 4 + 2);
    EXPECT_NEAR(pad->axes[0], -1.0f, 1e-6);    // leftx <- a1
    EXPECT_NEAR(pad->axes[4], 0.25f, 1e-6);
    EXPECT_NEAR(pad->axes[5], 0.5f, 1e-6);
    GamepadPool_Push(pad);
}

TEST_F(PadBackendTest, NullPadsFollowTheirScriptedQueue) {
    Gamepads_SetBackend(NullGamepads_Backend());
    Gamepads_Start(false);
    EXPECT_EQ(Gamepad_Count(), 4);
    // Posted events wait in the queue until the update, which applies them in order, so the
    // connect has to precede the button and axis events of its slot.
    NullGamepads_Post({PadEventKind::kConnect, 1, 0, 0, "Test pad"});
    NullGamepads_Post({PadEventKind::kButton, 1, 12, 1.0f});
    NullGamepads_Post({PadEventKind::kAxis, 1, 0, 0.6f});
    NullGamepads_Post({PadEventKind::kButton, 9, 12, 1.0f});  // no such slot
    Gamepads_Update();
    GamepadDevice* pad = Gamepad_Get(1);
    EXPECT_EQ(pad->description, "Test pad");
    EXPECT_TRUE(pad->ButtonPressed(12));
    pad->deadZone = 0.2f;
    // The dead zone is applied on reading, since it was set after the update, and the rest is
    // rescaled: (0.6 - 0.2) / (1 - 0.2) = 0.5.
    EXPECT_NEAR(pad->GetAxisValue(0), 0.5f, 1e-6);
    Gamepads_Update();
    EXPECT_FALSE(pad->ButtonPressed(12));
    EXPECT_TRUE(pad->ButtonDown(12));
    NullGamepads_Post({PadEventKind::kDisconnect, 1});
    Gamepads_Update();
    // Disconnecting drops the held button without a release event having been posted.
    EXPECT_FALSE(pad->ButtonDown(12));
    EXPECT_EQ(Events(), (std::vector<std::pair<bool, int32_t>>{{true, 1}, {false, 1}}));
}

}  // namespace
}  // namespace sdl_gamepads_test
