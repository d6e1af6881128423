#include "runner/platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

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

// What a child (here a descriptor of the output's own description, as the child's 1 and 2 are)
// writes is taken in order, at most 64 KiB a call; once the reader has gone its writes still go
// in, and past the room they fail, never raising a signal; nothing truncates what was written.
TEST(ChildOutput, TakesWhatTheChildWritesAndOutlivesItsReaderUpToItsRoom) {
    constexpr size_t kRoom = 128 * 1024;
    ChildOutput output;
    ASSERT_TRUE(output.Make(kRoom));
    const int child = dup(output.Descriptor());
    ASSERT_GE(child, 0);
    const std::string first(100 * 1024, 'a');
    ASSERT_EQ(write(child, first.data(), first.size()), ssize_t(first.size()));
    std::string taken;
    const auto take = [&taken](const char* bytes, size_t n) { taken.append(bytes, n); };
    EXPECT_FALSE(output.Take(UINT64_MAX, take));
    EXPECT_EQ(taken.size(), 64u * 1024);
    EXPECT_TRUE(output.Take(UINT64_MAX, take));
    EXPECT_EQ(taken, first);
    // Up to what it had written at a point (its end), not past it.
    ASSERT_EQ(write(child, "bc", 2), 2);
    EXPECT_TRUE(output.Take(first.size() + 1, take));
    EXPECT_EQ(taken, first + "b");
    output.Close();
    const std::string rest(kRoom - first.size() - 2, 'd');
    EXPECT_EQ(write(child, rest.data(), rest.size()), ssize_t(rest.size()));
    EXPECT_EQ(write(child, "e", 1), -1);
    EXPECT_EQ(errno, EPERM);
    EXPECT_NE(ftruncate(child, 0), 0);
    close(child);
}

}  // namespace
