// The program's pthread_mutex_destroy on each kind of mutex: one another thread holds, or is
// still letting go of, is destroyed only once that thread has written all it writes; a free one
// is destroyed; the caller's own is answered as the C library answers it, with no lock taken.
// The other thread moves on only when the destroy waits for it (the lock word shows a waiter) or
// when the destroy has returned, whichever comes first, so the order of the two is the test's,
// not the scheduler's.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "runner/platform/sanitizers.h"

namespace mutex_destroy_test {
namespace {

// The thread checker reports each destroy of a mutex its caller holds.
#if RUNNER_THREAD_SANITIZER()
constexpr bool kThreadChecker = true;
#else
constexpr bool kThreadChecker = false;
#endif

struct Kind {
    const char* name;
    int type, protocol;
    bool robust;
};
constexpr Kind kKinds[] = {
    {"normal", PTHREAD_MUTEX_NORMAL, PTHREAD_PRIO_NONE, false},
    {"recursive", PTHREAD_MUTEX_RECURSIVE, PTHREAD_PRIO_NONE, false},
    {"error-checking", PTHREAD_MUTEX_ERRORCHECK, PTHREAD_PRIO_NONE, false},
    {"robust", PTHREAD_MUTEX_NORMAL, PTHREAD_PRIO_NONE, true},
    {"priority-inheriting", PTHREAD_MUTEX_NORMAL, PTHREAD_PRIO_INHERIT, false},
};

void Init(pthread_mutex_t* mutex, const Kind& kind) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, kind.type);
    pthread_mutexattr_setprotocol(&attributes, kind.protocol);
    if (kind.robust) pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    ASSERT_EQ(pthread_mutex_init(mutex, &attributes), 0);
    pthread_mutexattr_destroy(&attributes);
}

// The lock word: 0 free; held, 1 (or the holder's thread id), and once another thread waits for
// it, 2 (or the id with the waiters' bit).
int LockWord(pthread_mutex_t& mutex) { return __atomic_load_n(&mutex.__data.__lock, __ATOMIC_ACQUIRE); }

// What an unlock clears before it writes the lock word: the recursion count, the owner and the
// user count.
struct Holder {
    unsigned count;
    int owner;
    unsigned users;
};
Holder Clear(pthread_mutex_t& mutex) {
    const Holder held{mutex.__data.__count, __atomic_load_n(&mutex.__data.__owner, __ATOMIC_RELAXED), mutex.__data.__nusers};
    mutex.__data.__count = 0;
    __atomic_store_n(&mutex.__data.__owner, 0, __ATOMIC_RELAXED);
    mutex.__data.__nusers = 0;
    return held;
}
void Restore(pthread_mutex_t& mutex, const Holder& held) {
    mutex.__data.__count = held.count;
    __atomic_store_n(&mutex.__data.__owner, held.owner, __ATOMIC_RELAXED);
    mutex.__data.__nusers = held.users;
}

// A holder stopped inside its unlock where the C library's lets a destroy through: the owner and
// the user count already cleared, the lock word not yet written. The destroy returns only after
// the holder has written it.
TEST(MutexDestroy, ADestroyWaitsForTheLockWordOfAHolderStoppedInsideItsUnlock) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        pthread_mutex_t mutex;
        Init(&mutex, kind);
        std::atomic<bool> stopped{false}, released{false}, destroyed{false};
        std::thread holder([&] {
            pthread_mutex_lock(&mutex);
            const int held = LockWord(mutex);
            const Holder cleared = Clear(mutex);
            stopped = true;
            while (!destroyed && LockWord(mutex) == held) std::this_thread::yield();
            // The rest of the unlock: the C library's own, from the state it began in.
            released = true;
            Restore(mutex, cleared);
            pthread_mutex_unlock(&mutex);
        });
        while (!stopped) std::this_thread::yield();
        const int answer = pthread_mutex_destroy(&mutex);
        const bool releasedFirst = released;
        destroyed = true;
        holder.join();
        EXPECT_EQ(answer, 0);
        EXPECT_TRUE(releasedFirst) << "the destroy returned before the holder wrote the lock word";
    }
}

// A mutex another thread holds, destroyed and its memory then freed and reused (the heap's links
// over its first 16 bytes, its lock word among them; the rest as it was): the holder's unlock
// writes nothing into the memory once the destroy has returned, and the destroy succeeds once the
// holder has let go.
TEST(MutexDestroy, AMutexDestroyedWhileHeldWaitsForItsHolderBeforeItsMemoryCanBeReused) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        alignas(pthread_mutex_t) unsigned char memory[sizeof(pthread_mutex_t)];
        auto* mutex = new (memory) pthread_mutex_t;
        Init(mutex, kind);
        std::atomic<bool> held{false}, reused{false};
        std::thread holder([&] {
            pthread_mutex_lock(mutex);
            const int locked = LockWord(*mutex);
            held = true;
            while (!reused && LockWord(*mutex) == locked) std::this_thread::yield();
            pthread_mutex_unlock(mutex);
        });
        while (!held) std::this_thread::yield();
        const int destroyed = pthread_mutex_destroy(mutex);
        constexpr size_t kLinks = 16;
        unsigned char pattern[kLinks];
        std::memset(pattern, 0xA5, sizeof pattern);
        std::memcpy(memory, pattern, kLinks);
        reused = true;
        holder.join();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(std::memcmp(memory, pattern, kLinks), 0) << "the holder's unlock wrote into the freed memory";
    }
}

// A free mutex is destroyed. One the destroying thread holds is answered as the C library answers
// it (refused), its lock word as it was: no lock was taken on it or waited for (a robust one the
// C library destroys though held, which would leave it on the thread's list of robust mutexes).
TEST(MutexDestroy, AFreeMutexIsDestroyedAndTheCallersOwnIsAnsweredAsTheCLibraryAnswersIt) {
    if (kThreadChecker) GTEST_SKIP() << "by design: the thread checker reports the destroy of a mutex its caller holds";
    using Destroy = int (*)(pthread_mutex_t*);
    const auto library = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    ASSERT_NE(library, nullptr);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        pthread_mutex_t free;
        Init(&free, kind);
        EXPECT_EQ(pthread_mutex_destroy(&free), 0);
        if (kind.robust) continue;
        pthread_mutex_t own, twin;
        Init(&own, kind);
        Init(&twin, kind);
        pthread_mutex_lock(&own);
        pthread_mutex_lock(&twin);
        const int word = LockWord(own);
        EXPECT_EQ(pthread_mutex_destroy(&own), library(&twin));
        EXPECT_EQ(LockWord(own), word);
        EXPECT_EQ(pthread_mutex_unlock(&own), 0);
        EXPECT_EQ(pthread_mutex_destroy(&own), 0);
        pthread_mutex_unlock(&twin);
        library(&twin);
    }
}

}  // namespace
}  // namespace mutex_destroy_test
