// The host's side of the display (runner/window/display.h): SDL2 as the drawing window and the
// in-memory window where there is no display, and the window, the device and the scene as the
// start-up and frame steps.
#pragma once

// Fills the start-up and frame seams of the window, the device and the scene (the program's
// entry calls it; tests run without it).
void Display_Install();
