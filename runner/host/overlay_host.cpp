#include "runner/host/overlay_host.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "runner/builtin/misc_builtins.h"
#include "runner/datafile/data_file_header.h"
#include "runner/debugger/debug_link.h"
#include "runner/host/game_options.h"
#include "runner/host/main_loop.h"
#include "runner/input/input_state.h"
#include "runner/overlay/debug_overlay.h"
#include "runner/overlay/debug_text.h"
#include "runner/platform/runner_options.h"
#include "runner/script/error/console.h"

void OverlayHost_Install() {
    OverlayServices& s = g_OverlayServices;
    s.windowSize = [](int32_t* width, int32_t* height) {
        *width = *height = 0;
        if (g_InputServices.clientSize) g_InputServices.clientSize(width, height);
    };
    s.frameDeltaMicros = [] { return g_FrameTiming.deltaTime; };
    s.gameVersionText = []() -> std::string {
        const GameHeader& header = DataFile_Header();
        if (header.displayName.empty()) return {};
        const GameOptionsSettings& o = GameOptions_Settings();
        char text[256];
        std::snprintf(text, sizeof text, " - v%d.%d.%d.%d %s", o.versionMajor, o.versionMinor, o.versionRevision,
                      o.versionBuild, header.displayName.c_str());
        return text;
    };
    DebugText_InstallReadouts();
    g_InputServices.overlayCharacter = [](int32_t character) {
        if (character > 0) DebugOverlay_AddInputCharacter(uint32_t(character));
    };
}

void OverlayHost_InstallLogHook() {
    Console_SetLogHook([](const char* text) {
        DebugLog_Append(text);
        Debug_CaptureConsoleOutput(text);
    });
}

void OverlayHost_Start() {
    g_DebugOverlay.openMask = g_RunnerOptions.overlayOpenMask;
    g_DebugOverlay.minimisedMask = g_RunnerOptions.overlayCollapsedMask;
}

bool OverlayHost_KeyOpensOverlay() {
#ifndef NDEBUG
    return true;
#else
    return g_RunnerOptions.overlayKey || g_RunnerOptions.debugMode;
#endif
}

void OverlayHost_CheckKey() {
    if (OverlayHost_KeyOpensOverlay() && IO_KeyPressed(kOverlayToggleKey)) DebugOverlay_Toggle();
}
