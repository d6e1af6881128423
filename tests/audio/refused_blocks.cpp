#include "tests/audio/refused_blocks.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace audio_test {

thread_local int t_allocationsUntilFailure = 0;
std::atomic<bool> g_refuseOnSdlAudio{false};

}  // namespace audio_test

void* operator new(size_t size) {
    using namespace audio_test;
    if (t_allocationsUntilFailure > 0 && --t_allocationsUntilFailure == 0) throw std::bad_alloc();
    if (g_refuseOnSdlAudio.load(std::memory_order_relaxed)) {
        char name[16] = {};
        if (pthread_getname_np(pthread_self(), name, sizeof name) == 0 && std::strncmp(name, "SDLAudio", 8) == 0)
            throw std::bad_alloc();
    }
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
// Every other form goes the same way, so that no block is made by the checkers' own operator new
// and freed here (a mismatch they report), and the arrays and the nothrow forms are refused too.
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return operator new(size, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
