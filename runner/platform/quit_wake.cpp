#include "runner/platform/quit_wake.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdint>

namespace quit_wake_cpp {

int g_fd = -1;
// Set by a handler on whichever thread took the signal, read on others: an atomic that needs no
// lock is safe in a handler.
std::atomic<bool> g_raised{false};
std::atomic<unsigned long> g_raises{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<unsigned long>::is_always_lock_free);

// Without the descriptor (none could be made) a wait looks at the flag this often.
constexpr int kFlagLookMilliseconds = 100;

}  // namespace quit_wake_cpp

using namespace quit_wake_cpp;

void QuitWake_Lower() {
    if (g_fd < 0) g_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    g_raised.store(false);
    g_raises.store(0);
    uint64_t count = 0;
    if (g_fd >= 0)
        while (read(g_fd, &count, sizeof count) < 0 && errno == EINTR) {
        }
}

void QuitWake_Raise() {
    const int saved = errno;  // the code the handler interrupted may be about to read it
    g_raised.store(true);
    g_raises.fetch_add(1);
    if (g_fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(g_fd, &one, sizeof one);
    }
    errno = saved;
}

bool QuitWake_Raised() { return g_raised.load(); }

unsigned long QuitWake_Raises() { return g_raises.load(); }

int QuitWake_Descriptor() { return g_fd; }

namespace quit_wake_cpp {

// The wait of them all: `fds` with their `events`, and the quit descriptor after them. The index
// of the one that is ready; -1 at a quit, -2 when `milliseconds` (not -1) have passed.
int Wait(const int* fds, const short* events, int count, int milliseconds) {
    constexpr int kMost = 8;
    if (count < 0 || count > kMost) return -1;
    pollfd all[kMost + 1];
    for (int i = 0; i < count; ++i) all[i] = {fds[i], events[i], 0};
    all[count] = {g_fd, POLLIN, 0};
    const int watched = g_fd >= 0 ? count + 1 : count;
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (g_raised.load()) return -1;
        int wait = g_fd >= 0 ? -1 : kFlagLookMilliseconds;
        if (milliseconds >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            const int64_t left = int64_t(milliseconds) - spent.count();
            if (left <= 0) return -2;
            if (wait < 0 || left < wait) wait = int(left);
        }
        const int ready = poll(all, nfds_t(watched), wait);
        // A failed poll: the read or write that follows says what is wrong.
        if (ready < 0 && errno != EINTR) return 0;
        if (g_raised.load() || (ready > 0 && g_fd >= 0 && all[count].revents != 0)) return -1;
        for (int i = 0; ready > 0 && i < count; ++i)
            if (all[i].revents != 0) return i;
    }
}

}  // namespace quit_wake_cpp

namespace quit_wake_cpp {
constexpr short kReadable = POLLIN, kWritable = POLLOUT;
}  // namespace quit_wake_cpp

bool QuitWake_WaitReadable(int fd) { return Wait(&fd, &kReadable, 1, -1) == 0; }

bool QuitWake_WaitWritable(int fd) { return Wait(&fd, &kWritable, 1, -1) == 0; }

int QuitWake_WaitWritableWithin(int fd, int milliseconds) { return Wait(&fd, &kWritable, 1, milliseconds); }

int QuitWake_WaitAny(const int* fds, const short* events, int count) { return Wait(fds, events, count, -1); }
