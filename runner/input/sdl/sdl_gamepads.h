// The pads on SDL2: devices SDL knows as game controllers take the standard slots 0..3 in the
// order they arrive; every other joystick takes a pool pad (slots 4..11) with its GUID and the
// mapping database's mapping for it. Works under SDL's dummy video driver with virtual joysticks.
#pragma once

#include "runner/input/gamepad_backend.h"

const GamepadBackend* SDLGamepads_Backend();
// Whether the game window is active (null: always): the standard pads freeze and are not
// rumbled while it is not.
extern bool (*g_SDLGamepadsWindowActive)();
