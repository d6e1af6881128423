#include "runner/window/runner_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/platform/child_process.h"
#include "runner/platform/quit_wake.h"
#include "runner/script/error/console.h"
#include "runner/window/window.h"

namespace runner_channel_cpp {

enum RecordKind : uint32_t { kResume = 1, kEvent = 2 };

#pragma pack(push, 1)
struct Record {
    uint32_t kind = 0;
    int32_t event = 0, a = 0, b = 0, c = 0;
};
#pragma pack(pop)

int g_ownerEnd = -1;  // the window's owner keeps this end
int g_gameEnd = -1;   // the games' end: handed down the chain

bool IsSocket(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

void SendRecord(const Record& r) {
    if (g_ownerEnd < 0) return;
    // A game that is gone, or a full queue, loses the event: the window never waits for it.
    ::send(g_ownerEnd, &r, sizeof r, MSG_DONTWAIT | MSG_NOSIGNAL);
}

// 1: a record read, 0: none waiting, -1: the owner's end is closed.
int ReadRecord(Record* r, int timeoutMs) {
    if (g_gameEnd < 0) return -1;
    pollfd p{g_gameEnd, POLLIN, 0};
    const int ready = poll(&p, 1, timeoutMs);
    if (ready < 0) return errno == EINTR ? 0 : -1;
    if (ready == 0) return 0;
    const ssize_t n = ::recv(g_gameEnd, r, sizeof *r, MSG_DONTWAIT);
    if (n == 0) return -1;
    if (n < 0) return errno == EAGAIN || errno == EINTR ? 0 : -1;
    // A record of another size is no record of ours: passed over.
    return n == ssize_t(sizeof *r) ? 1 : 0;
}

}  // namespace runner_channel_cpp

using namespace runner_channel_cpp;

bool RunnerChannel_Attach() {
    const char* value = std::getenv(kRunnerChannelVariable);
    if (!value) return false;
    char* end = nullptr;
    const long fd = std::strtol(value, &end, 16);
    const bool usable = end && *end == '\0' && end != value && fd > 2 && fd < 65536 && IsSocket(int(fd));
    unsetenv(kRunnerChannelVariable);
    if (!usable) {
        DebugConsole.Output("Ignoring %s=%s: it names no channel\n", kRunnerChannelVariable, value);
        return false;
    }
    // This runner's alone: a runner it starts gets it only as game_change hands it on.
    fcntl(int(fd), F_SETFD, fcntl(int(fd), F_GETFD) | FD_CLOEXEC);
    g_gameEnd = int(fd);
    return true;
}

RunnerResume RunnerChannel_WaitForResume() {
    Record r;
    while (g_gameEnd >= 0) {
        if (!QuitWake_WaitReadable(g_gameEnd)) return RunnerResume::kQuit;
        const int got = ReadRecord(&r, 0);
        if (got < 0) break;
        // Input meant for the game before this one is dropped.
        if (got > 0 && r.kind == kResume) return RunnerResume::kResumed;
    }
    return RunnerResume::kOwnerGone;
}

int RunnerChannel_ExportForChild(posix_spawn_file_actions_t* start) {
    if (g_gameEnd < 0) {
        int pair[2];
        // The owner's end stays in this process; the games' end is handed to the child alone.
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) return -1;
        g_ownerEnd = pair[0];
        g_gameEnd = pair[1];
    }
    ChildProcess_HandNamed(start, g_gameEnd, kRunnerChannelVariable);
    return g_gameEnd;
}

void RunnerChannel_ClearExport() {
    unsetenv(kRunnerChannelVariable);
    // The owner hands the games' end on and keeps none of it: the games alone read it.
    if (g_ownerEnd >= 0 && g_gameEnd >= 0) {
        close(g_gameEnd);
        g_gameEnd = -1;
    }
}

void RunnerChannel_Send(const WindowEvent& event) {
    Record r;
    r.kind = kEvent;
    r.event = int32_t(event.kind);
    r.a = event.a, r.b = event.b, r.c = event.c;
    SendRecord(r);
}

void RunnerChannel_SendResume() {
    Record r;
    r.kind = kResume;
    SendRecord(r);
}

void RunnerChannel_Drain() {
    Record r;
    while (ReadRecord(&r, 0) > 0) {
        if (r.kind != kEvent || r.event < 0 || r.event > int32_t(WindowEventKind::kTouchUp)) continue;
        Window_HandleEvent({WindowEventKind(r.event), r.a, r.b, r.c});
    }
}

bool RunnerChannel_Active() { return g_ownerEnd >= 0 || g_gameEnd >= 0; }

void RunnerChannel_Reset() {
    if (g_ownerEnd >= 0) close(g_ownerEnd);
    if (g_gameEnd >= 0) close(g_gameEnd);
    g_ownerEnd = g_gameEnd = -1;
}
