#include "runner/host/host_seams.h"

#include <string>

#include "runner/audio/al/device.h"
#include "runner/audio/audio_builtins.h"
#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/null/null_device.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_grid.h"
#include "runner/graphics/font/text.h"
#include "runner/net/async_requests.h"
#include "runner/window/display_builtins.h"
#include "runner/file/file_system.h"
#include "runner/host/frame_services.h"
#include "runner/host/game_options.h"
#include "runner/host/graphics_view.h"
#include "runner/host/file_host.h"
#include "runner/fx/effects_manager.h"
#include "runner/host/host_effects.h"
#include "runner/host/host_sprites.h"
#include "runner/host/input_host.h"
#include "runner/host/save_game_host.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/file/platform_paths.h"
#include "runner/host/platform_services.h"
#include "runner/file/save_location.h"
#include "runner/host/scheduler.h"
#include "runner/host/startup_services.h"
#include "runner/input/input_state.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/collision_masks.h"
#include "runner/instance/collision_pass.h"
#include "runner/instance/host_services.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/path_table.h"
#include "runner/host/particle_host.h"
#include "runner/instance/room_slots.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/room/room.h"
#include "runner/room/room_draw.h"
#include "runner/room/tilemap_draw.h"
#include "runner/platform/runner_options.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/value/rvalue.h"
#include "runner/timesource/time_source_builtins.h"
#include "runner/timesource/time_source_manager.h"

namespace {

bool SetText(RValue* result, const std::string& text) {
    RValue_SetString(result, text.c_str(), text.size());
    return true;
}

bool SetDirectory(RValue* result, const std::string& path) {
    Value_SetDirectory(result, path);
    return true;
}

bool Directory(HostDirectory which, RValue* result) {
    switch (which) {
        case HostDirectory::Save: return SetDirectory(result, File_GetSavePrePend());
        case HostDirectory::Working: {
            const std::string* text = Runner_GetWorkingDirectoryText();
            return text ? SetDirectory(result, *text) : SetText(result, "");
        }
        case HostDirectory::Temp:
        case HostDirectory::Cache: {
            const char* path = which == HostDirectory::Temp ? Directory_GetTemp() : Directory_GetCache();
            if (path) return SetText(result, path);
            result->SetUndefined();
            return true;
        }
        case HostDirectory::Program: return SetDirectory(result, FilePath_GetDirectory(Runner_GetProgramPath(), true));
    }
    result->SetUndefined();
    return true;
}

const HostServices kHostServices = {
    .version2 = Frame_Version2,
    .rollbackFrame = Run_GetRollbackFrame,
    .rollbackStarted = Run_IsRollbackStarted,
    .clockFPS = [] { return g_GameClock.GetFPS(); },
    .setClockFPS = [](double rate) { g_GameClock.SetFPS(rate); },
    .frameDelta = [] { return g_FrameTiming.deltaTime; },
    .framesPerSecond = [] { return g_FrameTiming.fps; },
    .collisionIndexRebuild = [] { Frame_Run("CollisionIndexRebuild", g_FrameServices.collisionIndexRebuild); },
    .debuggerMessage =
        [](const char* text) {
            if (g_FrameServices.debuggerMessage) g_FrameServices.debuggerMessage(text);
        },
    .exitCode = [] { return g_ExitCode; },
    .setExitCode = [](int32_t code) { g_ExitCode = code; },
    .gameChange = [](const char* parameters, const char* workingDirectory) {
        Runner_GameChange("", parameters, workingDirectory);
    },
    .sleep = [](int64_t microseconds) { Timing_Sleep(microseconds, false); },
    .setSchedulerResolution = Timing_SetSchedulerResolution,
    .schedulerResolution = Timing_GetSchedulerResolution,
    .directory = Directory,
    .drawingDepth = GR_GetDepth,
};

}  // namespace

