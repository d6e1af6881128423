// The debugger link's wiring: what it needs of the window, the frame and the console, its start
// at the main loop's entry when "-debuggerport" names a port, and its stop at shutdown.
#pragma once

void DebugHost_Install();
// Unless the game header disables debugging; off without "-debuggerport".
void DebugHost_Start();
void DebugHost_Stop();
// "-debuggerwait" with "-debuggerport": the game start waits, the link listening, until a debugger
// has connected and sent its breakpoints; the game then starts held. Once a run: a restart does
// not wait again.
void DebugHost_WaitForDebugger();
