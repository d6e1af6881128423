// A window that exists only in memory, for runs and tests without a display: its events come
// from a queue that a test (or nothing) fills, or from a window script ("-windowplayback") that
// plays changes a user makes to the window, frame by frame.
#pragma once

#include <string>

#include "runner/window/window.h"

const WindowBackend* NullWindow_Backend();
// Queues an event for the next pump.
void NullWindow_Post(const WindowEvent& event);
void NullWindow_Clear();
// The desktop it reports: one 2560 x 1440 monitor at (0, 0) until a test names others (room
// enough for the windows the game's end-to-end runs ask for).
void NullWindow_SetMonitors(const WindowMonitor* monitors, int32_t count);
// The pointer on that desktop (buttons as WindowBackend::globalButtons), (0, 0) with none held
// until a test moves it; and the windows stacked above this one (none until a test names them).
void NullWindow_SetDesktopPointer(int32_t x, int32_t y, uint32_t buttons);
void NullWindow_SetWindowsAbove(const WindowMonitor* windows, int32_t count);
// The frame a window manager would put around the client area (none until a test names one; all
// 0: none again), so that a windowed window keeps to the display less that frame.
void NullWindow_SetFrame(int32_t top, int32_t left, int32_t bottom, int32_t right);

// A window script, one change a line: "<frame> size <width> <height>" (the user gives the client
// area that size, as a window manager's resize does) or "<frame> fullscreen" (the user's full
// screen switch, Alt+Enter); blank lines and lines starting with "#" are skipped. False, with the
// line and what is wrong in *error, for a line it cannot read; nothing is loaded then.
bool NullWindow_LoadScript(const std::string& text, std::string* error);
// One frame has begun (the first call after loading is frame 0): the script's changes of this
// frame are queued for the next pump.
void NullWindow_PlayScriptFrame();
