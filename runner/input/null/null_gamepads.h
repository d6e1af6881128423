// The pads without devices: a queue of scripted pad events applied at the next update, so tests
// connect pads, move their buttons and axes and disconnect them frame by frame.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/input/gamepad_backend.h"

enum class PadEventKind { kConnect, kDisconnect, kButton, kAxis, kHat };

struct PadEvent {
    PadEventKind kind;
    int32_t slot;
    int32_t index = 0;   // button, axis or hat
    float value = 0.0f;  // button or axis value, or the hat bits
    const char* description = "";
};

const GamepadBackend* NullGamepads_Backend();
void NullGamepads_Post(const PadEvent& event);
