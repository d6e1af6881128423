// A quit request as a descriptor: a wait on a read ends at what it waits for, at a quit raised
// before it began, and at a quit signal that another thread takes while it waits (which wakes no
// system call of the waiting thread); a wait for a child ends at the child's end, or at a quit
// with the child left running.
#include "runner/platform/quit_wake.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "runner/platform/child_process.h"

extern char** environ;

namespace {

void RaiseAtSignal(int) { QuitWake_Raise(); }

// A thread that takes SIGUSR1 (the waiting thread holds it blocked) and sends it to itself.
void* SignalOnAnotherThread(void*) {
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
    pthread_kill(pthread_self(), SIGUSR1);
    return nullptr;
}

class QuitWakeTest : public ::testing::Test {
protected:
    void SetUp() override { QuitWake_Lower(); }
    void TearDown() override { QuitWake_Lower(); }
};

TEST_F(QuitWakeTest, AWaitOnAReadEndsAtItsReadOrAtAQuitWhicheverComesFirst) {
    enum What { kSomethingToRead, kFarEndClosed, kQuitBefore, kQuitSignalOnAnotherThread };
    const struct {
        const char* what;
        What how;
        bool read;
    } cases[] = {{"something to read", kSomethingToRead, true},
                 {"the far end closed", kFarEndClosed, true},
                 {"a quit raised before the wait", kQuitBefore, false},
                 {"a quit signal taken by another thread", kQuitSignalOnAnotherThread, false}};
    struct sigaction action {}, old {};
    action.sa_handler = RaiseAtSignal;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &old), 0);
    sigset_t usr1, mask;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &mask);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuitWake_Lower();
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pthread_t thread{};
        bool threaded = false;
        switch (c.how) {
            case kSomethingToRead: ASSERT_EQ(write(pipeFds[1], "x", 1), 1); break;
            case kFarEndClosed:
                close(pipeFds[1]);
                pipeFds[1] = -1;
                break;
            case kQuitBefore: QuitWake_Raise(); break;
            case kQuitSignalOnAnotherThread:
                ASSERT_EQ(pthread_create(&thread, nullptr, SignalOnAnotherThread, nullptr), 0);
                threaded = true;
                break;
        }
        EXPECT_EQ(QuitWake_WaitReadable(pipeFds[0]), c.read);
        EXPECT_EQ(QuitWake_Raised(), !c.read);
        if (threaded) pthread_join(thread, nullptr);
        close(pipeFds[0]);
        if (pipeFds[1] >= 0) close(pipeFds[1]);
    }
    pthread_sigmask(SIG_SETMASK, &mask, nullptr);
    sigaction(SIGUSR1, &old, nullptr);
}

TEST_F(QuitWakeTest, AWaitForAChildEndsAtItsEndOrAtAQuitWithTheChildLeftRunning) {
    // A shell that ends when its input does: the test holds the input's far end.
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    auto start = [&](const char* script) {
        char sh[] = "/bin/sh", c[] = "-c";
        std::string text = script;
        char* argv[] = {sh, c, text.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_addclose(&actions, input[1]);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, sh, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    };
    int status = 0;
    const pid_t ends = start("exit 3");
    EXPECT_TRUE(ChildProcess_WaitUnlessQuit(ends, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;

    const pid_t waits = start("read line; exit 4");
    QuitWake_Raise();
    EXPECT_FALSE(ChildProcess_WaitUnlessQuit(waits, &status));
    EXPECT_EQ(waitpid(waits, &status, WNOHANG), 0) << "the child still runs";
    close(input[1]);
    ASSERT_EQ(waitpid(waits, &status, 0), waits);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
    close(input[0]);
}

}  // namespace
