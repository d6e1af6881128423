#include "runner/platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <csignal>

extern char** environ;

namespace {

// Starts `sh -c 'kill -PIPE $$'` and tells how it ended: with the default disposition the shell
// dies of the signal; with an inherited ignore it lives on to exit 0.
int EndOfAShellThatSendsItselfSigpipe(const posix_spawnattr_t* attributes) {
    char sh[] = "/bin/sh", c[] = "-c", script[] = "kill -PIPE $$; exit 0";
    char* argv[] = {sh, c, script, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, sh, nullptr, attributes, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

TEST(ChildSignalDefaults, AProgramStartedWhileTheRunnerIgnoresSigpipeGetsItsDefaultBack) {
    void (*before)(int) = std::signal(SIGPIPE, SIG_IGN);
    const ChildSignalDefaults signals;
    EXPECT_EQ(EndOfAShellThatSendsItselfSigpipe(nullptr), 0) << "without them the ignore is inherited";
    EXPECT_EQ(EndOfAShellThatSendsItselfSigpipe(signals.Get()), SIGPIPE);
    std::signal(SIGPIPE, before);
}

}  // namespace
