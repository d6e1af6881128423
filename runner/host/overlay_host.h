// The debug overlay's wiring: the window size, the frame time and the game's version it shows,
// typed characters, the console lines it logs (also kept for a connected debugger), and the key
// that opens it (F12) for developers.
#pragma once

void OverlayHost_Install();
// The console's log hook: the overlay's log and the debugger link's capture. Installed once by
// the process entry (main.cpp), so that tests keep their own hooks.
void OverlayHost_InstallLogHook();
// At the main loop's entry: the masks of the command line and "options.ini" ("-debug",
// "-audiodebug") become the overlay's.
void OverlayHost_Start();
// The overlay is a developer's tool: its key works in a debug build, or with "-debugoverlay" or
// debug mode ("-debug", "Debug" in "options.ini"); a player's F12 does nothing.
bool OverlayHost_KeyOpensOverlay();
// In the tick, before the scene ends: the key toggles the overlay where it may.
void OverlayHost_CheckKey();

constexpr int32_t kOverlayToggleKey = 123;  // F12
