// A mutex destroyed while another thread still holds it, its memory then freed and reused (the
// heap's links over its first 16 bytes, its lock word among them; the rest as it was): the
// holder's unlock writes nothing into the memory once the destroy has returned, and the destroy
// succeeds once the holder has let go. The
// holder lets go only when the destroy waits for it (the lock word shows a waiter) or when the
// memory has been reused, whichever comes first, so the order of the two is the test's, not the
// scheduler's.
#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace mutex_destroy_test {
namespace {

// The thread checker reports each destroy of a mutex that is held, which is what these tests do.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadChecker = true;
#else
constexpr bool kThreadChecker = false;
#endif

TEST(MutexDestroy, AMutexDestroyedWhileHeldWaitsForItsHolderBeforeItsMemoryCanBeReused) {
    if (kThreadChecker) GTEST_SKIP() << "the thread checker reports the destroy of a held mutex";
    alignas(pthread_mutex_t) unsigned char memory[sizeof(pthread_mutex_t)];
    auto* mutex = new (memory) pthread_mutex_t;
    ASSERT_EQ(pthread_mutex_init(mutex, nullptr), 0);
    std::atomic<bool> held{false}, reused{false};
    std::thread holder([&] {
        pthread_mutex_lock(mutex);
        held = true;
        // The lock word is 2 once another thread waits for the lock.
        while (!reused && __atomic_load_n(&mutex->__data.__lock, __ATOMIC_ACQUIRE) != 2) std::this_thread::yield();
        pthread_mutex_unlock(mutex);
    });
    while (!held) std::this_thread::yield();
    const int destroyed = pthread_mutex_destroy(mutex);
    // The memory freed: the heap writes its links where the lock word and the holder's count lie.
    constexpr size_t kLinks = 16;
    unsigned char pattern[kLinks];
    std::memset(pattern, 0xA5, sizeof pattern);
    std::memcpy(memory, pattern, kLinks);
    reused = true;
    holder.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(std::memcmp(memory, pattern, kLinks), 0) << "the holder's unlock wrote into the freed memory";
}

// A mutex nobody holds, and one the destroying thread holds itself, are answered as the C library
// answers them: destroyed, and refused at once.
TEST(MutexDestroy, AMutexNobodyElseHoldsIsAnsweredAtOnce) {
    if (kThreadChecker) GTEST_SKIP() << "the thread checker reports the destroy of a held mutex";
    pthread_mutex_t free = PTHREAD_MUTEX_INITIALIZER;
    EXPECT_EQ(pthread_mutex_destroy(&free), 0);
    pthread_mutex_t own = PTHREAD_MUTEX_INITIALIZER;
    pthread_mutex_lock(&own);
    EXPECT_EQ(pthread_mutex_destroy(&own), EBUSY);
    pthread_mutex_unlock(&own);
    EXPECT_EQ(pthread_mutex_destroy(&own), 0);
}

}  // namespace
}  // namespace mutex_destroy_test
