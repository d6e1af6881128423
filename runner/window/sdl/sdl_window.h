// The game window on SDL2 with an OpenGL 3.3 core context.
#pragma once

#include <cstdint>

#include "runner/window/window.h"

// Opens the window (hidden until the first present); false when there is no display (SDL's
// dummy driver counts as none; its offscreen driver, chosen by name only, draws off screen) or
// it cannot be made; std::bad_alloc (with a line) when less room is left than the driver needs to
// make its context (runner/graphics/gl/driver_room.h).
bool SDLWindow_Open(int32_t width, int32_t height, bool fullscreen, bool resizable, const char* caption);
// A window with no drawing context, which any video driver can make (SDL's dummy driver
// included): the window built-ins act on it without a display.
bool SDLWindow_OpenWithoutDrawing(int32_t width, int32_t height, const char* caption);
void SDLWindow_Close();
// Whether the SDL window is one nobody can see: SDL's video driver is its dummy or its offscreen
// one (which SDL also takes by itself where there is no display). False while SDL's video is down.
bool SDLWindow_NobodySees();
const WindowBackend* SDLWindow_Backend();
// True once a connection to a display is lost (SDL's, a message box's, or a library's own):
// nothing speaks to the display again, and the game ends as at a quit (the window is told at the
// first word of it).
bool SDLWindow_DisplayLost();
// The name of that display (":1"); empty when none is known.
const char* SDLWindow_LostDisplay();
// Presents the drawn framebuffer (the GL device's present calls it).
void SDLWindow_Swap(void* user);
// Deletes the window's OpenGL context (lost) and makes a new one current on the same window;
// false when none could be made, std::bad_alloc as for the window's own.
bool SDLWindow_RemakeContext();
void SDLWindow_DrawableSize(int32_t* width, int32_t* height);
// The swap interval of the window's context (1: each present waits for a vertical blank); false
// when the driver refuses it.
bool SDLWindow_SetSwapInterval(int32_t interval);
// The display the window is on; -1 when there is no window.
int32_t SDLWindow_DisplayIndex();
// The window's X11 id: 0 when there is no window, or it is not on an X11 display.
uint64_t SDLWindow_X11Id();
// The descriptor of its X11 display connection; -1 as for the id.
int SDLWindow_X11Connection();
