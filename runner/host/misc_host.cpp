#include "runner/host/misc_host.h"

#include <csignal>

#include "runner/builtin/misc_builtins.h"
#include "runner/host/crash_handler.h"
#include "runner/host/main_loop.h"
#include "runner/instance/instance.h"
#include "runner/platform/runner_options.h"

void MiscHost_Install() {
    g_MiscServices.setGameSpeed = GameClock_SetRate;
    g_MiscServices.fixedGameSpeed = [] { return g_GameClock.FixedRate(); };
    g_MiscServices.gameSpeed = [] { return g_GameClock.GetFPS(); };
    g_MiscServices.alarms = [](QZObjectBase* self) -> int32_t* {
        return self && self->IsInstance() ? static_cast<CInstance*>(self)->alarm : nullptr;
    };
    g_MiscServices.crashNow = [] { Win32_CrashFilter(SIGSEGV, nullptr); };
    g_MiscServices.storePlatform = g_RunnerOptions.steam;
}
