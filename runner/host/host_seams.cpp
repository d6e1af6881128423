#include "runner/host/host_seams.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "runner/audio/audio_builtins.h"
#include "runner/audio/audio_bus_struct.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/core/audio_core.h"
#include "runner/audio/null/null_device.h"
#include "runner/datafile/data_file.h"
#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_grid.h"
#include "runner/file/file_system.h"
#include "runner/file/high_score.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/fx/effects_manager.h"
#include "runner/graphics/font/text.h"
#include "runner/graphics/vertex_buffer_builtins.h"
#include "runner/graphics/vertex_format_builtins.h"
#include "runner/host/buffer_host.h"
#include "runner/host/debug_host.h"
#include "runner/host/overlay_host.h"
#include "runner/host/file_host.h"
#include "runner/host/game_options.h"
#include "runner/host/graphics_view.h"
#include "runner/host/host_effects.h"
#include "runner/host/host_probe.h"
#include "runner/host/host_sprites.h"
#include "runner/host/host_state.h"
#include "runner/host/input_host.h"
#include "runner/host/main_loop.h"
#include "runner/host/misc_host.h"
#include "runner/host/network_host.h"
#include "runner/host/particle_host.h"
#include "runner/physics/physics_world.h"
#include "runner/host/platform_services.h"
#include "runner/host/profiler_host.h"
#include "runner/host/rollback_host.h"
#include "runner/host/save_game_host.h"
#include "runner/host/room_change.h"
#include "runner/host/scheduler.h"
#include "runner/platform/console/output_write.h"
#include "runner/profiler/profiler.h"
#include "runner/window/display.h"
#include "runner/window/os_queries.h"
#include "runner/host/startup.h"
#include "runner/host/system_host.h"
#include "runner/host/video_host.h"
#include "runner/host/window_host.h"
#include "runner/input/input_state.h"
#include "runner/datafile/data_file_header.h"
#include "runner/instance/collision_index.h"
#include "runner/instance/event_lists.h"
#include "runner/instance/object_type.h"
#include "runner/instance/collision_masks.h"
#include "runner/instance/host_services.h"
#include "runner/host/interpreter_host.h"
#include "runner/skeleton/skeleton_install.h"
#include "runner/instance/instance_commands.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/room_slots.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/net/async_requests.h"
#include "runner/net/http_client.h"
#include "runner/platform/runner_options.h"
#include "runner/room/room.h"
#include "runner/room/room_draw.h"
#include "runner/room/room_sequences.h"
#include "runner/room/save_game.h"
#include "runner/room/tilemap_draw.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/value/calls.h"
#include "runner/sequence/timeline.h"
#include "runner/script/value/rvalue.h"
#include "runner/timesource/time_source_builtins.h"
#include "runner/window/display_builtins.h"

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
        // No save area: no folder at all (not the root folder a path's "/" would name).
        case HostDirectory::Save: return File_GetSavePrePend().empty() ? SetText(result, "") : SetDirectory(result, File_GetSavePrePend());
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
    .exitCode = [] { return g_ExitCode; },
    .setExitCode = [](int32_t code) { g_ExitCode = code; },
    .gameChange = [](const char* parameters, const char* workingDirectory) {
        Runner_GameChange("", parameters, workingDirectory);
    },
    .sleep = [](int64_t microseconds) { Timing_Sleep(microseconds, false); },
    .setSchedulerResolution = Timing_SetSchedulerResolution,
    .schedulerResolution = Timing_GetSchedulerResolution,
    .directory = Directory,
};

}  // namespace

