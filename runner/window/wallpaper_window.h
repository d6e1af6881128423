// The live-wallpaper window ("-wallpaper"): a borderless window of the desktop's own kind, under
// the icons and every other window, that covers one monitor or all of them ("-monitor"); the frame
// timer that paces its frames once the host's link asks for the desktop's mouse; the pointer
// followed over the desktop and handed to the game relative to the window, as long as the window
// is not covered; and the covered test, which stops the frames while no part of the window shows.
//
// The desktop gives such a window no input of its own (its icons lie over it): the pointer is read
// where it is on the desktop each turn of the messages.
#pragma once

#include <cstdint>
#include <vector>

#include "runner/window/window.h"

// The area the window covers: the union of all monitors (mode 2), the monitor of the index (mode
// 1, when it names one), else the first (primary) monitor. Empty (0 x 0) without monitors.
WindowMonitor Wallpaper_Area(const WindowMonitor* monitors, int32_t count, int32_t mode, int32_t index);
// What is left of the regions once the rectangle is taken from each.
std::vector<WindowMonitor> Wallpaper_Subtract(const std::vector<WindowMonitor>& regions, const WindowMonitor& cut);

// At the window's opening in wallpaper mode: the window goes to its area (borderless), its size
// replacing the one asked for, in the window state and the shared block too.
void Wallpaper_PlaceWindow(int32_t mode, int32_t index);
// The desktop's mouse for the game (the host's link asks for it): the pointer is followed from
// now on, and the frame timer paces the loop at the game clock's rate.
void Wallpaper_HookMouse(double framesPerSecond);
bool Wallpaper_MouseHooked();
// The pointer's moves and buttons since the last call, as the window's events relative to its
// origin; nothing while the window is covered or the mouse is not hooked.
void Wallpaper_FollowPointer();

// The frame timer: true when a frame is due (it is armed again at the rate given), false when
// maxMilliseconds passed first. Without a timer (not hooked) always true at once.
bool Wallpaper_WaitForFrame(int32_t maxMilliseconds, double framesPerSecond);
bool Wallpaper_FrameTimerOn();

// The covered test, one tick at a time: every 60th tick (every 10th while covered) the windows
// above are taken from the window's area on each monitor; true while nothing of it shows.
bool Wallpaper_TickCovered();
bool Wallpaper_Covered();
// Everything back to a window that is none (tests, the window's end).
void WallpaperWindow_Reset();
