// game_change: this runner starts itself (or the program named) again on another game file, in a
// new process that shares this one's runner block and takes its window's input. The program is
// started with the process calls of the system, never through a shell: the parameters come from
// the game and are split into arguments by the command line's own rules.
//
// The runner that owns the window stays: it hands the window's events to the game running now,
// and when that game's process ends it either follows the next one (a game_change made there put
// its process in the block) or ends too. A runner that does not own the window ends at once once
// its child is started; the owner lets that child go on.
#include "runner/host/platform_services.h"

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/audio/audio_interface.h"
#include "runner/buffer/buffer_table.h"
#include "runner/ds/ds_core.h"
#include "runner/file/file_system.h"
#include "runner/file/platform_paths.h"
#include "runner/host/command_line.h"
#include "runner/host/host_probe.h"
#include "runner/platform/child_process.h"
#include "runner/platform/console/output_write.h"
#include "runner/platform/quit_wake.h"
#include "runner/host/host_state.h"
#include "runner/script/error/console.h"
#include "runner/script/value/gc.h"
#include "runner/window/display.h"
#include "runner/window/os_queries.h"
#include "runner/window/runner_channel.h"
#include "runner/window/shared_runner_block.h"
#include "runner/window/window.h"
#include "runner/window/window_geometry.h"

extern char** environ;

namespace game_change_cpp {

constexpr size_t kTextMax = 1024;
constexpr size_t kDirectoryMax = 259;

std::string Cut(const char* text, size_t most) {
    std::string s = text ? text : "";
    if (s.size() > most) s.resize(most);
    return s;
}

// The process that ends the game of a chain: 0 when it has ended (reaped here: this runner is the
// chain's subreaper), 1 when it still runs.
bool Running(pid_t pid) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return false;
    if (got < 0 && errno == ECHILD) return kill(pid, 0) == 0;
    return true;
}

[[noreturn]] void EndProcess(int code) {
    OS_LeaveOpeners();
    Output_Finish();  // console lines may still wait for a slow reader
    std::fflush(nullptr);
    Display_DestroyWindow();
    Directory_DeleteTemp();
    std::_Exit(code);
}

// What the window's owner gives up for the game that takes its window: the sound device, the
// graphics device, its buffers and data structures, and what the collector holds.
void ReleaseForChild() {
    Audio_Quit();
    Display_ReleaseGraphics();
    Ds_DestroyAll();
    Buffer_DestroyAll();
    GC_CollectFull();
}

// A full screen cannot be handed on cleanly: the window leaves it with its border back at its
// windowed size, and the block keeps the request for the game that takes it.
void LeaveFullscreen(SharedRunnerBlock* block) {
    DebugConsole.Output(
        "WARNING: game_change() called while in full-screen mode! This will not transition cleanly due to mode "
        "switching. Use of windowed/borderless full-screen is suggested instead.\n");
    Window_SetFullscreen(false);
    Window_SetShowBorder(true);
    const WindowState& w = Window_State();
    Window_SetRectangle(0, 0, w.windowedWidth > 0 ? w.windowedWidth : w.clientWidth,
                        w.windowedHeight > 0 ? w.windowedHeight : w.clientHeight);
    block->fullscreen = 1;
}

// The window's owner from here: the window's events to the game running now, every 50 ms, until
// the chain's last game has ended. The openers its own game started are watched as its frames
// watched them: said and reaped as they end.
[[noreturn]] void FollowChain(pid_t first) {
    SharedRunnerBlock* block = SharedRunnerBlock_Get();
    pid_t followed = first;
    bool closeSent = false;
    RunnerChannel_SendResume();
    while (true) {
        // Its steps are this process's going on (a quit's bound watches them) while the game it
        // follows takes its time to end.
        Frame_Step("FollowChain");
        Window_ProcessMessages();
        // A quit asked of this process (Ctrl+C, a service manager) is the window closing: the
        // game running now is told so and ends as it would. It is that game's quit request too,
        // so that a wait of its that takes no window event (the desktop's chooser) ends at it.
        if (g_QuitReceived && !closeSent) {
            Window_HandleEvent({WindowEventKind::kClose});
            if (QuitWake_Raised()) kill(followed, SIGTERM);
            closeSent = true;
        }
        if (!Running(followed)) {
            const pid_t next = pid_t(block->childThreadId);
            if (next == followed || next <= 0) break;
            if (kill(next, 0) != 0) {
                DebugConsole.Output("game_change: the next game's process %d is gone\n", int(next));
                EndProcess(1);
            }
            followed = next;
            RunnerChannel_SendResume();
            closeSent = false;  // a game started while the last was asked to end is asked too
        }
        OS_WatchOpeners();
        usleep(50000);
    }
    EndProcess(0);
}

}  // namespace game_change_cpp

using namespace game_change_cpp;

void Runner_GameChange(const char* programPath, const char* parameters, const char* workingDirectory) {
    if (programPath == nullptr) return;
    std::string program = Cut(programPath, kTextMax);
    std::string directory;
    if (program.empty()) {
        // This runner again, in the current directory joined with the given one.
        program = Runner_GetProgramPath();
        if (program.empty()) return;
        directory = Runner_GetWorkingDirectory();
        const std::string given = Cut(workingDirectory, kTextMax);
        if (!given.empty()) {
            if (directory.empty() || directory.back() != '/') directory += '/';
            directory += given;
        }
        if (directory.size() > kDirectoryMax) directory.resize(kDirectoryMax);
        DebugConsole.Output("Setting workingdir to %s\n", directory.c_str());
    } else {
        directory = Cut(workingDirectory, kDirectoryMax);
    }

    std::vector<std::string> arguments{program};
    for (std::string& a : CommandLine_Split(Cut(parameters, kTextMax).c_str())) arguments.push_back(std::move(a));
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);

    const bool owner = SharedRunnerBlock_OwnWindow();
    // The chain's processes become this one's children when their parents end, so that the owner
    // sees each end.
    if (owner) prctl(PR_SET_CHILD_SUBREAPER, 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int blockFile = SharedRunnerBlock_ExportHandle(&actions);
    const int channel = RunnerChannel_ExportForChild(&actions);
    // The child writes into this runner's console relay, not one of its own behind it.
    const int console = Output_ExportForChild(&actions);
    // The block, the channel and the console are the child's; nothing else past its 0-2.
    ChildProcess_CloseAllBut(&actions, {blockFile, channel, console});
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = -1;
    const ChildSignalDefaults signals;
    const int failed = channel >= 0 ? posix_spawn(&pid, program.c_str(), &actions, signals.Get(), argv.data(), environ) : errno;
    posix_spawn_file_actions_destroy(&actions);
    SharedRunnerBlock_ClearHandle();
    RunnerChannel_ClearExport();
    Output_ClearExport();
    if (failed != 0) {
        DebugConsole.Output("CreateProcess() failed with error code: 0x%x\n", unsigned(failed));
        return;
    }

    SharedRunnerBlock* block = SharedRunnerBlock_Get();
    block->childThreadId = uint32_t(pid);
    Window_ForwardInput(true);
    if (Window_State().fullscreenRequested) LeaveFullscreen(block);
    if (owner) {
        ReleaseForChild();
        FollowChain(pid);
    }
    EndProcess(0);
}
