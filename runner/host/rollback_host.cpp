/*
 * Fills the global table through which rollback code calls back into the host, then installs the
 * rollback built-ins. The clock and command line entries are lambdas, so their values are read at
 * each call and not at install.
 */
#include "runner/host/rollback_host.h"

#include "runner/host/command_line.h"
#include "runner/host/main_loop.h"
#include "runner/host/room_change.h"
#include "runner/rollback/rollback_builtins.h"
#include "runner/rollback/rollback_host_services.h"

void RollbackHost_Install() {
    // The whole table is replaced: a member not named here gets its default, not its earlier
    // value.
    g_RollbackHostServices = RollbackHostServices{
        .frameBegin = Run_FrameBegin,
        .frameInput = Run_FrameInput,
        .updateStep = Run_UpdateStep,
        .frameDraw = Run_FrameDraw,
        .frameGC = Run_FrameGC,
        .handleRoomChange = Run_HandleRoomChangeHook,
        .setFrameCallback = Run_SetFrameCallback,
        .frameContext = Run_GetFrameContext,
        .setSessionFrame = Run_SetSessionFrame,
        .setRollbackFrame = Run_SetRollbackFrame,
        .rollbackFrame = Run_GetRollbackFrame,
        .setRollbackStarted = Run_SetRollbackStarted,
        .roomSwitch = Room_Switch,
        .clockFPS = [] { return g_GameClock.GetFPS(); },
        .parameters =
            [] {
                std::vector<std::string> parameters;
                // Null parameters are skipped and later ones move down: "a", null, "b" gives two
                // entries, with "b" at index 1.
                for (int32_t i = 0; i < CommandLine_ParameterCount(); ++i)
                    if (const char* p = CommandLine_Parameter(i)) parameters.emplace_back(p);
                return parameters;
            },
    };
    Rollback_InstallBuiltins();
}
