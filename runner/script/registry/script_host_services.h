// What the script runtime asks of the host above it: whether a game end is pending, and its
// message box. The host fills it at start-up; null members answer as noted.
#pragma once

struct ScriptHostServices {
    // Asked after each global script; true when a game end is pending (null: never).
    bool (*gameEndRequested)() = nullptr;
    // The host's message box (null: the text goes to the debug console).
    void (*messageBox)(const char* text) = nullptr;
};
extern ScriptHostServices g_ScriptHostServices;
