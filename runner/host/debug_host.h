// The debugger link's wiring: what it needs of the window, the frame and the console, its start
// at the main loop's entry when "-debuggerport" names a port, and its stop at shutdown.
#pragma once

void DebugHost_Install();
// Unless the game header disables debugging; off without "-debuggerport".
void DebugHost_Start();
void DebugHost_Stop();
