// A hash keyed with a secret drawn at each start: SipHash-1-3 (one compression round a block and
// three to finish, the form hash tables take against flooding where SipHash-2-4's margin costs
// too much a lookup). The tables that hold keys read from a file (a save's map keys, the names its
// members intern) place them by it, so no file can choose keys that share a slot, however easily
// it makes keys that share an unkeyed hash. Never stored and never seen in any order a walker
// sees: it changes from one start to the next.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

uint64_t KeyedHash(const void* bytes, size_t length);

// SipHash with `C` compression rounds a block and `D` finishing rounds under the key (k0, k1),
// as published: a 64-bit hash of the bytes, whose words are read little-endian.
namespace keyed_hash {

// Little-endian words from bytes of any alignment.
inline uint64_t Load64(const unsigned char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
}
inline uint64_t Load32(const unsigned char* p) {
    uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    return w;
}

}  // namespace keyed_hash

template <int C, int D>
uint64_t SipHash(uint64_t k0, uint64_t k1, const void* bytes, size_t length) {
    auto rotl = [](uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
    uint64_t v0 = k0 ^ 0x736f6d6570736575ull, v1 = k1 ^ 0x646f72616e646f6dull;
    uint64_t v2 = k0 ^ 0x6c7967656e657261ull, v3 = k1 ^ 0x7465646279746573ull;
    auto rounds = [&](int n) {
#pragma GCC unroll 4
        for (int i = 0; i < n; ++i) {
            v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
            v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
            v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
            v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
        }
    };
    const auto* p = static_cast<const unsigned char*>(bytes);
    const unsigned char* const end = p + (length & ~size_t(7));
    for (; p != end; p += 8) {
        const uint64_t m = keyed_hash::Load64(p);
        v3 ^= m;
        rounds(C);
        v0 ^= m;
    }
    // The last bytes in two overlapping loads at most: the low four and the last four, or the
    // first, middle and last of fewer.
    const size_t rest = length & 7;
    uint64_t last = uint64_t(length) << 56;
    if (rest >= 4) last |= keyed_hash::Load32(p) | keyed_hash::Load32(p + rest - 4) << (8 * (rest - 4));
    else if (rest > 0) last |= uint64_t(p[0]) | uint64_t(p[rest / 2]) << (8 * (rest / 2)) | uint64_t(p[rest - 1]) << (8 * (rest - 1));
    v3 ^= last;
    rounds(C);
    v0 ^= last;
    v2 ^= 0xff;
    rounds(D);
    return v0 ^ v1 ^ v2 ^ v3;
}
