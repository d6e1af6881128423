// The pads without devices: a queue of scripted pad events applied at the next update, so tests
// connect pads, move their buttons and axes and disconnect them frame by frame. A pad script
// ("-padplayback") holds such events for given frames, counted in updates from the first. As with
// a button's or an axis's value, a pad's connection is the one the frame's events leave it in:
// the game is told of a change at most once a frame and pad, and the first pad whose connection
// changed more often within a frame is said in one line.
#pragma once

#include <cstdint>
#include <string>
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

// A pad script, one event a line: "<frame> connect <slot>", "<frame> disconnect <slot>",
// "<frame> button <slot> <index> <value>", "<frame> axis <slot> <index> <value>" (index: the
// device's own button or axis); blank lines and lines starting with "#" are skipped. Each event
// is posted at the update numbered by its frame (0 the first). False, with the line and what is
// wrong in *error, for a line it cannot read; nothing is loaded then.
bool NullGamepads_LoadScript(const std::string& text, std::string* error);
