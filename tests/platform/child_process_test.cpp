#include "runner/platform/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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

}  // namespace
