#include "runner/script/table/keyed_hash.h"

#include <sodium.h>

#include <atomic>
#include <cstdlib>

namespace {

uint64_t g_k0 = 0, g_k1 = 0;
std::atomic<bool> g_ready{false};

// Apart from the hash, so that a lookup's path holds no set-up.
[[gnu::noinline, gnu::cold]] void MakeSecret() {
    static const bool made = [] {
        // sodium_init makes randombytes ready (and is safe to call again from anywhere); without
        // a source of randomness there is no secret to keep, and nothing can go on safely.
        if (sodium_init() < 0) std::abort();
        randombytes_buf(&g_k0, sizeof g_k0);
        randombytes_buf(&g_k1, sizeof g_k1);
        g_ready.store(true, std::memory_order_release);
        return true;
    }();
    (void)made;
}

}  // namespace

uint64_t KeyedHash(const void* bytes, size_t length) {
    if (!g_ready.load(std::memory_order_acquire)) MakeSecret();
    return SipHash<1, 3>(g_k0, g_k1, bytes, length);
}
