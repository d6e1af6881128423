// A mutex destroyed while another thread still holds it. The C library refuses the destroy
// (EBUSY) and a caller that ignores the answer frees the mutex's memory anyway; the holder's
// unlock then writes into the freed block, and the heap fails at some later allocation. The
// software rasteriser does so with its fences: it ends a scene once the fence's count looks
// complete, read without the fence's lock, while the last of its drawing threads to count it may
// still hold that lock, and the end frees the fence. In a long session on a loaded machine that
// broke the heap.
//
// So this program defines pthread_mutex_destroy, which the dynamic linker finds before the C
// library's for every library, loaded at start or later: a refused destroy waits for the holder
// to let go (a second at most) and destroys the mutex then. Once the lock is taken, the holder's
// unlock has written all it writes. A mutex nobody holds is destroyed as before, and one the
// caller holds itself, or one still held after the wait, is refused as before. Outside the unity
// build: it defines a C library function.
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

extern "C" int pthread_mutex_destroy(pthread_mutex_t* mutex) {
    using Destroy = int (*)(pthread_mutex_t*);
    static const Destroy next = reinterpret_cast<Destroy>(dlsym(RTLD_NEXT, "pthread_mutex_destroy"));
    if (!next) return EINVAL;
    const int refused = next(mutex);
    if (refused != EBUSY || mutex->__data.__owner == gettid()) return refused;
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += 1;
    if (pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &until) != 0) return refused;
    pthread_mutex_unlock(mutex);
    return next(mutex);
}
