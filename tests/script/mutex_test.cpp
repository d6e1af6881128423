// The named recursive mutex: exclusion between threads, re-entry by the holder, and waiters that
// go to sleep being let in when the holder leaves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "runner/script/memory/mutex.h"

namespace {

TEST(MutexTest, ExcludesOtherThreadsAndLetsTheHolderIn) {
    Mutex mutex("TestMutex");
    EXPECT_STREQ(mutex.Name(), "TestMutex");
    int64_t counter = 0;  // plain: only the mutex keeps the increments apart
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                MutexLock outer(mutex);
                MutexLock inner(mutex);  // re-entry must neither block nor release early
                int64_t seen = counter;
                if (i % 64 == 0) std::this_thread::yield();  // let others pile up behind us
                counter = seen + 1;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(counter, int64_t(kThreads) * kRounds);
}

TEST(MutexTest, SleepingWaitersAreLetInOneByOne) {
    Mutex mutex("TestMutex");
    constexpr int kWaiters = 3;
    std::atomic<int> inside{0};
    std::atomic<int> done{0};
    mutex.Lock();
    std::vector<std::thread> waiters;
    for (int t = 0; t < kWaiters; ++t) {
        waiters.emplace_back([&] {
            MutexLock hold(mutex);
            EXPECT_EQ(inside.fetch_add(1), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            inside.fetch_sub(1);
            ++done;
        });
    }
    // Long enough for every waiter to stop spinning and sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(done.load(), 0);
    mutex.Unlock();
    for (std::thread& t : waiters) t.join();
    EXPECT_EQ(done.load(), kWaiters);
}

}  // namespace
