/*
 * Turns the state of the first two connected pads into direction and button events, once per pass.
 * Run_JoystickEvents asks once whether any such event is wanted, looks for pads when a probe is
 * pending, then lets Events report each pad found. Joystick_Reset puts both the cached answer and
 * the pending probe back.
 */
#include "runner/input/joystick_events.h"

#include "runner/input/gamepad_device.h"

JoystickEventServices g_JoystickEventServices;

namespace joystick_events_cpp {

constexpr uint32_t kPresent1 = 1, kPresent2 = 2, kProbe = 0x10000;
uint32_t g_presence = kProbe;
int32_t g_joystickInterest = -1;

// Legacy joystick n: the n-th connected pad in slot order.
GamepadDevice* Joystick(int32_t n) {
    // The short-circuit counts n down on connected pads only: with slots 1 and 3 connected, n = 1
    // returns slot 3.
    for (int32_t slot = 0; slot < Gamepad_Count(); ++slot) {
        GamepadDevice* pad = Gamepad_Get(slot);
        if (pad && pad->connected && n-- == 0) return pad;
    }
    return nullptr;
}

int32_t SlotOfJoystick(int32_t n) { return Gamepad_SlotOf(Joystick(n)); }

void Probe() {
    g_presence &= ~(kPresent1 | kPresent2);
    if (Joystick(0)) g_presence |= kPresent1;
    if (Joystick(1)) g_presence |= kPresent2;
}

void Events(int32_t n, int32_t first, int32_t buttonBase) {
    GamepadDevice* pad = Joystick(n);
    if (!pad) return;  // this frame's query failed: no events, the presence bit stays
    const int32_t slot = SlotOfJoystick(n);
    const float ax = pad->axes.empty() ? 0.0f : pad->axes[0];
    float ay = pad->axes.size() > 1 ? pad->axes[1] : 0.0f;
    if (slot < kStandardPadSlots) ay = -ay;  // the standard pads read up as positive
    // A centred stick gives 32767.5; the thresholds below lie near -0.39 and 0.34.
    const double x = (double(ax) + 1.0) / 2.0 * 65535.0, y = (double(ay) + 1.0) / 2.0 * 65535.0;
    auto fire = [](int32_t subtype) {
        if (g_JoystickEventServices.event) g_JoystickEventServices.event(subtype);
    };
    if (x < 20000) fire(first);
    if (x > 44000) fire(first + 1);
    if (y < 20000) fire(first + 2);
    if (y > 44000) fire(first + 3);
    // Button b fires buttonBase + b, so 21..28 for the first pad and 36..43 for the second.
    for (int32_t b = 1; b <= 8; ++b)
        if (pad->ButtonDown(Gamepad_MapButtonConstant(slot, 0x8000 + b))) fire(buttonBase + b);
}

}  // namespace joystick_events_cpp

using namespace joystick_events_cpp;

void Run_JoystickEvents(bool disabled) {
    if (disabled) return;
    // A missing hook is cached as no interest, until Joystick_Reset.
    if (g_joystickInterest < 0) g_joystickInterest = g_JoystickEventServices.interested && g_JoystickEventServices.interested() ? 1 : 0;
    if (g_joystickInterest == 0) return;
    if (g_presence & kProbe) {
        g_presence &= ~kProbe;
        Probe();
    }
    if (g_presence == 0) return;
    if (g_presence & kPresent1) Events(0, 16, 20);
    if (g_presence & kPresent2) Events(1, 31, 35);
}

// Before the first interested pass this does nothing, as kProbe is still pending then.
void Joystick_Probe() {
    if (g_joystickInterest == 1) Probe();
}

void Joystick_Reset() {
    g_presence = kProbe;
    g_joystickInterest = -1;
}
