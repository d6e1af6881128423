/*
 * Defines the run's shared state, which starts idle, with no end cause and exit code 0.
 */
#include "runner/host/host_state.h"

std::string g_CommandLine;
bool g_Running = false;
std::atomic<bool> g_QuitReceived{false};
static_assert(std::atomic<bool>::is_always_lock_free);
const char* g_GameEndCause = nullptr;
bool g_RestartRequested = false;
int32_t g_ExitCode = 0;

