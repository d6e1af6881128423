#include "runner/platform/quit_wake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace quit_wake_cpp {

int g_fd = -1;
// Set by a handler on whichever thread took the signal, read on others: an atomic that needs no
// lock is safe in a handler.
std::atomic<bool> g_raised{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Without the descriptor (none could be made) a wait looks at the flag this often.
constexpr int kFlagLookMilliseconds = 100;

}  // namespace quit_wake_cpp

using namespace quit_wake_cpp;

void QuitWake_Lower() {
    if (g_fd < 0) g_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    g_raised.store(false);
    uint64_t count = 0;
    if (g_fd >= 0)
        while (read(g_fd, &count, sizeof count) < 0 && errno == EINTR) {
        }
}

void QuitWake_Raise() {
    const int saved = errno;  // the code the handler interrupted may be about to read it
    g_raised.store(true);
    if (g_fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(g_fd, &one, sizeof one);
    }
    errno = saved;
}

bool QuitWake_Raised() { return g_raised.load(); }

int QuitWake_Descriptor() { return g_fd; }

bool QuitWake_WaitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {g_fd, POLLIN, 0}};
    for (;;) {
        if (g_raised.load()) return false;
        const int ready = poll(fds, g_fd >= 0 ? 2 : 1, g_fd >= 0 ? -1 : kFlagLookMilliseconds);
        if (ready < 0 && errno != EINTR) return true;  // the read says what is wrong
        if (g_raised.load() || (ready > 0 && fds[1].revents != 0)) return false;
        if (ready > 0 && fds[0].revents != 0) return true;
    }
}
