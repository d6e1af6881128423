// A quit request as a descriptor: a wait on a read ends at what it waits for, at a quit raised
// before it began, and at a quit signal that another thread takes while it waits (which wakes no
// system call of the waiting thread).
#include "runner/platform/quit_wake.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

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

}  // namespace
