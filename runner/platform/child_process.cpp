#include "runner/platform/child_process.h"

#include <signal.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "runner/platform/quit_wake.h"

ChildSignalDefaults::ChildSignalDefaults() {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF);
}

ChildSignalDefaults::~ChildSignalDefaults() { posix_spawnattr_destroy(&attributes_); }

bool ChildProcess_WaitUnlessQuit(pid_t pid, int* status) {
    const int ended = pidfd_open(pid, 0);  // readable once the child has ended
    if (ended >= 0) {
        const bool waited = QuitWake_WaitReadable(ended);
        close(ended);
        if (!waited) return false;
    }
    // Without the descriptor (a kernel that has none) the wait ends at the signal's interruption.
    for (;;) {
        if (waitpid(pid, status, 0) == pid) return true;
        if (errno != EINTR || QuitWake_Raised()) return false;
    }
}
