#include "runner/platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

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

bool ChildProcess_WaitUnlessQuit(pid_t pid, int* status, int output, const std::function<void(const char*, size_t)>& take) {
    const int ended = pidfd_open(pid, 0);  // readable once the child has ended
    // The pipe is the runner's own: nobody else reads it.
    if (output >= 0) fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
    bool reading = output >= 0, quit = false;
    for (;;) {
        int fds[2], count = 0, endedAt = -1;
        if (ended >= 0) fds[endedAt = count++] = ended;
        if (reading) fds[count++] = output;
        if (count == 0) break;
        const int ready = QuitWake_WaitReadableOf(fds, count);
        if (ready < 0) {
            quit = true;
            break;
        }
        if (ready == endedAt) break;
        reading = ChildProcess_TakeOutput(output, take);
    }
    // What the child (or a program it left running) wrote last is taken without waiting.
    if (reading) ChildProcess_TakeOutput(output, take);
    if (ended >= 0) close(ended);
    if (quit) return false;
    // Without the descriptor (a kernel that has none) the wait ends at the signal's interruption.
    for (;;) {
        if (waitpid(pid, status, 0) == pid) return true;
        if (errno != EINTR || QuitWake_Raised()) return false;
    }
}
