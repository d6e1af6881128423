// The process-wide state of one run of the runner: which game file, whether the main loop
// runs and what the process returns. The room change a script has asked for (PendingRoom) is the
// instance layer's, which reads it before every event; the host acts on it after the frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "runner/file/platform_paths.h"
#include "runner/instance/room_state.h"

// g_GameFilePath, the game data file's path, is declared with the paths derived from it
// (runner/file/platform_paths.h).

// The whole command line as one UTF-8 text (replaced by a relaunch).
extern std::string g_CommandLine;
// True while the main loop should keep running.
extern bool g_Running;
// Set when a quit request (a signal, or the window closed) stops the loop; the quit signal's
// handler writes it on whichever thread took the signal, hence an atomic (one that needs no lock).
extern std::atomic<bool> g_QuitReceived;
// What ended the game, for the line the runner's end says ("its window was closed"); the first
// cause of a pass is kept. A quit signal is said in its own words instead.
extern const char* g_GameEndCause;
inline void Host_SetGameEndCause(const char* cause) {
    if (!g_GameEndCause) g_GameEndCause = cause;
}
// Cleared at the top of each pass of the restart loop; a relaunch sets it.
extern bool g_RestartRequested;
// What the process returns.
extern int32_t g_ExitCode;
// What it returns when memory ran out and the game ended for want of it (Run_EndOutOfMemory): apart
// from 1, a failed start or an error, so that a launcher can tell the two.
constexpr int32_t kExitOutOfMemory = 3;
// What it returns when the window's display went away and the game ended for it.
constexpr int32_t kExitDisplayLost = 4;
