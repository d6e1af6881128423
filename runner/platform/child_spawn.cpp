// A child that a library starts gets the runner's standard output and errors as the runner was
// given them, not the pipe of its own the runner has made them (output_write.h): a program
// writing into that pipe would write at the pace of the runner's writer and under its bound, and
// into a descriptor that never waits. fork() has the output's own handler (the child's 1 and 2 are
// made the originals again); the rest go past it, and are taken here, defined in this program,
// which the dynamic linker finds before the C library for every library, loaded at start or later:
//   - posix_spawn and posix_spawnp: with no file actions, the child is given the originals as its
//     1 and 2; file actions made by posix_spawn_file_actions_init give them first of all, so that
//     the caller's own actions (a pipe onto 1, a close of 2) come after and win;
//   - system and popen, which the C library starts through its own spawn: made again here, as the
//     C library makes them (the shell's "-c --", the quit signals ignored while system waits, a
//     popen's status read by its pclose), the child given the originals where the caller does not
//     give it a descriptor of its own;
//   - vfork: made a fork, which the output's handler takes (the caller's child only execs or
//     exits, as after a vfork).
// Until the runner has taken the standard streams over, and where it has not (a regular file),
// every call goes to the C library's as it is. The originals are kept for the process's life as
// descriptors of this file's own (close-on-exec), so that a file action made with them stays
// valid after the output gives them back at its end. A child that a library starts with clone()
// or a system call of its own, or with file actions made before the take-over (a library's
// constructor), gets the pipe; the output's writer drains it as a library's own writes.
//
// Linked into the runner alone (runner_child_spawn), outside any unity build: it defines C library
// functions.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <mutex>
#include <utility>
#include <vector>

#include "runner/platform/output_write.h"

extern char** environ;

namespace child_spawn_cpp {

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[], char* const[]);
using ActionsInit = int (*)(posix_spawn_file_actions_t*);

Spawn NextSpawn() {
    static const Spawn next = Next<Spawn>("posix_spawn");
    return next;
}
Spawn NextSpawnp() {
    static const Spawn next = Next<Spawn>("posix_spawnp");
    return next;
}
ActionsInit NextActionsInit() {
    static const ActionsInit next = Next<ActionsInit>("posix_spawn_file_actions_init");
    return next;
}

// The originals of 1 and 2 (index 1 and 2), -1 where the runner has not taken them over. Made at
// the first start after the take-over; looked at without the lock once made.
std::mutex g_keepLock;
int g_kept[3] = {-1, -1, -1};
bool g_keptBoth = false;

// Whether a child is to be given an original, and which: `fd` -1 where it gets what the runner holds.
bool Originals(int (&kept)[3]) {
    std::lock_guard<std::mutex> lock(g_keepLock);
    if (!g_keptBoth) {
        for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
            if (g_kept[fd] >= 0) continue;
            const int original = Output_StandardStream(fd);
            if (original != fd) g_kept[fd] = fcntl(original, F_DUPFD_CLOEXEC, 3);
        }
        g_keptBoth = g_kept[1] >= 0 && g_kept[2] >= 0;
    }
    kept[1] = g_kept[1];
    kept[2] = g_kept[2];
    return kept[1] >= 0 || kept[2] >= 0;
}

// The child's 1 and 2 made the originals: the first of its actions.
void GiveOriginals(posix_spawn_file_actions_t* actions, const int (&kept)[3]) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO})
        if (kept[fd] >= 0) posix_spawn_file_actions_adddup2(actions, kept[fd], fd);
}

int SpawnWithOriginals(Spawn next, pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                       const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    if (!next) return ENOSYS;
    int kept[3];
    if (actions || !Originals(kept)) return next(pid, path, actions, attributes, argv, envp);
    posix_spawn_file_actions_t own;
    if (const int failed = NextActionsInit()(&own); failed != 0) return failed;
    GiveOriginals(&own, kept);
    const int spawned = next(pid, path, &own, attributes, argv, envp);
    posix_spawn_file_actions_destroy(&own);
    return spawned;
}

// The shell a command runs in, as the C library runs it.
int SpawnShell(pid_t* pid, const char* command, const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes) {
    char sh[] = "sh", c[] = "-c", dashes[] = "--";
    char* argv[] = {sh, c, dashes, const_cast<char*>(command), nullptr};
    return NextSpawn()(pid, "/bin/sh", actions, attributes, argv, environ);
}

// system(): SIGINT and SIGQUIT ignored while any call waits (counted, as calls may overlap),
// SIGCHLD blocked in the calling thread, the child given the dispositions and the mask there were.
std::mutex g_systemLock;
int g_systemWaits = 0;
struct sigaction g_savedInterrupt, g_savedQuit;

