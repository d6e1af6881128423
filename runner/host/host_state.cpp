#include "runner/host/host_state.h"

std::string g_CommandLine;
bool g_Running = false;
volatile sig_atomic_t g_QuitReceived = 0;
bool g_RestartRequested = false;
int32_t g_ExitCode = 0;

