#include "runner/host/startup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "runner/audio/al/device.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/null/null_device.h"
#include "runner/buffer/buffer_table.h"
#include "runner/builtin/builtin_install.h"
#include "runner/builtin/ini_file.h"
#include "runner/builtin/random_builtins.h"
#include "runner/datafile/data_file.h"
#include "runner/ds/ds_core.h"
#include "runner/file/file_builtins.h"
#include "runner/file/file_system.h"
#include "runner/file/high_score.h"
#include "runner/file/platform_paths.h"
#include "runner/file/save_location.h"
#include "runner/fx/effects_manager.h"
#include "runner/fx/legacy_effect.h"
#include "runner/graphics/draw_primitives.h"
#include "runner/graphics/embedded_data.h"
#include "runner/graphics/font/font.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/shader_asset.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/vertex_buffer_builtins.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/vertex_format_builtins.h"
#include "runner/host/absent_features.h"
#include "runner/host/buffer_host.h"
#include "runner/host/command_line.h"
#include "runner/host/crash_handler.h"
#include "runner/host/display.h"
#include "runner/host/file_host.h"
#include "runner/host/game_options.h"
#include "runner/host/host_chunk.h"
#include "runner/host/host_probe.h"
#include "runner/host/host_seams.h"
#include "runner/host/interpreter_host.h"
#include "runner/host/host_state.h"
#include "runner/host/main_loop.h"
#include "runner/host/network_host.h"
#include "runner/host/option_files.h"
#include "runner/host/misc_host.h"
#include "runner/host/dialog_host.h"
#include "runner/host/platform_services.h"
#include "runner/host/room_change.h"
#include "runner/host/scheduler.h"
#include "runner/host/seam_report.h"
#include "runner/host/splash.h"
#include "runner/host/debug_host.h"
#include "runner/input/gamepad_backend.h"
#include "runner/input/input_state.h"
#include "runner/input/null/null_gamepads.h"
#include "runner/input/sdl/sdl_gamepads.h"
#include "runner/instance/event_lists.h"
#include "runner/overlay/debug_ref.h"
#include "runner/overlay/debug_view.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_chunk.h"
#include "runner/instance/mp_grid.h"
#include "runner/instance/object_type.h"
#include "runner/instance/path_table.h"
#include "runner/instance/variables/builtin_variables_init.h"
#include "runner/net/async_requests.h"
#include "runner/net/http_client.h"
#include "runner/particle/particle.h"
#include "runner/particle/particle_assets.h"
#include "runner/physics/physics_world.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/quit_wake.h"
#include "runner/platform/runner_options.h"
#include "runner/platform/thread.h"
#include "runner/platform/timing.h"
#include "runner/profiler/profiler.h"
#include "runner/rollback/rollback_frame.h"
#include "runner/room/background.h"
#include "runner/room/room.h"
#include "runner/room/room_chunk.h"
#include "runner/script/code/code.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/code/runtime_init.h"
#include "runner/script/code/script.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/skeleton/kit/skeleton_kit.h"
#include "runner/script/game_api/name_check.h"
#include "runner/script/jobs/job_manager.h"
#include "runner/script/memory/memory.h"
#include "runner/script/registry/builtin_variables.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/script_host_services.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/sequence/anim_curve.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/timeline.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_chunk.h"
#include "runner/timesource/time_source_manager.h"
#include "runner/window/display.h"
#include "runner/window/null/null_window.h"
#include "runner/window/os_queries.h"
#include "runner/window/runner_channel.h"
#include "runner/window/sdl/sdl_window.h"
#include "runner/window/shared_runner_block.h"
#include "runner/window/window.h"
#include "runner/window/window_cursor.h"

