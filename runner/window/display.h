// The window and the graphics device the runner draws with, chosen when the window is made: with
// "-headless" the in-memory window and no device; with a display a window of the drawing back end
// (SDL2, given at the top) drawing through OpenGL; without one the in-memory window, drawing
// through OpenGL on EGL with no display.
#pragma once

#include <cstdint>

#include "runner/graphics/present_pacing.h"
#include "runner/window/window.h"

class JobManager;

// A window back end that draws: it opens a window with an OpenGL context of its own and shows
// what the device drew into it.
struct DisplayWindowBackend {
    // Opens the window (hidden until the first present) and makes it the window's back end; false
    // when there is no display or it cannot be made.
    bool (*open)(int32_t width, int32_t height, bool fullscreen, bool resizable, const char* caption) = nullptr;
    void (*close)() = nullptr;
    // The drawable size in pixels (left as it is when there is no window).
    void (*drawableSize)(int32_t* width, int32_t* height) = nullptr;
    // Presents the drawn frame (the GL device's present calls it).
    void (*present)(void* user) = nullptr;
    // A new OpenGL context on the same window in place of a lost one; false when none was made.
    bool (*remakeContext)() = nullptr;
    // How many vertical blanks a present waits for (0: none); false when the window cannot wait.
    bool (*setSwapInterval)(int32_t interval) = nullptr;
    // The display the window is on (-1: not known).
    int32_t (*displayIndex)() = nullptr;
};

// The back ends to choose from: the drawing window (null: never a real window) and the in-memory
// window used when that cannot open. The program's entry gives them before the window is made.
void Display_SetBackends(const DisplayWindowBackend* drawing, const WindowBackend* inMemory);

// Start-up: the window of the header's size and display flags (bit 0 full screen, bit 5 the
// cursor shown) under the game's display name, then the device of the first back buffer with its render state (bit 3: the
// texture filter), its images decoded on the job manager's workers.
// The caption is the game's display name ("Made with Zorvane" when it has none).
bool Display_CreateWindow(int32_t width, int32_t height, uint32_t displayFlags, const char* caption = nullptr);
bool Display_InitGraphics(int32_t width, int32_t height, uint32_t displayFlags, JobManager* jobs);
// The frame: texture loads and render targets before the room draws; the batch flushed, the
// frame composited and presented after (a lost device made again); the back buffer resized to
// the window's client area (as it is then) when the display-change countdown ends.
void Display_BeginScene();
// The main loop's frame about to run, by number (from 0, one a tick that runs a frame): with
// "-drawframes" the device rasterises it only when the list holds it.
void Display_StartFrame(int64_t frame);
// The present waits for the frame's time when the timing method asks it to (present_pacing.h):
// a shown frame waits for a vertical blank of the window, one not shown only sleeps. Without a
// window to wait on, pacing falls back to the main loop's sleep (and says so once).
void Display_EndScene(bool present);
// What the main loop gives the present each tick: its timing method, game speed and vsyncs per frame.
void Display_SetPresentPacing(const PresentPacingFrame& frame);
// The main loop sleeps to the game speed itself: no device, or one whose present cannot pace.
bool Display_PacesOnSleep();
void Display_ResizeFinal();
// Clears the back buffer to an ARGB colour (nothing without a device).
void Display_ClearScreen(uint32_t argb);
// Shutdown: the device and everything made on it, then the window.
void Display_ReleaseGraphics();
void Display_DestroyWindow();

// The window back end's name ("sdl", "null"), or "" before the window exists.
const char* Display_WindowKind();
bool Display_HasDevice();