int System(const char* command, const int (&kept)[3]) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    {
        std::lock_guard<std::mutex> lock(g_systemLock);
        if (g_systemWaits++ == 0) {
            sigaction(SIGINT, &ignore, &g_savedInterrupt);
            sigaction(SIGQUIT, &ignore, &g_savedQuit);
        }
    }
    sigset_t child, saved;
    sigemptyset(&child);
    sigaddset(&child, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &child, &saved);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    if (g_savedInterrupt.sa_handler != SIG_IGN) sigaddset(&defaults, SIGINT);
    if (g_savedQuit.sa_handler != SIG_IGN) sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &saved);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawn_file_actions_t actions;
    NextActionsInit()(&actions);
    GiveOriginals(&actions, kept);
    pid_t pid = -1;
    int status = 0;
    if (SpawnShell(&pid, command, &actions, &attributes) == 0) {
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                status = -1;
                break;
            }
        }
    } else {
        // As a shell that could not run the command would have ended.
        status = 127 << 8;
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);

    const int error = errno;
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    {
        std::lock_guard<std::mutex> lock(g_systemLock);
        if (--g_systemWaits == 0) {
            sigaction(SIGINT, &g_savedInterrupt, nullptr);
            sigaction(SIGQUIT, &g_savedQuit, nullptr);
        }
    }
    errno = error;
    return status;
}

// The streams popen made here, each with its child, for pclose.
std::mutex g_pipesLock;
std::vector<std::pair<FILE*, pid_t>>& Pipes() {
    static auto* pipes = new std::vector<std::pair<FILE*, pid_t>>();
    return *pipes;
}

FILE* Popen(const char* command, const char* mode, const int (&kept)[3]) {
    // "r" or "w", and "e" (close-on-exec, which every descriptor of the runner's is anyway).
    const bool reading = mode[0] == 'r';
    if ((mode[0] != 'r' && mode[0] != 'w') || strspn(mode + 1, "e") != strlen(mode + 1)) {
        errno = EINVAL;
        return nullptr;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    const int ours = reading ? ends[0] : ends[1], theirs = reading ? ends[1] : ends[0];
    posix_spawn_file_actions_t actions;
    NextActionsInit()(&actions);
    GiveOriginals(&actions, kept);
    posix_spawn_file_actions_adddup2(&actions, theirs, reading ? STDOUT_FILENO : STDIN_FILENO);
    pid_t pid = -1;
    const int spawned = SpawnShell(&pid, command, &actions, nullptr);
    posix_spawn_file_actions_destroy(&actions);
    close(theirs);
    FILE* stream = spawned == 0 ? fdopen(ours, reading ? "r" : "w") : nullptr;
    if (!stream) {
        const int error = spawned != 0 ? spawned : errno;
        close(ours);
        if (spawned == 0) waitpid(pid, nullptr, 0);
        errno = error;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(g_pipesLock);
    Pipes().emplace_back(stream, pid);
    return stream;
}

}  // namespace child_spawn_cpp

extern "C" {

int posix_spawn_file_actions_init(posix_spawn_file_actions_t* actions) noexcept {
    using namespace child_spawn_cpp;
    const ActionsInit next = NextActionsInit();
    if (!next) return ENOSYS;
    if (const int failed = next(actions); failed != 0) return failed;
    int kept[3];
    if (Originals(kept)) GiveOriginals(actions, kept);
    return 0;
}

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes,
                char* const argv[], char* const envp[]) {
    using namespace child_spawn_cpp;
    return SpawnWithOriginals(NextSpawn(), pid, path, actions, attributes, argv, envp);
}

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions, const posix_spawnattr_t* attributes,
                 char* const argv[], char* const envp[]) {
    using namespace child_spawn_cpp;
    return SpawnWithOriginals(NextSpawnp(), pid, file, actions, attributes, argv, envp);
}

int system(const char* command) {
    using namespace child_spawn_cpp;
    int kept[3];
    if (!Originals(kept)) {
        using System = int (*)(const char*);
        static const System next = Next<System>("system");
        return next ? next(command) : -1;
    }
    // Whether a shell is there to run commands.
    if (!command) return System("exit 0", kept) == 0;
    return System(command, kept);
}

// The caller's end of the pipe is close-on-exec; the child's alone is inherited, as its 1 or 0.
FILE* popen(const char* command, const char* mode) {
    using namespace child_spawn_cpp;
    int kept[3];
    if (!Originals(kept)) {
        using Popen = FILE* (*)(const char*, const char*);
        static const Popen next = Next<Popen>("popen");
        if (!next) errno = ENOSYS;
        return next ? next(command, mode) : nullptr;
    }
    return Popen(command, mode, kept);
}

int pclose(FILE* stream) {
    using namespace child_spawn_cpp;
    pid_t pid = -1;
    {
        std::lock_guard<std::mutex> lock(g_pipesLock);
        for (auto it = Pipes().begin(); it != Pipes().end(); ++it) {
            if (it->first != stream) continue;
            pid = it->second;
            Pipes().erase(it);
            break;
        }
    }
    if (pid < 0) {
        // One the C library's popen made (before the take-over).
        using Pclose = int (*)(FILE*);
        static const Pclose next = Next<Pclose>("pclose");
        return next ? next(stream) : -1;
    }
    fclose(stream);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

pid_t vfork() noexcept { return fork(); }

}  // extern "C"
