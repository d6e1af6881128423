#include "runner/platform/child_process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>

extern char** environ;

namespace {

// Starts `sh -c 'kill -<signal> $$'` and tells how it ended: with the default disposition the
// shell dies of the signal; with an inherited ignore it lives on to exit 0.
int EndOfAShellThatSendsItself(int signal, const posix_spawnattr_t* attributes) {
    char sh[] = "/bin/sh", c[] = "-c";
    std::string script = "kill -" + std::to_string(signal) + " $$; exit 0";
    char* argv[] = {sh, c, script.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, sh, nullptr, attributes, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(ChildSignalDefaults, AProgramStartedWhileTheRunnerIgnoresSigpipeGetsItsDefaultBack) {
    // The signals the runner ignores: a closed pipe's, and a file's past the size limit.
    for (const int signal : {SIGPIPE, SIGXFSZ}) {
        SCOPED_TRACE(signal);
        void (*before)(int) = std::signal(signal, SIG_IGN);
        const ChildSignalDefaults signals;
        EXPECT_EQ(EndOfAShellThatSendsItself(signal, nullptr), 0) << "without them the ignore is inherited";
        EXPECT_EQ(EndOfAShellThatSendsItself(signal, signals.Get()), signal);
        std::signal(signal, before);
    }
}

// What a child (here a copy of the output's writing end, as the child's 1 and 2 are) writes is
// taken in order, whole (the drain takes none of it while the runner reads), at most 64 KiB a
// call and up to a point (its end) when asked; once the runner has stopped reading, the child's
// writes go on without end and never fail or raise a signal, and the end of the last writer is
// the pipe's end.
TEST(ChildOutput, TakesWhatTheChildWritesAndItsDrainTakesTheRestWhenTheRunnerStops) {
    ChildOutput output;
    ASSERT_TRUE(output.Make());
    const int child = fcntl(output.Descriptor(), F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(child, 0);
    output.Started();
    const std::string first(100 * 1024, 'a');
    ASSERT_EQ(write(child, first.data(), first.size()), ssize_t(first.size()));
    std::string taken;
    const auto take = [&taken](const char* bytes, size_t n) { taken.append(bytes, n); };
    EXPECT_EQ(output.Readable(), first.size());
    EXPECT_FALSE(output.Take(UINT64_MAX, take));
    EXPECT_EQ(taken.size(), 64u * 1024);
    EXPECT_FALSE(output.Take(UINT64_MAX, take)) << "the writer is still there";
    EXPECT_EQ(taken, first);
    ASSERT_EQ(write(child, "bc", 2), 2);
    EXPECT_TRUE(output.Take(first.size() + 1, take));
    EXPECT_EQ(taken, first + "b");
    output.Close();
    // Far past any pipe's room, with SIGPIPE's default: the drain reads it all.
    void (*before)(int) = std::signal(SIGPIPE, SIG_DFL);
    const std::string block(1 << 20, 'd');
    size_t written = 0;
    for (int i = 0; i < 16; ++i) written += size_t(std::max<ssize_t>(write(child, block.data(), block.size()), 0));
    std::signal(SIGPIPE, before);
    EXPECT_EQ(written, 16 * block.size());
    close(child);
}

// Once every writer has closed the pipe, a take says it is all taken.
TEST(ChildOutput, TheLastWritersEndIsTheOutputsEnd) {
    ChildOutput output;
    ASSERT_TRUE(output.Make());
    ASSERT_EQ(write(output.Descriptor(), "last\n", 5), 5);
    output.Started();
    std::string taken;
    EXPECT_TRUE(output.Take(UINT64_MAX, [&taken](const char* bytes, size_t n) { taken.append(bytes, n); }));
    EXPECT_EQ(taken, "last\n");
}

}  // namespace