void HostSeams_Install() {
    Instance_Install();
    Room_Install();
    g_HostServices = kHostServices;
    // A game end asked for by a global script stops the global scripts after it.
    g_ScriptHostServices.gameEndRequested = [] { return PendingRoom == kPendingGameEnd; };
    if (!g_StartupServices.resetGameVariables) g_StartupServices.resetGameVariables = GameVariables_ResetForGame;
    // Audio: the core starts with the game (silently mixing on the dummy device when headless),
    // updates once a frame, reads its chunks and group files and lets its device go when the
    // game ends.
    if (!g_StartupServices.audioInit)
        g_StartupServices.audioInit = [] {
            if (g_RunnerOptions.noAudio) return;
            AL_SetBackend(g_RunnerOptions.headless ? NullAudio_Backend() : nullptr);
            Audio_Init();
        };
    if (!g_FrameServices.audioUpdate) g_FrameServices.audioUpdate = Audio_Update;
    // Game end silences every voice at once and puts the text and draw-colour state back (the
    // other game-end clean-ups join as their modules do).
    if (!g_FrameServices.gameEndCleanup)
        g_FrameServices.gameEndCleanup = [] {
            Audio_StopAll(true);
            Text_ResetState();
            Effects_ReleaseAllLayerFX();
        };
    if (!g_FrameServices.audioQueuedCommands) g_FrameServices.audioQueuedCommands = Audio_PollOggStreams;
    if (!g_StartupServices.audioPrepareAssets) g_StartupServices.audioPrepareAssets = Audio_PrepareAssets;
    if (!g_StartupServices.postAudioSystemStatus) g_StartupServices.postAudioSystemStatus = Audio_PostSystemStatus;
    Audio_RegisterChunkReaders();
    Audio_InstallBuiltins();
    // audio_bus_main: the main bus's struct once audio has started.
    g_VariableServices.audioBusMain = [](RValue* result) {
        if (AudioBusStruct* bus = Audio_GetMainBusStruct()) result->InitObject(bus);
        else result->SetUndefined();
        return true;
    };
    g_AudioHostServices.postMapEvent = Async_PostMapEvent;
    g_AudioHostServices.postMapEventWithBuffer = Async_PostMapEventWithBuffer;
    g_AudioHostServices.readBundleFile = LoadSave_ReadBundleFile;
    g_AudioHostServices.savePath = [](const char* name, std::string* path) {
        return LoadSave_SaveFileExists(name) && LoadSave_SavePath(*path, name) == 0 && !path->empty();
    };
    g_AudioHostServices.bundlePath = [](const char* name, std::string* path) {
        return LoadSave_BundleFileExists(name) && LoadSave_BundlePath(*path, name) == 0 && !path->empty();
    };
    // Rooms: the layers move and their elements animate each step; legacy backgrounds scroll
    // once a drawn frame.
    if (!g_FrameServices.layerAnimation)
        g_FrameServices.layerAnimation = [] {
            if (CRoom* room = Room_Current(); room && Frame_Version2()) room->StepLayers(g_GameClock.GetFPS());
        };
    if (!g_FrameServices.scrollBackgrounds)
        g_FrameServices.scrollBackgrounds = [] {
            if (CRoom* room = Room_Current()) room->ScrollBackgrounds();
        };
    if (!g_StartupServices.releaseAudioDevice) g_StartupServices.releaseAudioDevice = Audio_Quit;
    // Collisions: the event pass, the index's rebuild and reset, and the box rule of the options.
    if (!g_FrameServices.collisions) g_FrameServices.collisions = HandleCollision;
    if (!g_FrameServices.collisionIndexRebuild)
        g_FrameServices.collisionIndexRebuild = [] { CollisionIndex_Rebuild(true); };
    if (!g_FrameServices.collisionIndexReset) g_FrameServices.collisionIndexReset = CollisionIndex_Reset;
    g_CollisionMasks.legacyBoxes = [] { return GameOptions_Settings().collisionFarEdges; };
    HostSprites_Install();
    TilemapDraw_Install();
    ParticleHost_Install();
    HostEffects_Install();
    // Drawing: the room frame at the frame loop's draw step, and view_current from it.
    if (!g_FrameServices.drawRoom) g_FrameServices.drawRoom = DrawRoom;
    if (!g_FrameServices.fitWindowToViews) g_FrameServices.fitWindowToViews = Room_FitWindowToViews;
    g_RoomSlotServices.currentView = [] { return g_RoomDraw.viewCurrent; };
    // The room frame reads the GUI settings of the display built-ins, hands back the
    // window-to-GUI transform and draws the cursor at the mouse.
    g_RoomDrawHooks.readGuiSettings = [](RoomDrawState* d) {
        const GuiSettings& g = g_GuiSettings;
        d->guiWidth = g.width, d->guiHeight = g.height, d->guiMaximise = g.maximise;
        d->guiScaleX = g.xScale, d->guiScaleY = g.yScale, d->guiOffsetX = g.xOffset, d->guiOffsetY = g.yOffset;
    };
    g_RoomDrawHooks.setWindowToGui = Display_SetWindowToGui;
    g_RoomDrawHooks.mousePosition = [](int32_t* x, int32_t* y) { *x = g_IOState.deviceX[0], *y = g_IOState.deviceY[0]; };
    if (!g_DisplayServices.updateGuiBounds) g_DisplayServices.updateGuiBounds = Gui_UpdateBounds;
    Score_Install();
    InputHost_Install();
    SaveGame_Install();
    // Time sources: real time at every runner tick, and their pass once a frame.
    TimeSource_Install();
    if (!g_FrameServices.tickRootTimeSources) g_FrameServices.tickRootTimeSources = TimeSource_TickRoots;
    if (!g_FrameServices.timeSources)
        g_FrameServices.timeSources = [] { TimeSource_RunPass(g_FrameTiming.deltaTime); };
    if (!g_StartupServices.releaseTimeSources) g_StartupServices.releaseTimeSources = TimeSource_Shutdown;
    // Planning grids and data-structure grids copy into each other.
    if (!g_DsHostServices.gridToMpGrid)
        g_DsHostServices.gridToMpGrid = [](int32_t dsGrid, int32_t mpGrid, RValue* function) {
            MotionGrid_FromDsGrid(mpGrid, dsGrid, function);
        };
    g_MotionGridHooks.dsGridSize = [](int32_t dsGrid, int32_t* width, int32_t* height) {
        const CDS_Grid* grid = g_DsGrids.Get(dsGrid);
        if (!grid) return false;
        *width = grid->width;
        *height = grid->height;
        return true;
    };
    g_MotionGridHooks.dsGridCell = [](int32_t dsGrid, int32_t x, int32_t y) -> RValue* {
        CDS_Grid* grid = g_DsGrids.Get(dsGrid);
        return grid && grid->Inside(x, y) ? grid->Cell(x, y) : nullptr;
    };
    g_MotionGridHooks.dsGridSetNumber = [](int32_t dsGrid, int32_t x, int32_t y, double value) {
        CDS_Grid* grid = g_DsGrids.Get(dsGrid);
        if (!grid || !grid->Inside(x, y)) return;
        RValue number;
        number.InitReal(value);
        grid->StoreCell(grid->Cell(x, y), number);
    };
    // Paths and planning grids: the path table empties before a game's chunks are read, and the
    // grids go with the game.
    if (!g_StartupServices.clearPaths) g_StartupServices.clearPaths = Path_Init;
    if (!g_StartupServices.releaseMotionGrids) g_StartupServices.releaseMotionGrids = MotionGrid_DestroyAll;
}
