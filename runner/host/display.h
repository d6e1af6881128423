// The window and the graphics device the runner draws with, chosen at start-up: with "-headless"
// an in-memory window and no device; with a display an SDL2 window drawing through OpenGL;
// without one the in-memory window, drawing through OpenGL on EGL with no display.
#pragma once

// Fills the start-up and frame seams of the window, the device and the scene (the program's
// entry calls it; tests run without it).
void Display_Install();
// "sdl", "null" or "" before the window exists.
const char* Display_WindowKind();
bool Display_HasDevice();
