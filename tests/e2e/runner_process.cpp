/*
 * Spawns a program with both its output streams on one pipe and follows it through a process id,
 * the pipe's reading end and a growing text. Start sets up these three, and Read is the one place
 * where the text grows, so the child's output moves on only while a caller waits. Wait and Ended
 * both reap the child and record its exit code or signal; whichever comes first sets ended_, after
 * which the process id is no longer signalled or waited for.
 */
#include "tests/support/output_pipe.h"
#include "tests/support/time_scale.h"
#include "tests/e2e/runner_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>

#include "runner/platform/child_process.h"

extern char** environ;

namespace e2e {

RunnerProcess::~RunnerProcess() {
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
}

bool RunnerProcess::Start(const std::vector<std::string>& arguments, const std::string& program,
                          const std::string& directory) {
    if (out_ >= 0) close(out_);
    out_ = -1;
    ended_ = false;
    stalled_ = false;
    exitCode_ = -1;
    endSignal_ = 0;
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, which must stay unchanged until the spawn is
    // done.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFds[2];
    if (test_support::OutputPipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // The runner starts with SIGPIPE and SIGXFSZ as a shell gives them (the default), whatever this
    // process set.
    const ChildSignalDefaults signals;
    // The child starts with this thread's signal mask.
    sigset_t mask;
    // The spawned program inherits the mask of this moment, so the signals are blocked just around
    // the spawn and the thread's own mask is put back after it. blocked_ is then emptied, so a
    // later start does not inherit the request.
    pthread_sigmask(SIG_BLOCK, &blocked_, &mask);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, signals.Get(), argv.data(), environ);
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    sigemptyset(&blocked_);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy left open, the pipe would never report its end, even after the child has
    // gone.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        // With -1 here, Wait returns -1, Ended says true and Signal does nothing.
        pid_ = -1;
        return false;
    }
    out_ = pipeFds[0];
    return true;
}

bool RunnerProcess::Read(int milliseconds) {
    if (out_ < 0) return false;

    pollfd fd{out_, POLLIN, 0};
    // A quiet interval also gives true: it means "not at the end yet", and the callers' loops
    // watch the time.
    if (poll(&fd, 1, milliseconds) <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) {
        close(out_);
        out_ = -1;
        return false;
    }
    output_.append(buffer, size_t(n));
    return true;
}

bool RunnerProcess::WaitFor(const std::string& part, double seconds) {
    // The search covers the whole text, so a part that arrived earlier, or in two reads, is found
    // too.
    return WaitUntil([&part](const std::string& text) { return text.find(part) != std::string::npos; }, seconds);
}

bool RunnerProcess::WaitUntil(const std::function<bool(const std::string&)>& done, double seconds) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * test_support::TimeScale());
    while (!done(output_)) {
        if (std::chrono::steady_clock::now() > limit || !Read(20)) return done(output_);
    }
    return true;
}

int RunnerProcess::Wait(double seconds) {
    if (pid_ <= 0) return -1;
    if (ended_) return exitCode_;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds * test_support::TimeScale());
    if (stalled_) {
        // Nothing is read: the wait is for the process's end alone.
        const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        // Clamped to 0 below, because poll takes a negative timeout as waiting without end.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        pollfd p{ended, POLLIN, 0};
        if (ended < 0 || poll(&p, 1, int(std::max<int64_t>(left.count(), 0))) <= 0) kill(pid_, SIGKILL);
        if (ended >= 0) close(ended);
    }
    // Reading goes on during the wait, since a child that fills the pipe would block in its write
    // and not reach its exit.
    while (!stalled_ && Read(20)) {
        if (std::chrono::steady_clock::now() > limit) {
            kill(pid_, SIGKILL);
            break;
        }
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    ended_ = true;
    // An exit with 3 gives code 3 and signal 0; a SIGKILL gives code -1 and signal 9.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return exitCode_;
}

bool RunnerProcess::Ended() {
    if (pid_ <= 0 || ended_) return true;
    int status = 0;
    // WNOHANG returns 0 while the child runs. Once it is reaped, the remaining output is drained
    // in at most 256 reads of 4096 bytes, 1 MiB.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    ended_ = true;
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    // What it wrote before it ended, up to its end or a bound (a child of its may hold the pipe).
    for (int i = 0; i < 256 && out_ >= 0; ++i) Read(0);
    return true;
}

void RunnerProcess::Signal(int signal) {
    // The guard matters: kill with -1 would signal every process this one may reach, and a reaped
    // id may belong to another process.
    if (pid_ > 0 && !ended_) kill(pid_, signal);
}

int64_t RunnerProcess::PeakKiB() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    int64_t kib = 0;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmPeak:", 0) == 0) kib = std::stoll(line.substr(7));
    return kib;
}

bool RunnerProcess::StartUnderLimit(std::vector<std::string> arguments, int64_t limitKiB) {
    if (limitKiB <= 0) return Start(arguments);
    // The shell takes the argument after its script as $0, here the runner, and the rest as "$@".
    // Through exec the runner keeps the shell's process id, so Signal and PeakKiB reach it and not
    // a shell around it.
    arguments.insert(arguments.begin(),
                     {"-c", "ulimit -v " + std::to_string(limitKiB) + " && exec \"$0\" \"$@\"", RUNNER_EXECUTABLE});
    return Start(arguments, "/bin/sh");
}

void RunnerProcess::BlockAtStart(std::initializer_list<int> signals) {
    for (const int signal : signals) sigaddset(&blocked_, signal);
}

bool RunnerProcess::StallOutput() {
    if (out_ < 0) return false;
    // A writing end of the same pipe, of this process's own, that does not wait.
    const std::string path = "/proc/self/fd/" + std::to_string(out_);
    // Opening the pipe anew gives this end its own O_NONBLOCK, so the child's writes still block
    // as before.
    const int in = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return false;
    stalled_ = true;
    const std::string dots(4096, '.');
    // A full pipe ends the loop with EAGAIN; an interrupted write is tried again.
    while (write(in, dots.data(), dots.size()) > 0 || errno == EINTR) {
    }
    // Pages part filled leave room for a write smaller than a page: filled a byte at a time.
    while (write(in, ".", 1) > 0 || errno == EINTR) {
    }
    close(in);
    return true;
}

void RunnerProcess::CloseOutput() {
    if (out_ >= 0) close(out_);
    out_ = -1;
}

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    // Port 0 in the zeroed address lets the system pick one, which getsockname reads back; on
    // failure the result stays 0.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

}  // namespace e2e
