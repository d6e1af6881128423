// The debug overlay's wiring: the window size, the frame time and the game's version it shows,
// typed characters, the console lines it logs (also kept for a connected debugger), and the key
// that opens it (F12).
#pragma once

void OverlayHost_Install();
// The console's log hook: the overlay's log and the debugger link's capture. Installed once by
// the process entry (main.cpp), so that tests keep their own hooks.
void OverlayHost_InstallLogHook();
// At the main loop's entry: the masks of the command line and "options.ini" ("-debug",
// "-audiodebug") become the overlay's.
void OverlayHost_Start();
// In the tick, before the scene ends: the key toggles the overlay.
void OverlayHost_CheckKey();

constexpr int32_t kOverlayToggleKey = 123;  // F12
