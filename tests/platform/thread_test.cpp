#include "runner/platform/thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

struct Seen {
    char name[16] = {};
    bool main = true;
    void* data = nullptr;
};

int RecordThread(Thread* thread) {
    Seen* seen = static_cast<Seen*>(thread->userData);
    seen->data = thread->userData;
    pthread_getname_np(pthread_self(), seen->name, sizeof seen->name);
    seen->main = Thread_IsMainThread();
    return 7;
}

TEST(ThreadTest, StartsNamedThreadThatIsNotTheMainThread) {
    Thread_MarkMainThread();
    Seen seen;
    Thread thread;
    ASSERT_TRUE(Thread_Start(&thread, RecordThread, &seen, "Job Worker Thread", kThreadPriorityNormal));
    Thread_Wait(&thread);
    // The system keeps 15 bytes of a name.
    EXPECT_STREQ(seen.name, "Job Worker Thre");
    EXPECT_FALSE(seen.main);
    EXPECT_EQ(seen.data, &seen);
    EXPECT_FALSE(thread.running.load());
    EXPECT_TRUE(Thread_IsMainThread());
}

TEST(ThreadTest, WaitingTwiceOrForAThreadNeverStartedReturns) {
    Thread never;
    Thread_Wait(&never);

    Seen seen;
    Thread thread;
    ASSERT_TRUE(Thread_Start(&thread, RecordThread, &seen, "GC Thread", kThreadPriorityBelowNormal));
    Thread_Wait(&thread);
    Thread_Wait(&thread);
    EXPECT_STREQ(seen.name, "GC Thread");
}

// A thread that runs out of memory ends alone: the process goes on (std::terminate ended it) and
// the main thread is told which thread it was, the first only.
TEST(ThreadTest, AThreadThatRunsOutOfMemoryEndsAloneAndIsNamed) {
    EXPECT_EQ(Thread_RanOutOfMemory(), nullptr);
    auto refused = [](Thread*) -> int { throw std::bad_alloc(); };
    Thread first, second;
    ASSERT_TRUE(Thread_Start(&first, refused, nullptr, "Ogg Stream", kThreadPriorityNormal));
    Thread_Wait(&first);
    ASSERT_TRUE(Thread_Start(&second, refused, nullptr, "Audio Sync", kThreadPriorityNormal));
    Thread_Wait(&second);
    EXPECT_FALSE(first.running.load());
    ASSERT_NE(Thread_RanOutOfMemory(), nullptr);
    EXPECT_STREQ(Thread_RanOutOfMemory(), "Ogg Stream");
}

}  // namespace
