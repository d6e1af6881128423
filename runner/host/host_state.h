// The process-wide state of one run of the runner: which game file, whether the main loop
// runs and what the process returns. The room change a script has asked for (PendingRoom) is the
// instance layer's, which reads it before every event; the host acts on it after the frame.
#pragma once

#include <csignal>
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
// Set when a quit request (a signal, or the window closed) stops the loop; a signal handler may
// write it, hence its type.
extern volatile sig_atomic_t g_QuitReceived;
// Cleared at the top of each pass of the restart loop; a relaunch sets it.
extern bool g_RestartRequested;
// What the process returns.
extern int32_t g_ExitCode;
