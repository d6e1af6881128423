// A quit request as a descriptor: a wait on a read ends at what it waits for, at a quit raised
// before it began, and at a quit signal that another thread takes while it waits (which wakes no
// system call of the waiting thread).
#include "runner/platform/quit_wake.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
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

// Several descriptors, each watched for its own events: the first that is ready for what it is
// watched for answers, one ready only for something else does not, and a quit comes first.
TEST_F(QuitWakeTest, AWaitOnSeveralEndsAtTheOneReadyForItsOwnEvents) {
    const struct {
        const char* what;
        bool dataOnFirst, firstClosed, thirdClosed, quit;
        int expected;
    } cases[] = {
        {"the first closed", false, true, false, false, 0},
        {"the first has bytes, but only its close is watched; the third closed", true, false, true, false, 2},
        {"both closed: the first", false, true, true, false, 0},
        {"a quit raised before the wait", true, true, true, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuitWake_Lower();
        int first[2], second[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, first), 0);
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, second), 0);
        if (c.dataOnFirst) {
            ASSERT_EQ(write(first[1], "x", 1), 1);
        }
        if (c.firstClosed) shutdown(first[1], SHUT_WR);
        if (c.thirdClosed) shutdown(second[1], SHUT_WR);
        if (c.quit) QuitWake_Raise();
        const int fds[] = {first[0], -1, second[0]};
        const short events[] = {POLLRDHUP, POLLIN, POLLRDHUP};
        const int got = QuitWake_WaitAny(fds, events, 3);
        EXPECT_EQ(got, c.expected);
        for (const int fd : {first[0], first[1], second[0], second[1]}) close(fd);
    }
}

}  // namespace
