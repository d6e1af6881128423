// The game window on SDL2 with an OpenGL 3.3 core context.
#pragma once

#include <cstdint>

#include "runner/window/window.h"

// Opens the window (hidden until the first present); false when there is no display (SDL's
// dummy driver counts as none; its offscreen driver, chosen by name only, draws off screen) or
// it cannot be made.
bool SDLWindow_Open(int32_t width, int32_t height, bool fullscreen, bool resizable, const char* caption);
// A window with no drawing context, which any video driver can make (SDL's dummy driver
// included): the window built-ins act on it without a display.
bool SDLWindow_OpenWithoutDrawing(int32_t width, int32_t height, const char* caption);
void SDLWindow_Close();
const WindowBackend* SDLWindow_Backend();
// Presents the drawn framebuffer (the GL device's present calls it).
void SDLWindow_Swap(void* user);
// Deletes the window's OpenGL context (lost) and makes a new one current on the same window;
// false when none could be made.
bool SDLWindow_RemakeContext();
void SDLWindow_DrawableSize(int32_t* width, int32_t* height);
// The window's X11 id (0 on other video drivers): what a runner started by game_change draws
// into (sdl_window_handle.cpp, apart: the X11 headers it needs name things the others use).
struct SDL_Window;
uint64_t SDLWindow_X11Handle(SDL_Window* window);
// The visible windows stacked above the window on its X server, top first (what covers a live
// wallpaper): the desktop's own windows (its icons) and translucent ones are passed over. -1
// on other video drivers.
struct WindowMonitor;
int32_t SDLWindow_X11WindowsAbove(SDL_Window* window, WindowMonitor* out, int32_t max);
