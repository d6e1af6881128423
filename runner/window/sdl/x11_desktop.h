// What SDL does not tell of an X11 desktop: whether a window manager runs on it (without one, a
// desktop full-screen request is answered by nobody and the window has to cover the display by
// itself), a window's X11 id, and the windows stacked above one. Kept in a file of its own: the X11
// headers' macros stay out of the other sources.
#pragma once

#include <cstdint>

struct SDL_Window;
struct WindowMonitor;

// True when the window's display runs a window manager (or is not an X11 display: other desktops
// always have a compositor that answers).
bool X11Desktop_HasWindowManager(SDL_Window* window);
// The window's X11 id (0 on other video drivers): what a runner started by game_change draws into.
uint64_t X11Desktop_WindowId(SDL_Window* window);
// Whether the display ($DISPLAY) knows a window of that id: one the display does not know would
// end the process at its first use (Xlib's own handler of the error exits).
bool X11Desktop_WindowKnown(uint64_t id);
// The visible windows stacked above the window, top first, at most max (what covers a live
// wallpaper): the desktop's own windows (its icons) and translucent ones are passed over. -1 on
// other video drivers.
int32_t X11Desktop_WindowsAbove(SDL_Window* window, WindowMonitor* out, int32_t max);
