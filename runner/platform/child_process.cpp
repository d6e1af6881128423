#include "runner/platform/child_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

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

bool ChildProcess_TakeOutput(int output, const std::function<void(const char*, size_t)>& take) {
    char bytes[4096];
    for (int reads = 0; reads < 16;) {
        const ssize_t n = read(output, bytes, sizeof bytes);
        if (n > 0) {
            if (take) take(bytes, size_t(n));
            ++reads;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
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
