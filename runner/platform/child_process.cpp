#include "runner/platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <utility>

extern char** environ;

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

void ChildProcess_CloseAllBut(posix_spawn_file_actions_t* start, std::initializer_list<int> handed) {
    const int last = std::max(STDERR_FILENO, std::max(handed));
    // A close of a number the child does not hold is no failure of the start.
    for (int fd = STDERR_FILENO + 1; fd < last; ++fd)
        if (std::find(handed.begin(), handed.end(), fd) == handed.end()) posix_spawn_file_actions_addclose(start, fd);
    posix_spawn_file_actions_addclosefrom_np(start, last + 1);
}

ChildOutput::ChildOutput(ChildOutput&& other) noexcept { *this = std::move(other); }

ChildOutput& ChildOutput::operator=(ChildOutput&& other) noexcept {
    if (this == &other) return *this;
    Close();
    read_ = std::exchange(other.read_, -1);
    write_ = std::exchange(other.write_, -1);
    drainWait_ = std::exchange(other.drainWait_, -1);
    taken_ = std::exchange(other.taken_, 0);
    ended_ = std::exchange(other.ended_, false);
    return *this;
}

namespace child_process_cpp {

// Starts the drain: a shell that leaves at once a subshell of its own (then no child of the
// runner's), which waits for the end of its descriptor 4 and becomes `cat` of its 3, its input
// made so explicitly (an asynchronous list's input is /dev/null otherwise). The shell names
// descriptors up to 9 alone. True once the shell has ended well.
bool StartDrain(int pipe, int wait) {
    char sh[] = "/bin/sh", c[] = "-c", name[] = "child-output-drain";
    char script[] = "( read -r _ <&4; exec cat <&3 3<&- 4<&- ) >/dev/null 2>&1 </dev/null &";
    char* argv[] = {sh, c, script, name, nullptr};
    // Copies above the numbers they go to, so that no dup2 in the child puts one onto the other.
    const int pipeCopy = fcntl(pipe, F_DUPFD_CLOEXEC, 5), waitCopy = fcntl(wait, F_DUPFD_CLOEXEC, 5);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeCopy, 3);
    posix_spawn_file_actions_adddup2(&actions, waitCopy, 4);
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);
    // Out of reach of the signals a terminal sends the game's group, as the browser is.
    const ChildSignalDefaults signals(ChildSession::kOwn);
    pid_t pid = -1;
    const int spawned = pipeCopy < 0 || waitCopy < 0 ? EMFILE : posix_spawn(&pid, sh, &actions, signals.Get(), argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    for (const int fd : {pipeCopy, waitCopy})
        if (fd >= 0) close(fd);
    if (spawned != 0) {
        errno = spawned;
        return false;
    }
    // The shell only starts its subshell: this waits no longer than that.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        errno = ECHILD;
        return false;
    }
    return true;
}

}  // namespace child_process_cpp

bool ChildOutput::Make() {
    Close();
    int pipeEnds[2], waitEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    if (pipe2(waitEnds, O_CLOEXEC) != 0) {
        const int error = errno;
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        errno = error;
        return false;
    }
    // Room for a burst while no frame reads (a smaller pipe where the system refuses it): a
    // writer waits past it, as on any pipe.
    fcntl(pipeEnds[1], F_SETPIPE_SZ, 1 << 20);
    const bool drained = child_process_cpp::StartDrain(pipeEnds[0], waitEnds[0]);
    const int error = errno;
    close(waitEnds[0]);
    if (!drained) {
        for (const int fd : {pipeEnds[0], pipeEnds[1], waitEnds[1]}) close(fd);
        errno = error;
        return false;
    }
    read_ = pipeEnds[0];
    write_ = pipeEnds[1];
    drainWait_ = waitEnds[1];
    taken_ = 0;
    ended_ = false;
    return true;
}

void ChildOutput::Started() {
    if (write_ >= 0) close(write_);
    write_ = -1;
}

uint64_t ChildOutput::Readable() const {
    int held = 0;
    if (read_ < 0 || ioctl(read_, FIONREAD, &held) != 0) return taken_;
    return taken_ + uint64_t(std::max(held, 0));
}

bool ChildOutput::Take(uint64_t until, const std::function<void(const char*, size_t)>& take) {
    if (read_ < 0) return true;
    char bytes[4096];
    // The runner is the pipe's one reader until Close (the drain waits), and the descriptor is
    // shared with the drain, which reads it blocking: a read is made only of what is there.
    for (int reads = 0; reads < 16 && taken_ < until && !ended_;) {
        pollfd ready{read_, POLLIN, 0};
        if (poll(&ready, 1, 0) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (!(ready.revents & POLLIN)) {
            ended_ = (ready.revents & (POLLHUP | POLLERR)) != 0;
            break;
        }
        const ssize_t n = read(read_, bytes, size_t(std::min<uint64_t>(sizeof bytes, until - taken_)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            ended_ = true;
            break;
        }
        if (take) take(bytes, size_t(n));
        taken_ += uint64_t(n);
        ++reads;
    }
    return taken_ >= until || ended_;
}

void ChildOutput::Close() {
    for (int* fd : {&read_, &write_, &drainWait_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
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
