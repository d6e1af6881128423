#include "runner/platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>

#include "runner/platform/std_thread.h"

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

// Once the start returns the new thread has set itself up (its name, its signal stack, the
// allocator's arena its first block makes), for a std::thread made as the runner's threads are
// too: what it takes as it begins is taken before its maker weighs what is left (the OpenGL
// driver's room); it was taken while the maker went on.
TEST(ThreadTest, AStartedThreadHasSetItselfUpWhenTheStartReturns) {
    std::atomic<bool> go{false};
    const auto named = [](pthread_t handle) {
        char name[16] = {};
        pthread_getname_np(handle, name, sizeof name);
        return std::string(name);
    };
    Thread thread;
    ASSERT_TRUE(Thread_Start(
        &thread,
        [](Thread* t) {
            auto* wait = static_cast<std::atomic<bool>*>(t->userData);
            while (!wait->load()) wait->wait(false);
            return 0;
        },
        &go, "Ogg Stream", kThreadPriorityNormal));
    std::thread made = Thread_StartStd("Video Session", [&go] {
        while (!go.load()) go.wait(false);
    });
    EXPECT_EQ(named(thread.handle), "Ogg Stream");
    EXPECT_EQ(named(made.native_handle()), "Video Session");
    go.store(true);
    go.notify_all();
    Thread_Wait(&thread);
    made.join();
}

// A std::thread made as the runner's threads are that runs out of memory ends alone and is named
// to the main thread, which ends the game for want of memory: it ended the process in
// std::terminate (the HTTP requests', the audio groups' loads, a video's session).
TEST(ThreadTest, AStdThreadThatRunsOutOfMemoryEndsAloneAndIsNamed) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::thread made = Thread_StartStd("Audio Group", [] { throw std::bad_alloc(); });
            made.join();
            const char* named = Thread_RanOutOfMemory();
            std::_Exit(named && std::strcmp(named, "Audio Group") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