namespace {

// What one pass of the restart loop holds: the game image, the job manager and the link record.
struct PassState {
    DataFileImage image;  // the walks patch it, and readers keep pointers into it
    bool imageLoaded = false;
    std::unique_ptr<JobManager> jobManager;
    CodeLinkRecord linkRecord{};
};

PassState& Pass() {
    static PassState state;
    return state;
}

std::string& DefaultGameDirectory() {
    static std::string directory;
    return directory;
}

// The option that named this pass's game file ("-game", or "-exit" for the game run after the
// first), for the message that refuses it; null when the file is the default or was chosen.
const char* g_GameFileOption = nullptr;
bool g_RelaunchedForExit = false;

// RunnerLoadGame's way out when no game can be run: the pass ends with this exit code.
struct PassExit {
    int32_t code;
};

[[noreturn]] void EndPass(int32_t code) { throw PassExit{code}; }

// A quit request from outside (Ctrl+C, a service manager, the terminal closed) acts as closing the
// window: the loop sees the flag after the frame and stops, and a start not yet finished stops at
// its next step. Unlike a closed window it also ends the process (QuitWake_Raised): no further pass
// of the restart loop runs.
//
// Who sent the first one, for the line the runner's end says. The handler, on whichever thread
// took the signal, claims the record (-1), fills it, then publishes the signal's number.
std::atomic<int> g_quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct QuitSender {
    int code = 0;
    pid_t pid = 0;
    uid_t uid = 0;
    char name[17] = {};  // the sender's program as /proc names it (15 bytes at most)
} g_quitSender;

// The sender's program name, read while it may still be there (a kill(1) ends at once): open,
// read and close are safe in a handler, snprintf is not.
void ReadSenderName(pid_t pid, char* name, size_t size) {
    const SignalText path = SignalText().Add("/proc/").Add(uint64_t(pid)).Add("/comm");
    const int fd = open(path.text, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t got = read(fd, name, size - 1);
    close(fd);
    size_t end = got > 0 ? size_t(got) : 0;
    while (end > 0 && (name[end - 1] == '\n' || name[end - 1] == '\0')) --end;
    name[end] = '\0';
}

// What the first quit signal was, in words: the signal and who sent it. Made in the handler, for
// the end's line and the quit's bound.
SignalText g_quitCause;

void SayQuitCause(int signal, const QuitSender& s) {
    const char* name = signal == SIGINT ? "SIGINT" : signal == SIGHUP ? "SIGHUP" : signal == SIGTERM ? "SIGTERM" : "a signal";
    SignalText& cause = g_quitCause;
    cause.Add(name);
    // A signal of the system's own: the terminal's interrupt key, or the terminal gone.
    if (s.code > 0 || s.pid <= 0) {
        cause.Add(signal == SIGINT ? " from the terminal (Ctrl+C)" : signal == SIGHUP ? ": the terminal was closed" : " from the system");
        return;
    }
    cause.Add(" from process ").Add(uint64_t(s.pid));
    if (s.name[0]) cause.Add(" (").Add(s.name).Add(")");
    if (s.uid != getuid()) cause.Add(", user ").Add(uint64_t(s.uid));
}

void OnQuitSignal(int signal, siginfo_t* info, void*) {
    const int saved = errno;
    g_QuitReceived.store(true);
    int none = 0;
    if (g_quitSignal.compare_exchange_strong(none, -1)) {
        g_quitSender.code = info ? info->si_code : SI_KERNEL;
        g_quitSender.pid = info ? info->si_pid : 0;
        g_quitSender.uid = info ? info->si_uid : 0;
        if (g_quitSender.code <= 0 && g_quitSender.pid > 0)
            ReadSenderName(g_quitSender.pid, g_quitSender.name, sizeof g_quitSender.name);
        SayQuitCause(signal, g_quitSender);
        g_quitSignal.store(signal, std::memory_order_release);
        // The game's thread acts on it where it can; one held in a call (a display that does not
        // answer) is not waited for.
        Crash_BoundTheQuit(g_quitCause.text);
    }
    errno = saved;
    // A wait on a read or a child ends at it too (quit_wake.h).
    QuitWake_Raise();
}

// What ended the game, in words: the quit signal and who sent it, or what the pass recorded.
std::string EndCause() {
    const int signal = g_quitSignal.load(std::memory_order_acquire);
    // Memory that ran out on the way out (a quit's save, its collections) is what the exit code
    // says: the line says it too, not the quit that began the end.
    if (signal <= 0 || (Run_EndedOutOfMemory() && g_GameEndCause)) return g_GameEndCause ? g_GameEndCause : "";
    return g_quitCause.text;
}

}  // namespace

void Runner_SayWhatEnded() {
    // The last line: what ended the game, so that a player who saw it close can tell why.
    if (const std::string cause = EndCause(); !cause.empty()) DebugConsole.Output("The game ended: %s\n", cause.c_str());
}

namespace {

// SIGPIPE and SIGXFSZ, taken and let be: the write that raised them fails instead.
void OnWriteSignal(int) {}

void InstallQuitSignals() {
    // This thread is the game's: the bound of a quit watches it.
    Crash_WatchTheGamesThread();
    // A pipe whose reader went away (a recording's, the runner's own output into "| head" where it
    // has no relay) must never end the game: its writes fail with EPIPE instead, and each writer
    // copes (the recording stops with a line, a closed output's lines are dropped). So must a file that
    // reaches the process's size limit ("ulimit -f"): its write fails with EFBIG, and the save that
    // failed is said with its reason, its temporary removed and the old file kept. Handled rather
    // than ignored, so that every child, a library's too, starts with their default, as a plain
    // program's does (an ignored signal stays ignored across exec).
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnWriteSignal;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
    sigaction(SIGXFSZ, &action, nullptr);
    action.sa_sigaction = OnQuitSignal;
    action.sa_flags = SA_SIGINFO;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The terminal's hang-up too, so that closing it saves the session; a runner started with
    // hang-ups ignored (nohup) was asked to outlive its terminal, and keeps them ignored.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) sigaction(SIGHUP, &action, nullptr);
    // A launcher may start the runner with them blocked: a quit request would then never come
    // through. One already sent arrives here, and is kept.
    sigset_t quit;
    sigemptyset(&quit);
    sigaddset(&quit, SIGINT);
    sigaddset(&quit, SIGTERM);
    sigaddset(&quit, SIGHUP);
    pthread_sigmask(SIG_UNBLOCK, &quit, nullptr);
}

// A step of the start of the game. A quit request (a signal, the window closed) ends the pass
// before the step instead of after the whole start: the game never runs, and the pass goes
// straight to shutdown and release.
void StartStep(const char* name) {
    if (g_QuitReceived.load()) EndPass(g_ExitCode);
    Startup_Step(name);
}

// --- steps of more than one call ---

// The runner's own images: the particle shapes and the debug overlay's.
void RegisterResources() {
    size_t size = 0;
    const uint8_t* table = EmbeddedData_BuiltinTable(&size);
    EmbeddedData_SetTable(table, size);
}

// The particle systems and types with their assets, and the one-call effects' systems made of them.
void ReleaseParticles() {
    Particle_ReleaseAll();
    ParticleAssets_Forget();
    LegacyEffect_Reset();
}

// A test's script, read as the pass started (option_files.h), through its loader: one that does
// not load is said and plays nothing.
void LoadScript(const std::string& path, const std::string& text, const char* what,
                bool (*load)(const std::string&, std::string*)) {
    std::string error;
    if (!load(text, &error)) DebugConsole.Output("Ignoring the %s %s: %s\n", what, path.c_str(), error.c_str());
}

// Keys, mouse and gamepads: the input recording or playback the command line names, and the
// gamepads through SDL2 (none when headless; the null pads playing a pad script when
// "-padplayback" names one). A window script ("-windowplayback") plays on the window without a
// display.
void StartInput() {
    IO_Init(g_RunnerOptions.recordFile, g_RunnerOptions.playbackFile);
    if (!g_RunnerOptions.padPlaybackFile.empty()) {
        Gamepads_SetBackend(NullGamepads_Backend());
        LoadScript(g_RunnerOptions.padPlaybackFile, OptionFiles_TakePadScript(), "pad script", NullGamepads_LoadScript);
    }
    if (!g_RunnerOptions.windowPlaybackFile.empty())
        LoadScript(g_RunnerOptions.windowPlaybackFile, OptionFiles_TakeWindowScript(), "window script", NullWindow_LoadScript);
    if (!Gamepads_Backend()) Gamepads_SetBackend(g_RunnerOptions.headless ? NullGamepads_Backend() : SDLGamepads_Backend());
    Gamepads_Start(!g_RunnerOptions.directInputOff);
}

void StopInput() {
    Gamepads_Stop();
    IO_Shutdown();
}

// The audio core starts with the game ("-noaudio": never), mixing silently on the dummy device
// when headless.
void StartAudio() {
    if (g_RunnerOptions.noAudio) return;
    AL_SetBackend(g_RunnerOptions.headless ? NullAudio_Backend() : nullptr);
    Audio_Init();
}

// The graphics device goes; the surfaces on it go first.
void ReleaseDeviceAndSurfaces() {
    Surface_FreeAll();
    Display_ReleaseGraphics();
}

// The most the debug-information file may hold; a larger one is ignored as a malformed one is.
constexpr size_t kDebugInfoMaxBytes = size_t(256) << 20;

bool CanRead(const std::string& path) { return File_IsRegularFile(path) && File_CanOpenForRead(path.c_str()); }

uint32_t ReadLe32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Whether the image holds a header chunk. The pre-pass registers the built-in functions when it
// reads the header, so a file without one would only fail at the very end of loading, with a
// built-in function that cannot be found.
bool HasHeaderChunk(const uint8_t* image, uint32_t size) {
    for (uint64_t at = 8; at + 8 <= size;) {
        const uint32_t tag = ReadLe32(image + at), length = ReadLe32(image + at + 4);
        if (tag == ChunkTag("GEN8") || tag == ChunkTag("GEN7") || tag == ChunkTag("GENL")) return true;
        at += 8 + uint64_t(length);
    }
    return false;
}

// The file name beside the game file: everything after the game file's last "/" replaced.
std::string BesideGameFile(const std::string& name) { return Runner_GetGameDirectory() + name; }

void RegisterChunkReaders() {
    Host_RegisterChunkReaders();
    Instance_RegisterChunkReaders();
    Room_RegisterChunkReaders();
    Sprite_RegisterChunkReaders();
    Sequence_RegisterChunkReaders();
    // The second walk starts from the default game options, so "-noerrors" and what an earlier
    // game's options set do not carry into this one.
    g_DataFileServices.resetForLoad = [](bool) {
        GameOptions_SetDefaults();
        Sprite_ResetForLoad();
        // Shader records point into the file being replaced: a game without "SHDR" has none.
        Shader_ClearTable();
        TimeLine_Init();
    };
}

int FinishProcess();

// The steps of a pass's end taken so far (EndThePass).
struct EndSteps {
    bool game = false, shutdown = false, written = false;
} g_endSteps;

// The end of a pass after its loop: the game's end (where it ran), the shutdown, and after memory
// ran out or a display's loss what the release writes (the rest goes with the process,
// FinishProcess: no library is asked to let go of anything); true then. Each step is taken once a
// pass, so that an end at a loss begun within one of them (Runner_EndAtLoss) goes on after it.
bool EndThePass(bool gameEnds) {
    if (gameEnds && !std::exchange(g_endSteps.game, true)) {
        g_GameRunning = false;
        Startup_Step("Run_GameEnd");
        Run_GameEnd();
    }
    if (!std::exchange(g_endSteps.shutdown, true)) Runner_Shutdown();
    // A loss a library's own thread met is the game's from here (its cause and its exit code).
    Window_TellNotedLoss();
    if (!Run_EndedOutOfMemory() && !SDLWindow_DisplayLost()) return false;
    if (!std::exchange(g_endSteps.written, true)) {
        try {
            Score_SaveHighscores();
        } catch (const std::bad_alloc&) {
            // Not even that much is left: the scores on disk stay as they were.
        }
        // Where memory is left, the game's binary files are closed (written) and its temporary
        // folder goes, as the release does.
        if (!Run_EndedOutOfMemory()) {
            File_Shutdown();
            Directory_DeleteTemp();
        }
        Crash_EndWritten(true);
    }
    return true;
}

}  // namespace

void Runner_EndAtLoss() {
    // Begun again from within itself (its own end meeting a dead connection once more), it ends
    // the process where it stands.
    static bool ending = false;
    if (!std::exchange(ending, true)) {
        g_Running = false;
        EndThePass(g_GameRunning);
    }
    FinishProcess();
    _exit(g_ExitCode);  // FinishProcess ends the process after a loss: never reached
}

namespace {

// One pass of the restart loop; false when the process must stop (its exit code is set).
bool RunPass() {
    g_endSteps = EndSteps{};
    Crash_EndWritten(false);
    g_RestartRequested = false;
    g_Running = false;
    // Dispose handlers run only while the game runs: from Run_Start until the loop stops.
    g_GameRunning = false;
    g_QuitReceived.store(QuitWake_Raised());
    g_GameEndCause = nullptr;
    PendingRoom = kPendingNone;
    g_GameFilePath.clear();
    PlatformPaths_Reset();

    // The default game file: "data.win" beside the program.
    std::string folder = DefaultGameDirectory();
    if (folder.empty()) {
        const std::string& program = Runner_GetProgramPath();
        const size_t slash = program.find_last_of('/');
        if (slash != std::string::npos) folder = program.substr(0, slash + 1);
    } else if (folder.back() != '/') {
        folder += '/';
    }
    if (!folder.empty() && CanRead(folder + "data.win")) g_GameFilePath = folder + "data.win";
    const std::string defaultGame = g_GameFilePath;

    Startup_Step("Runner_ParseCommandLine");
    if (!Runner_ParseCommandLine(g_CommandLine.c_str())) {
        g_ExitCode = 1;
        return false;
    }
    g_GameFileOption = g_GameFilePath == defaultGame ? nullptr : g_RelaunchedForExit ? "-exit" : "-game";
    g_RelaunchedForExit = false;
    if (g_RunnerOptions.help) {
        CommandLine_PrintHelp(stdout);
        return false;
    }
    g_ErrorSettings.headless = g_RunnerOptions.headless;
    g_ErrorSettings.runtimeUp = false;

    if (g_RunnerOptions.crashHandling) {
        Startup_Step("Crash_Install");
        Crash_Install();  // once per process; later passes keep it
    } else {
        // A crash without a dump still says which signal it was.
        Crash_InstallLine();
    }
    // Before anything of the game: a file an option reads that cannot be read ends the pass
    // here, before a window opens.
    Startup_Step("OptionFiles_Check");
    const bool optionFilesRead = OptionFiles_Check();
    Crash_SetLogFile(g_RunnerOptions.debugOutputFile.c_str());
    if (!optionFilesRead) return false;

    if (!g_GameFilePath.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(g_GameFilePath, error);
        if (!error) g_GameFilePath = absolute.lexically_normal().string();
        PlatformPaths_Reset();  // the game directory follows the path
    }

    bool stop = false;
    try {
        // A runner that cannot start ends with the exit code its start-up gave.
        if (!Runner_InitSubsystems()) return false;
        StartStep("Timing_SetSchedulerResolution");
        Timing_SetSchedulerResolution(kSchedulerMinimumPeriod);
        Runner_StartGame();
    } catch (const PassExit& exit) {
        g_ExitCode = exit.code;
        g_Running = false;
        stop = true;
    } catch (const std::bad_alloc&) {
        // As in a frame (Runner_Tick): a library's allocation that throws ends the game.
        Run_EndOutOfMemory("Out of memory");
        g_Running = false;
        stop = true;
    }

    if (!stop) {
        // Nothing to do: the window has the focus as it opens.
        Startup_Step("FocusWindow");
        // Nothing to do: the loop paces itself (Runner_Tick); no timer drives it.
        Startup_Step("SetupFrameTimer");
        if (g_Running) {
            // The game runs; a test's probe may look at it here, before any frame.
            Startup_Step("MainLoop");
            // Everything is wired by now: the seams still empty are reported.
#ifdef NDEBUG
            if (g_RunnerOptions.seamReport) SeamReport_Print();
#else
            SeamReport_Print();
#endif
            // "-headless": the game and its first room start, then the game ends; no frame runs.
            if (g_RunnerOptions.headless) {
                Host_SetGameEndCause("-headless: the game and its first room started, and no frame runs");
                g_Running = false;
            } else {
                Run_MainLoop();
            }
        }
    }
    if (EndThePass(!stop && !g_Running)) return false;
    Runner_ReleaseForRelaunch();
    if (Run_EndedOutOfMemory()) return false;  // in the release: nothing starts again
    if (!stop) Runner_Relaunch();
    PlatformPaths_Reset();
    // Nothing left to reset: the rooms, their order and the cameras went with Room_FreeAll.
    Startup_Step("ResetRoomBookkeeping");
    return !stop;
}

}  // namespace

JobManager* Runner_JobManager() { return Pass().jobManager.get(); }
void Startup_SetDefaultGameDirectory(const std::string& directory) { DefaultGameDirectory() = directory; }

namespace {

// The process's end once the game has ended: what ended it said last, and its exit code.
int FinishProcess() {
    Window_TellNotedLoss();
    if (Timing_GetSchedulerResolution() > 0) Timing_UnsetSchedulerResolution();
    OS_LeaveOpeners();
    Runner_SayWhatEnded();
    Crash_EndSaid();
    // After memory ran out the libraries' own state cannot be trusted (the GL driver's, whose
    // exit handlers then found the heap corrupted), and after the display's loss a call ended at
    // it may have left the display's and the driver's locks held, which their exit handlers take:
    // the process ends without running them.
    if (Run_EndedOutOfMemory() || SDLWindow_DisplayLost()) {
        Output_Finish();  // the end's line may still wait for a slow reader
        std::fflush(nullptr);
        // _exit, not _Exit (the same call): the checkers' builds take it to end with their reports.
        _exit(g_ExitCode);
    }
    Crash_LetTheQuitGo();
    return g_ExitCode;
}

}  // namespace

int Runner_Main(int argc, char** argv) {
    // First of all: the very first line may go into a pipe that is already closed. The flag is
    // cleared before the handlers go in, so that a quit request sent as the runner starts stays.
    g_quitSignal.store(0);
    g_quitCause = SignalText{};
    QuitWake_Lower();
    InstallQuitSignals();
    g_ExitCode = 0;
    // The command line's tokens hold at most kCommandLineMaxTokenBytes bytes: a longer argument
    // would be cut, a path then naming another file and a list losing its end.
    for (int i = 0; i < argc; ++i) {
        const size_t length = argv[i] ? std::strlen(argv[i]) : 0;
        if (length <= size_t(kCommandLineMaxTokenBytes)) continue;
        DebugConsole.Output("Argument %d of the command line (\"%.40s...\") is %zu bytes long, more than the %d an "
                            "argument may have; the game does not start\n",
                            i, argv[i], length, kCommandLineMaxTokenBytes);
        return 1;
    }
    g_CommandLine = Runner_BuildCommandLine(argc, argv);

    std::error_code error;
    const std::filesystem::path working = std::filesystem::current_path(error);
    if (!error) Runner_MoveAtFiles(working.string());

    // A system that refuses new threads (a limit on processes): the GL driver's rasteriser would
    // wait for ever on the threads it could not make, so it draws on the calling thread; the
    // runner's own threads each have a way without one.
    if (const int refused = Thread_StartRefused()) {
        setenv("LP_NUM_THREADS", "0", 1);
        DebugConsole.Output("New threads cannot be started (%s): the game runs without them\n", std::strerror(refused));
    }

    while (RunPass() && g_RestartRequested && !QuitWake_Raised()) {
    }
    return FinishProcess();
}

int Runner_EndForWantOfMemory() {
    Run_EndOutOfMemory("Out of memory");
    return FinishProcess();
}

bool Runner_InitSubsystems() {
    try {
        Startup_Step("SetOutOfMemoryHandler");
        MemoryManager::SetOutOfMemoryHandler(MemoryManager::DefaultOutOfMemory);
        Startup_Step("RegisterResources");
        RegisterResources();
        Startup_Step("Timing_Init");
        Timing_Init();
        // A stepped run is the same every time: randomize() then seeds from the stepped clock
        // alone, not from the moment the process started.
        // The collector's budget is work done, which game time does not measure.
        static MonotonicClock collectorClock;
        if (g_RunnerOptions.steppedClock) {
            Timing_SetClock(&Frame_SteppedClock());
            g_Timing_StartValue = 0;
            GC_SetWorkClock(&collectorClock);
        } else {
            GC_SetWorkClock(nullptr);
        }
        Startup_Step("Crc32Table");
        Crc32("", 0);
        // The block runner processes share (a game started by game_change maps its parent's).
        Startup_Step("AttachSharedBlock");
        SharedRunnerBlock_Init();
        // A game started by game_change waits until the window's owner lets it go on.
        Startup_Step("AttachRunnerChannel");
        if (!SharedRunnerBlock_OwnWindow() && RunnerChannel_Attach()) {
            VerboseLog->Output("Waiting for the runner that started this one to let it go on\n");
            switch (RunnerChannel_WaitForResume()) {
                case RunnerResume::kResumed: break;
                // A quit request ends the start here, as at any step of it.
                case RunnerResume::kQuit: return false;
                case RunnerResume::kOwnerGone:
                    DebugConsole.Output("The runner that started this one is gone\n");
                    g_ExitCode = 1;
                    return false;
            }
        }
        Startup_Step("Directory_CreateTemp");
        Directory_CreateTemp();
        Startup_Step("ClearParticles");
        ReleaseParticles();
        // The runtime connects its own seams and the built-in families take their slots before
        // the built-in variables are registered.
        Startup_Step("ScriptRuntime_Init");
        ScriptRuntime_Init();
        Builtin_Install();
        // Every seam through which a layer below reaches up, in one list (host_seams.h).
        HostSeams_Install();
        Startup_Step("LoadDialogAnswers");
        DialogHost_LoadAnswers();
        Startup_Step("Variable_BuiltIn_Init");
        Variable_BuiltIn_Init();
        // The path table empties before a game's chunks are read.
        Startup_Step("ClearPaths");
        Path_Init();
        Startup_Step("Score_Init");
        Score_Init();
        Startup_Step("ProcessMessages");
        Window_ProcessMessages();
    } catch (const QZZVSException& exception) {
        Exception_Unhandled(exception.Value());
    }
    return true;
}

void Runner_StartGame() {
    PassState& pass = Pass();
    StartStep("MarkMainThread");
    Thread_MarkMainThread();
    VerboseLog->Output("Create Error Form\n");

    StartStep("JobManager");
    pass.jobManager = std::make_unique<JobManager>();
    pass.jobManager->Init();
    pass.jobManager->StartWorkers();
    LoadSave_SetJobManager(pass.jobManager.get());

    StartStep("MemoryManager_Init");
    MemoryManager::Init();
    VerboseLog->Output("\n***************************************\n*     Qazo Games Runner v%d.%d(%d)[r%d]    *\n"
                       "***************************************\t \n",
                       2023, 11, 1, 160);

    uint32_t size = 0;
    const uint8_t* image = RunnerLoadGame(&size);

    VerboseLog->Output("Get Resolution\n");
    StartStep("LoadGame_PrePass");
    RegisterChunkReaders();
    bool loaded = LoadGame_PrePass(image, size);
    if (loaded && !HasHeaderChunk(image, size)) {
        DebugConsole.Output("Data file is malformed: it has no header chunk (GEN8)\n");
        loaded = false;
    }
    if (!loaded) {
        DebugConsole.Output("Failed to load the game\n");
        g_ExitCode = 1;
        return;
    }
    const GameHeader& header = DataFile_Header();
    PlatformPaths_SetGameName(header.gameName);

    VerboseLog->Output("Create Window\n");
    StartStep("Window_Create");
    if (!Display_CreateWindow(header.windowWidth, header.windowHeight, header.displayFlags, header.displayName.c_str())) {
        DebugConsole.Output("Failed to create the window\n");
        g_ExitCode = 1;
        return;
    }

    VerboseLog->Output("Init Graphics\n");
    VerboseLog->Output("GR_D3D_Init()\n");
    StartStep("GraphicsInit");
    if (!Display_StartGraphics(header.windowWidth, header.windowHeight, header.displayFlags) ||
        Startup_ProbeFails("GraphicsInit")) {
        DebugConsole.Output("Failed to start the graphics device\n");
        g_ExitCode = 1;
        return;
    }
    // Without a device that presents frames the display's interval cannot pace the loop: it
    // sleeps to the game speed instead.
    if (g_RunnerOptions.headless) g_FramePacing.noIntervalOverride = true;
    VerboseLog->Output("Background_InitTextures()\n");
    StartStep("Background_InitTextures");
    Background_InitTextures();
    VerboseLog->Output("Sprite_InitTextures()\n");
    StartStep("Sprite_InitTextures");
    Sprite_InitTextures();

    VerboseLog->Output("IO Init\n");
    StartStep("IO_Init");
    StartInput();
    VerboseLog->Output("Process Messages\n");
    StartStep("ProcessMessages");
    Window_ProcessMessages();

    VerboseLog->Output("Splash!\n");
    if (!g_RunnerOptions.headless && Splash_IsAvailable()) {
        StartStep("Splash");
        const bool interpolation = GameOptions_Settings().interpolate;
        RenderStateManager::SetAllTexFilter(true);
        for (int32_t frame = 0; frame < 5; ++frame) {
            Display_BeginScene();
            Display_ClearScreen(0xff000000u);
            Splash_Draw(frame);
            Display_EndScene(true);
            Window_ProcessMessages();
            VertexBuilder_Flush();
        }
        RenderStateManager::SetAllTexFilter(interpolation);
        Splash_Draw(-1);
    }

    VerboseLog->Output("Start Frame\n");
    StartStep("BeginScene");
    Display_BeginScene();
    VerboseLog->Output("Part Create Textures\n");
    StartStep("Particle_CreateTextures");
    Particle_CreateShapeTextures();
    VerboseLog->Output("Debug Init Remote Interface\n");
    VerboseLog->Output("VM Init\n");
    StartStep("ResetCallStack");
    InterpreterHost_Install();
    if (g_RunnerOptions.wallpaper) {
        VerboseLog->Output("Wallpaper Network\n");
        StartStep("WallpaperConnect");
        NetworkHost_StartWallpaper();
    }
    VerboseLog->Output("Create Load Form\n");
    VerboseLog->Output("Do The Work\n");
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    Crc32("", 0);

    StartStep("LoadGameData");
    if (!LoadGameData()) {
        DebugConsole.Output("Failed to load the game\n");
        // A game that cannot load is a failed run, whatever else the pass does.
        g_ExitCode = 1;
        return;
    }
    // The name tables exist: script errors are raised from here on.
    g_ErrorSettings.runtimeUp = true;

    try {
        StatusConsole.Output("Variable_Global_Init()\n");
        StartStep("Variable_Global_Init");
        Variable_Global_Init();
        StatusConsole.Output("PrepareGame()\n");
        StartStep("PrepareGame");
        if (!PrepareGame()) {
            g_ExitCode = 1;
            return;
        }
        StatusConsole.Output("Run_Start\n");
        StartStep("Run_Start");
        Run_Start();
        // The game has started: from here a quit request is the main loop's to see.
        Startup_Step("PostAudioSystemStatus");
        Audio_PostSystemStatus();
        if (skel::ErrorCount() > 0)
            Script_RuntimeError("Spine Errors Detected: %d errors found - last error:\n%s\n see console output for further errors",
                                skel::ErrorCount(), skel::LastError().c_str());
    } catch (const QZZVSException& exception) {
        Exception_Unhandled(exception.Value());
    }
}

const uint8_t* RunnerLoadGame(uint32_t* size) {
    PassState& pass = Pass();
    *size = 0;
    VerboseLog->Output("RunnerLoadGame: %s\n", g_GameFilePath.c_str());

    StartStep("Code_FillLinkRecord");
    Code_FillLinkRecord(&pass.linkRecord);

    std::string chosen;
    if (!g_GameFilePath.empty()) {
        const std::string& directory = Runner_GetGameDirectory();
        Runner_SetWorkingDirectoryText(directory);
        const std::string rule(73, '#');
        VerboseLog->Output("%s\n####!!!!$$$$$$ pwd - %s\n%s\n", rule.c_str(), directory.c_str(), rule.c_str());
        chosen = g_GameFilePath;
        // Whatever is there (a directory, a FIFO) is what was named: it is refused below with
        // what it is, instead of sending the search to the save area.
        struct stat info;
        if (stat(chosen.c_str(), &info) != 0) {
            // A game file that is not in the bundle is looked for in the save area.
            const std::string& save = File_GetSavePrePend();
            const size_t slash = g_GameFilePath.find_last_of('/');
            if (!save.empty()) chosen = save + g_GameFilePath.substr(slash + 1);
            VerboseLog->Output("not in bundle\n");
        }
    } else {
        // Without a game file one is asked for, unless nobody is there to answer.
        std::optional<std::string> picked;
        if (!g_RunnerOptions.headless) picked = Dialog_ChooseGameFile();
        if (!picked) {
            DebugConsole.Output("No game file: give one with -game\n");
            EndPass(1);
        }
        // The chosen file is the game file from here: the game's folder and working directory
        // follow it as they follow one named with -game.
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(*picked, error);
        chosen = error ? *picked : absolute.lexically_normal().string();
        g_GameFilePath = chosen;
        PlatformPaths_Reset();
        Runner_SetWorkingDirectoryText(Runner_GetGameDirectory());
    }
    VerboseLog->Output("RunnerLoadGame() - %s\n", chosen.c_str());
    g_GameFilePath = chosen;

    VerboseLog->Output("QZG Game launching. Game file: %s\n", g_GameFilePath.c_str());
    // Pre-load settings come from the bundle only, never from the writable save area.
    const std::string iniPath = BesideGameFile("options.ini");
    VerboseLog->Output("Checking if INIFile exists at %s\n", iniPath.c_str());
    StartStep("Options_ReadWindowsIni");
    Options_ReadIniFile(iniPath, &g_QuitReceived);
    std::string why;

    // The debug information beside the game file, from the bundle only.
    {
        std::string base = g_GameFilePath.substr(g_GameFilePath.find_last_of('/') + 1);
        const size_t dot = base.find_last_of('.');
        if (dot != std::string::npos) base.resize(dot);
        const std::string debugPath = BesideGameFile(base + ".qzdebug");
        std::vector<uint8_t> debugImage;
        StartStep("DebugInfo_Load");
        switch (Runner_ReadSideFile(debugPath, kDebugInfoMaxBytes, &debugImage, &why, &g_QuitReceived)) {
            case SideFileRead::kRead:
                if (!DebugInfo_Load(std::move(debugImage)))
                    DebugConsole.Output("Ignoring malformed debug information %s\n", debugPath.c_str());
                break;
            case SideFileRead::kRefused:
            case SideFileRead::kTooLarge:
                if (!g_QuitReceived)
                    DebugConsole.Output("Ignoring debug information %s: it %s\n", debugPath.c_str(), why.c_str());
                break;
            case SideFileRead::kMissing: break;
        }
    }

    VerboseLog->Output("Reading File %s\n", g_GameFilePath.c_str());
    StartStep("ReadGameFile");
    pass.imageLoaded = pass.image.Load(g_GameFilePath, &g_QuitReceived);
    if (!pass.imageLoaded && g_QuitReceived) EndPass(g_ExitCode);
    if (pass.imageLoaded) {
        VerboseLog->Output("Loaded File %s(%u)\n", g_GameFilePath.c_str(), pass.image.Size());
    } else {
        StatusConsole.Output("FAILED to load File %s\n", g_GameFilePath.c_str());
    }
    if (!pass.imageLoaded || pass.image.Size() == 0) {
        pass.imageLoaded = false;
        // The reason on a line of its own: the first line is the one every game file that cannot
        // be run shows.
        const std::string reason = pass.image.Error().empty() ? "is empty" : pass.image.Error();
        // A file the command line named is said as every file option says its own.
        const std::string said = g_GameFileOption ? std::string(g_GameFileOption) + ": " + g_GameFilePath + " " + reason
                                                  : "The game file " + reason;
        OS_MessageBox(("Unable to find game!!: " + g_GameFilePath.substr(0, 1024) + "\n" + said + ".").c_str());
        // A file that memory cannot hold ends the start for want of memory, said as such an end is.
        if (pass.image.Error() == "does not fit in memory") {
            Host_SetGameEndCause("out of memory: the game file does not fit in it");
            EndPass(kExitOutOfMemory);
        }
        EndPass(1);
    }
    *size = pass.image.Size();
    return pass.image.Data();
}

bool LoadGameData() {
    VerboseLog->Output("LoadGameData()\n");
    const PassState& pass = Pass();
    if (!pass.imageLoaded) return false;
    return LoadGame_ProcessChunks(pass.image.Data(), pass.image.Size());
}

bool PrepareGame() {
    StatusConsole.Output("Audio_Init()\n");
    StartStep("Audio_Init");
    StartAudio();
    StatusConsole.Output("Game_Prepare()\n");
    StartStep("Game_Prepare");
    Game_Prepare();
    StatusConsole.Output("Script_Prepare() \n");
    StartStep("Script_Prepare");
    bool scriptsReady = false;
    try {
        scriptsReady = Script_Prepare();
    } catch (const QZZVSException& exception) {
        // The compilation error is raised as a script error; here it only stops the game start.
        DebugConsole.Output("%s\n", exception.Message());
    }
    if (!scriptsReady) {
        OS_MessageBox("Failed to compile the scripts.");
        return false;
    }
    if (const char* faults = zvs::NameFaults(); *faults) {
        DebugConsole.Output("%s", faults);
        OS_MessageBox("Failed to compile the scripts.");
        return false;
    }
    StatusConsole.Output("TimeLine_Prepare() \n");
    StartStep("TimeLine_Prepare");
    if (!TimeLine_Prepare() || Startup_ProbeFails("TimeLine_Prepare")) {
        OS_MessageBox("Failed to compile the actions in the time lines.");
        return false;
    }
    StatusConsole.Output("Object_Prepare() \n");
    StartStep("Object_Prepare");
    if (!Object_Prepare() || Startup_ProbeFails("Object_Prepare")) {
        OS_MessageBox("Failed to compile the actions in the objects.");
        return false;
    }
    StatusConsole.Output("Room_Prepare() \n");
    // Nothing to prepare: a room is ready as its chunk is read.
    StartStep("Room_Prepare");
    StartStep("Sequence_Prepare");
    if (!Sequence_Prepare() || Startup_ProbeFails("Sequence_Prepare")) {
        OS_MessageBox("Failed to prepare Sequences");
        return false;
    }
    StartStep("Audio_PrepareAssets");
    Audio_PrepareAssets();
    // Nothing to push: the render states are set as the device starts.
    StartStep("PushRenderState");
    StatusConsole.Output("Finished PrepareGame() \n");
    return true;
}

void Game_Prepare() {
    const GameHeader& header = DataFile_Header();
    const GameOptionsSettings& options = GameOptions_Settings();
    if (header.majorVersion > 1) {
        Draw_SetColour(options.drawColour);
        GameClock_SetRate(header.gameSpeed);
    }
    // Lives, score, the transition kind and the cursor sprite.
    GameVariables_ResetForGame();
    g_FrameTiming.drawnFrames = 0;
    Window_ShowCursor(options.showCursor);
    RenderStateManager::SetAllTexFilter(options.interpolate);
}

void Runner_Shutdown() {
    try {
        Startup_Step("IO_Shutdown");
        StopInput();
        Startup_Step("Profiler_Shutdown");
        g_Profiler.DumpAtExit();
        Startup_Step("Debugger_Shutdown");
        DebugHost_Stop();
    } catch (const QZZVSException& exception) {
        Exception_Unhandled(exception.Value());
    } catch (const std::bad_alloc&) {
        Run_EndOutOfMemory("Out of memory");
    }
}

void Runner_ReleaseForRelaunch() {
    PassState& pass = Pass();
    try {
        Startup_Step("ReleaseSockets");
        NetworkHost_Release();
        // A rollback game's session, frame callback and event struct go before the objects do.
        Startup_Step("ReleaseRollback");
        Rollback_ReleaseForRelaunch();
        Startup_Step("ReleaseAnimationCurves");
        Sequence_ReleaseAll();
        Startup_Step("SaveHighScores");
        Score_SaveHighscores();
        // Requests still queued hold maps and buffers that go next; none is delivered to the next game.
        Startup_Step("AsyncRequests_Reset");
        AsyncRequests_Reset();
        Startup_Step("Ds_DestroyAll");
        Ds_DestroyAll();
        Startup_Step("Buffer_DestroyAll");
        Buffer_DestroyAll();
        Startup_Step("Function_Clear");
        Function_Clear();
        Startup_Step("ReleaseMotionGrids");
        MotionGrid_DestroyAll();
        // Script-made time sources hold collected objects: they go before the collector frees them.
        Startup_Step("ReleaseTimeSources");
        TimeSource_Shutdown();
        // The effect definitions are this game's, and the hidden instance goes with its objects.
        Startup_Step("ReleaseEffects");
        g_EffectsManager.Reset();
        Startup_Step("Room_FreeAll");
        Room_FreeAll();
        Startup_Step("Instance_DeleteAll");
        Instance_DeleteAll();
        Startup_Step("Run_ReleaseCarried");
        Run_ReleaseCarried();
        Startup_Step("Object_FreeAll");
        Object_FreeAll();
        Object_FreeEventLists();
        Startup_Step("ClearParticles");
        ReleaseParticles();
        // The fixture and joint records last until the program ends.
        Physics_ReleaseAll();
        Startup_Step("ReleaseSprites");
        Sprite_ReleaseAll();
        Startup_Step("ReleaseBackgrounds");
        Background_ReleaseAll();
        Startup_Step("Directory_DeleteTemp");
        Directory_DeleteTemp();
        Startup_Step("Script_Free");
        Script_Free();
        Script_ResetStaticStructMap();
        Code_FreeTable();
        Startup_Step("BuiltinVar_Clear");
        BuiltinVar_Clear();
        Startup_Step("ReleaseFonts");
        Font_ResetAll();
        // The debug views and their references hold this game's objects.
        Startup_Step("ReleaseDebugViews");
        DebugView_Reset();
        DebugRef_Reset();
        Startup_Step("ReleaseFileSlots");
        File_Shutdown();
        Crash_EndWritten(true);
        // The sequences went with the curves; what the release's own steps made since goes here.
        Startup_Step("ReleaseSequences");
        SequenceManager_ReleaseAll();
        Startup_Step("ReleaseTimelines");
        TimeLine_ReleaseAll();
        // The audio's threads decode compressed sounds straight out of the game image: they stop
        // before the image goes, or a pass between the two reads unmapped pages.
        Startup_Step("ReleaseAudioDevice");
        Audio_Quit();
        Startup_Step("DataFile_Release");
        DataFile_Release();
        pass.image.Release();
        pass.imageLoaded = false;
        DebugInfo_Release();
        pass.linkRecord = CodeLinkRecord{};
        Startup_Step("ReleaseProfiler");
        g_Profiler.Shutdown();
        Startup_Step("ReleaseGraphics");
        ReleaseDeviceAndSurfaces();
        Startup_Step("DestroyWindow");
        Display_DestroyWindow();
        // The job manager is made anew by every pass: stop this one's workers.
        Startup_Step("JobManager_Shutdown");
        LoadSave_Reset();
        pass.jobManager.reset();
        Startup_Step("GC_Shutdown");
        GC_StopThread();
        GC_Shutdown();
        GC_CollectFull();
        GC_ResetGenerations();
        // Nothing of this game may reach the next one: every record goes, the global struct too.
        GC_FreeAllObjects();
        g_GlobalObject = nullptr;
        Variable_Global_Free();
    } catch (const QZZVSException& exception) {
        Exception_Unhandled(exception.Value());
    } catch (const std::bad_alloc&) {
        Run_EndOutOfMemory("Out of memory");
    }
}

void Runner_Relaunch() {
    if (g_RunnerOptions.exitGame.empty()) return;
    constexpr size_t kMaxCommandLine = 4096;
    std::string line = "-game " + Runner_QuoteArgument(g_RunnerOptions.exitGame, true);
    g_RunnerOptions.exitGame.clear();
    if (line.size() >= kMaxCommandLine) {
        DebugConsole.Output("Not running the next game: its path is too long\n");
        return;
    }
    Error_ResetState();
    g_CommandLine = line;
    g_RestartRequested = true;
    g_RelaunchedForExit = true;
    PlatformPaths_Reset();
}

void OS_MessageBox(const char* text) {
    if (text == nullptr) text = "";
    DebugConsole.Output("%s\n", text);
}
