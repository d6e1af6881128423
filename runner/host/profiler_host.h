// The profiler's wiring: the names and console it reads (g_ProfilerServices), the room drawing's
// marks, and its start with the "-profiledump" values.
#pragma once

// Fills g_ProfilerServices and the room drawing's profile marks.
void ProfilerHost_Install();
// At the main loop's entry, unless the game header disables debugging: a bare "-profiledump"
// name goes into the save area; a game of the first header version without a dump file keeps
// the per-frame stream for the debugger.
void ProfilerHost_Start();
