// The legacy joystick events: the first two connected pads, read as the old two-joystick
// interface reads them (positions 0..65535 centred at 32768, eight buttons), turned into the
// direction and button subtypes of the mouse event type.
#pragma once

#include <cstdint>

struct JoystickEventServices {
    // Whether any object has a joystick event (asked once).
    bool (*interested)() = nullptr;
    // Performs (6, subtype) on every instance of the objects listed for it.
    void (*event)(int32_t subtype) = nullptr;
};
extern JoystickEventServices g_JoystickEventServices;

// The pass; nothing when disabled ("-nodirectinput").
void Run_JoystickEvents(bool disabled = false);
// Asks for both joysticks to be looked for again (a device change).
void Joystick_Probe();
void Joystick_Reset();
