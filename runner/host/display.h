// The window and the graphics device the runner draws with, chosen at start-up: with "-headless"
// an in-memory window and no device; with a display an SDL2 window drawing through OpenGL;
// without one the in-memory window, drawing through OpenGL on EGL with no display.
#pragma once

#include <cstdint>

// Fills the seams through which graphics reaches the camera, the data file's textures and the
// texture files (the program's entry calls it; tests run without it).
void Display_Install();

// The window at the header's size: SDL2 with a display, else the in-memory window. Always true.
bool Display_CreateWindow(int32_t width, int32_t height, uint32_t displayFlags);
// The graphics device for the window (none when headless; frames run undrawn when OpenGL cannot
// start). Always true.
bool Display_StartGraphics(int32_t width, int32_t height, uint32_t displayFlags);
// The scene of a frame; nothing without a device.
void Display_BeginScene();
void Display_EndScene(bool present);
// Clears the back buffer to an ARGB colour.
void Display_Clear(uint32_t argb);
// The window's new size reaches the device.
void Display_ApplyResize();
// The device and everything on it, then the window.
void Display_ReleaseGraphics();
void Display_DestroyWindow();
// "sdl", "null" or "" before the window exists.
const char* Display_WindowKind();
bool Display_HasDevice();