void HostSeams_InstallGameWorld() {
    Instance_Install();
    Room_Install();
    g_HostServices = kHostServices;
    // A game end asked for by a global script stops the global scripts after it.
    g_ScriptHostServices.gameEndRequested = [] { return PendingRoom == kPendingGameEnd; };
    // Audio: its chunks and group files, its built-ins, and the events and files it asks for.
    Audio_RegisterChunkReaders();
    Audio_InstallBuiltins();
    NetworkHost_Install();
    RollbackHost_Install();
    g_AudioHostServices.postMapEvent = Async_PostMapEvent;
    g_AudioHostServices.postMapEventWithBuffer = Async_PostMapEventWithBuffer;
    g_AudioHostServices.readBundleFile = LoadSave_ReadBundleFile;
    g_AudioHostServices.savePath = [](const char* name, std::string* path) {
        return LoadSave_SaveFileExists(name) && LoadSave_SavePath(*path, name) == 0 && !path->empty();
    };
    g_AudioHostServices.bundlePath = [](const char* name, std::string* path) {
        return LoadSave_BundleFileExists(name) && LoadSave_BundlePath(*path, name) == 0 && !path->empty();
    };
    // The collision-pair set is kept when the header's option word asks for it.
    g_EventListServices.headerOptionWord = [] { return DataFile_Header().optionFlags; };
    // Collisions: the box rule of the game options.
    g_CollisionMasks.legacyBoxes = [] { return GameOptions_Settings().collisionFarEdges; };
    g_MotionGridHooks.legacyCollision = [] { return GameOptions_Settings().collisionFarEdges; };
    HostSprites_Install();
    Skeleton_Install();
    ParticleHost_Install();
    // Physics: instances' bodies and rooms' worlds, the phy_* variables, the built-ins.
    Physics_Install();
    RoomSequences_Install();
    HostEffects_Install();
    // Drawing: view_current from the room frame.
    g_RoomSlotServices.currentView = [] { return g_RoomDraw.viewCurrent; };
    // The room frame reads the GUI settings of the display built-ins and hands back the
    // window-to-GUI transform.
    g_RoomDrawHooks.readGuiSettings = [](RoomDrawState* d) {
        const GuiSettings& g = g_GuiSettings;
        d->guiWidth = g.width, d->guiHeight = g.height, d->guiMaximise = g.maximise;
        d->guiScaleX = g.xScale, d->guiScaleY = g.yScale, d->guiOffsetX = g.xOffset, d->guiOffsetY = g.yOffset;
    };
    g_RoomDrawHooks.setWindowToGui = Display_SetWindowToGui;
    // The profiler's names and console, and the room drawing's marks; the debugger link's window,
    // frame and console.
    ProfilerHost_Install();
    DebugHost_Install();
    // The debug overlay's window size, frame time, version text and typed characters.
    OverlayHost_Install();
    if (!g_DisplayServices.updateGuiBounds) g_DisplayServices.updateGuiBounds = Gui_UpdateBounds;
    Score_Install();
    InputHost_Install();
    SaveGame_Install();
    TimeSource_Install();
    // Planning grids and data-structure grids copy into each other.
    if (!g_DsHostServices.gridToMpGrid)
        g_DsHostServices.gridToMpGrid = [](int32_t dsGrid, int32_t mpGrid, RValue* function) {
            MotionGrid_FromDsGrid(mpGrid, dsGrid, function);
        };
}

void HostSeams_Install() {
    // The misc, event, native-library, extension and system built-ins.
    MiscHost_Install();
    SystemHost_Install();
    VideoHost_Install();
    // The window built-ins; the surfaces, PNG writes and view table of graphics.
    WindowHost_Install();
    BufferHost_Install();
    VertexFormat_Install();
    VertexBuffer_Install();
    // Release mode trades the vertex writers' checks for speed.
    Runner_SetReleaseModeHook([](bool release) { VertexBuffer_SelectWriters(!release); });
    // Instances, rooms and the modules of a frame, before the data file's first walk registers
    // the built-in families.
    HostSeams_InstallGameWorld();
    // The header's game speed sets the game clock.
    g_DataFileServices.setGameSpeed = GameClock_SetRate;
    // INI files and the file built-ins read the save area and the bundle; HTTP joins the async pass.
    LoadSave_InstallIniFileAccess();
    Http_Install();
    LoadSave_InstallFileAreas();
    g_ScriptHostServices.messageBox = OS_MessageBox;
    // Error reports: the names in their headers, the input cleared after one is shown, and the
    // script's handler for an exception nobody caught (the global struct as self and other).
    Object_InstallHooks();
    g_ErrorHooks.timelineName = TimeLine_GetName;
    g_ErrorHooks.clearInput = IO_Clear;
    g_ErrorHooks.callHandler = [](const RValue& handler, const RValue& exception, RValue* result) {
        RValue argument = exception;
        RValue* arguments[1] = {&argument};
        QZObjectBase* global = GlobalStruct_Get();
        Method_Call(global, global, *result, 1, handler, arguments);
        return true;
    };
    // An error nobody caught ends the game as the end of a run does (room and game end events,
    // extension finalisers), keeping the high-score table and the profile, then the process with
    // the exit code; the window goes first so that a changed display mode is given back.
    g_ErrorHooks.gameEnd = [] {
        Run_GameEnd();
        Score_SaveHighscores();
        g_Profiler.DumpAtExit();
    };
    // Memory that ran out on the way ends it for want of memory: that exit code, and its line.
    g_ErrorHooks.outOfMemory = [] { Run_EndOutOfMemory("Out of memory"); };
    g_ErrorHooks.exitProcess = [](int32_t code) {
        if (Run_EndedOutOfMemory()) {
            code = kExitOutOfMemory;
            Runner_SayWhatEnded();
        }
        g_ExitCode = code;
        OS_LeaveOpeners();
        Display_DestroyWindow();
        // The release steps do not run on this path: the runner's temporary folder goes here.
        Directory_DeleteTemp();
        Output_Finish();  // the error's lines may still wait for a slow reader
        std::fflush(nullptr);
        std::_Exit(code);
    };
    // Code entries that carry bytecode run through the interpreter.
    InterpreterHost_Install();
}
