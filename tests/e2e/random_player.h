// The random player: a seeded session of what a careless player does to the game, as the runner
// plays it back without a display. The mouse wanders over the window (now and then it jumps, and
// rarely it leaves the window), the left button clicks and drags, the right button clicks, the
// wheel turns, keys are tapped and held for a few frames (Escape, Enter, Space, Backspace, Tab,
// the arrows, letters, digits, F1 to F12), and the window is resized or switched to full screen
// and back. The same seed gives the same session, byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game_harness {

struct RandomSession {
    int32_t frames = 0;
    std::vector<uint8_t> recording;  // the input, one "-playback" record a frame
    struct WindowChange {
        int32_t frame;
        std::string change;  // "size <width> <height>" or "fullscreen"
    };
    std::vector<WindowChange> windowChanges;  // in frame order
    std::string log;  // "<frame> <what happened>; ...", a line a frame that did anything
};

// For a session meant to keep one game going (a long soak): no left press begins where the main
// menu's Exit stands in the window as the player last made it, as a display of that size holds
// it (no larger than the display), on the display itself (the game's full screen) or in any
// window size the game's settings give it. The runner without a display has one of 1024 x 768.
struct SpareExit {
    bool on = false;
    int32_t displayWidth = 0, displayHeight = 0;  // 0: no display beside the window
};

// The session of that many frames in a window whose client area starts at width x height.
RandomSession RandomPlayer(uint32_t seed, int32_t frames, int32_t width, int32_t height, const SpareExit& spare = {});

// The session from that frame on, its frames counted from there: what a game started again after
// the player quit it plays (no log).
RandomSession RestOf(const RandomSession& session, int32_t from);

// The window changes as a "-windowplayback" script.
std::string WindowScript(const RandomSession& session);

// Writes the session beside itself: the recording as path, the window script as path + ".window",
// the log as path + ".log". False when a file cannot be written.
bool WriteRandomSession(const RandomSession& session, const std::string& path);

}  // namespace game_harness
