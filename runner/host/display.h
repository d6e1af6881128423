// The host's side of the display (runner/window/display.h): SDL2 as the drawing window and the
// in-memory window where there is no display, and the window, the device and the scene as the
// start-up and frame steps.
#pragma once

#include <cstdint>

// Fills the seams through which graphics reaches the camera, the data file's textures and the
// texture files (the program's entry calls it; tests run without it).
void Display_Install();

// The graphics device for the window (none when headless; frames run undrawn when OpenGL cannot
// start), with the runner's job manager and pacing. Always true. The window, the scene, the
// clear, the resize and the release are the display's own (runner/window/display.h).
bool Display_StartGraphics(int32_t width, int32_t height, uint32_t displayFlags);
