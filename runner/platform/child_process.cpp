#include "runner/platform/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

ChildSignalDefaults::ChildSignalDefaults(ChildSession session) {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, short(POSIX_SPAWN_SETSIGDEF | (session == ChildSession::kOwn ? POSIX_SPAWN_SETSID : 0)));
}

ChildSignalDefaults::~ChildSignalDefaults() { posix_spawnattr_destroy(&attributes_); }

void ChildProcess_Hand(posix_spawn_file_actions_t* start, int fd) {
    // A descriptor put onto its own number loses close-on-exec in the child alone.
    posix_spawn_file_actions_adddup2(start, fd, fd);
}

void ChildProcess_HandNamed(posix_spawn_file_actions_t* start, int fd, const char* variable) {
    char text[32];
    std::snprintf(text, sizeof text, "%X", unsigned(fd));
    setenv(variable, text, 1);
    ChildProcess_Hand(start, fd);
}

void ChildProcess_CloseAllBut(posix_spawn_file_actions_t* start, std::initializer_list<int> handed) {
    const int last = std::max(STDERR_FILENO, std::max(handed));
    // A close of a number the child does not hold is no failure of the start.
    for (int fd = STDERR_FILENO + 1; fd < last; ++fd)
        if (std::find(handed.begin(), handed.end(), fd) == handed.end()) posix_spawn_file_actions_addclose(start, fd);
    posix_spawn_file_actions_addclosefrom_np(start, last + 1);
}

bool ChildProcess_Ended(pid_t pid, int* status) {
    for (;;) {
        const pid_t got = waitpid(pid, status, WNOHANG);
        if (got == pid) return true;
        if (got == 0) return false;
        if (errno == EINTR) continue;
        *status = 0;
        return true;
    }
}
