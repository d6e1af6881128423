#include "runner/script/table/keyed_hash.h"

#include <sodium.h>

#include <cstdlib>

namespace {

struct Secret {
    unsigned char key[crypto_shorthash_siphash24_KEYBYTES];
    Secret() {
        // sodium_init makes randombytes ready (and is safe to call again from anywhere); without
        // a source of randomness there is no secret to keep, and nothing can go on safely.
        if (sodium_init() < 0) std::abort();
        randombytes_buf(key, sizeof key);
    }
};

const Secret& TheSecret() {
    static const Secret secret;
    return secret;
}

}  // namespace

uint64_t KeyedHash(const void* bytes, size_t length) {
    unsigned char out[crypto_shorthash_siphash24_BYTES];
    crypto_shorthash_siphash24(out, static_cast<const unsigned char*>(bytes), length, TheSecret().key);
    uint64_t hash = 0;
    for (size_t i = 0; i < sizeof out; ++i) hash |= uint64_t(out[i]) << (8 * i);
    return hash;
}
