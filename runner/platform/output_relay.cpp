#include "runner/platform/output_relay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/pidfd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace output_relay_cpp {

// The most a write holds (whole lines up to it), and what the relay reads ahead of the terminal.
constexpr size_t kRelayWriteBytes = 16384;
constexpr size_t kRelayHeldBytes = size_t(64) << 10;

// Writes all of `text` into `fd`, waiting as long as it takes; false once it fails (the terminal
// gone). Async-signal-safe: the relay is a copy of a process that may have other threads.
bool RelayWrite(int fd, const char* text, size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n > 0) {
            text += n;
            length -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A description another process made non-blocking: wait for room.
        pollfd p{fd, POLLOUT, 0};
        if (n < 0 && errno == EAGAIN && poll(&p, 1, -1) >= 0) continue;
        return false;
    }
    return true;
}

[[noreturn]] void RelayMain(int from, int terminal) {
    // A Ctrl+C, a Ctrl+Z or a group's SIGTERM is the runner's to answer: the relay still writes
    // the runner's end. A terminal hung up ends it.
    struct sigaction action{};
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        const bool ignored = signal == SIGINT || signal == SIGQUIT || signal == SIGTERM || signal == SIGTSTP || signal == SIGPIPE;
        action.sa_handler = ignored ? SIG_IGN : SIG_DFL;
        sigaction(signal, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The pipe as 0 and the terminal as 1, nothing else held: no descriptor of the runner's (the
    // pipe's writing end above all, which would keep the relay from its end) lives on in it. (It
    // starts no program: close-on-exec changes nothing for it.)
    const int input = fcntl(from, F_DUPFD_CLOEXEC, 3);
    const int output = fcntl(terminal, F_DUPFD_CLOEXEC, 3);
    if (input < 0 || output < 0 || dup3(input, 0, O_CLOEXEC) != 0 || dup3(output, 1, O_CLOEXEC) != 1) _exit(1);
    close_range(2, ~0U, 0);
    prctl(PR_SET_NAME, "runner relay", 0, 0, 0);
    static char held[kRelayHeldBytes];  // the child's own copy: it allocates nothing
    size_t size = 0;
    bool ended = false;
    for (;;) {
        if (!ended && size < sizeof held) {
            const ssize_t n = read(0, held + size, sizeof held - size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) _exit(1);
            if (n == 0) ended = true;
            size += size_t(n > 0 ? n : 0);
        }
        // Whole lines, each write no more than kRelayWriteBytes; a longer line, or what is left at
        // the end, as it is.
        size_t done = 0;
        while (done < size) {
            const size_t most = std::min(size - done, kRelayWriteBytes);
            const char* end = static_cast<const char*>(memrchr(held + done, '\n', most));
            const size_t piece = end ? size_t(end - (held + done)) + 1 : ended || most == kRelayWriteBytes ? most : 0;
            if (piece == 0) break;
            if (!RelayWrite(1, held + done, piece)) _exit(1);
            done += piece;
        }
        std::memmove(held, held + done, size - done);
        size -= done;
        if (ended && size == 0) _exit(0);
    }
}

}  // namespace output_relay_cpp

bool OutputRelay_Start(OutputRelay* relay, int terminal, int* pipe) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    // No fork handler runs: the relay runs only its loop, which calls what a signal handler may.
    const pid_t pid = _Fork();
    if (pid == 0) output_relay_cpp::RelayMain(ends[0], terminal);
    close(ends[0]);
    if (pid < 0) {
        close(ends[1]);
        return false;
    }
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    *pipe = ends[1];
    relay->pid = pid;
    relay->ended = pidfd_open(pid, 0);
    return true;
}

bool OutputRelay_Runs(OutputRelay* relay) {
    if (relay->pid <= 0) return false;
    int status = 0;
    if (waitpid(relay->pid, &status, WNOHANG) == 0) return true;
    relay->pid = 0;  // reaped, or not this process's child (a forked child's copy)
    return false;
}

void OutputRelay_WaitForEnd(OutputRelay* relay, int milliseconds) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t left = milliseconds - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
        if (!OutputRelay_Runs(relay) || left <= 0) return;
        pollfd p{relay->ended, POLLIN, 0};
        if (relay->ended < 0) {
            const timespec pause{0, 1000000};  // nothing to poll: looked at each millisecond
            nanosleep(&pause, nullptr);
        } else if (poll(&p, 1, int(left)) < 0 && errno != EINTR) {
            return;
        }
    }
}

void OutputRelay_Forget(OutputRelay* relay) {
    OutputRelay_Runs(relay);
    if (relay->ended >= 0) close(relay->ended);
    *relay = {};
}
