// A mutex destroyed while another thread still holds it, or is still letting go of it. The
// software rasteriser ends a scene once its fence's count looks complete, read without the
// fence's lock, while the last of its drawing threads to count it may still be inside the lock or
// its unlock, and the end destroys the fence's mutex and frees the fence. The C library refuses a
// destroy only while the mutex's user count is not 0, and its unlock lowers that count (and clears
// the owner) before it writes the lock word: a destroy between the two succeeds, and the holder's
// last write then lands in the freed block, which broke the heap in long sessions.
//
// So this program defines pthread_mutex_destroy, which the dynamic linker finds before the C
// library's for every library, loaded at start or later: unless the caller holds the mutex, the
// destroy takes the lock and lets go first (waiting a second at most), so that whoever held it has
// written all it writes before the memory can go. A free mutex costs a trylock and an unlock more.
// A mutex the caller holds itself goes to the C library as before (which refuses it, a robust one
// aside) without a wait, which would be for the caller itself (a recursive one is taken once more
// and let go).
//
// The timed lock runs on CLOCK_REALTIME, as pthread_mutex_timedlock does for every kind of mutex
// (a priority-inheriting one too) and as the thread checker sees it; a clock step moves the bound
// only. Linked into every program that loads the OpenGL driver (runner_mutex_destroy), outside any
// unity build: it defines a C library function.
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) {
    using Destroy = int (*)(pthread_mutex_t*);
    static const Destroy next = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    if (!next) return EINVAL;
    int taken = pthread_mutex_trylock(mutex);
    // Held: by the caller (only the holder writes its own id there, and clears it before it lets
    // go; gettid is a system call, kept off the free mutex's way), or else waited for.
    if (taken == EBUSY) {
        if (__atomic_load_n(&mutex->__data.__owner, __ATOMIC_RELAXED) == gettid()) return next(mutex);
        timespec until{};
        clock_gettime(CLOCK_REALTIME, &until);
        until.tv_sec += 1;
        taken = pthread_mutex_timedlock(mutex, &until);
    }
    // A robust mutex whose holder died is taken too (EOWNERDEAD); let go, it is not made
    // consistent again. Anything else (a bad or destroyed mutex, a priority ceiling, a holder
    // past the wait) goes to the C library's answer as it is.
    if (taken == 0 || taken == EOWNERDEAD) pthread_mutex_unlock(mutex);
    return next(mutex);
}
