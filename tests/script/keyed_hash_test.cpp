// The keyed hash's SipHash, written from the published algorithm: at the published round counts
// it gives the reference value and libsodium's answers, for every length of tail and of whole
// blocks; the tables' own form differs only in how many rounds it takes.
#include <gtest/gtest.h>

#include <sodium.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "runner/script/table/keyed_hash.h"

namespace {

uint64_t Little64(const unsigned char* p) {
    uint64_t w = 0;
    for (int i = 0; i < 8; ++i) w |= uint64_t(p[i]) << (8 * i);
    return w;
}

uint64_t Sodium24(const unsigned char key[16], const unsigned char* bytes, size_t length) {
    unsigned char out[crypto_shorthash_siphash24_BYTES];
    crypto_shorthash_siphash24(out, bytes, length, key);
    return Little64(out);
}

TEST(KeyedHash, SipHash24GivesThePublishedValueAndLibsodiumsForEveryLength) {
    ASSERT_GE(sodium_init(), 0);
    // The paper's example: the key 00 .. 0f, the fifteen bytes 00 .. 0e.
    unsigned char key[16], message[64];
    for (int i = 0; i < 16; ++i) key[i] = uint8_t(i);
    for (int i = 0; i < 64; ++i) message[i] = uint8_t(i);
    EXPECT_EQ((SipHash<2, 4>(Little64(key), Little64(key + 8), message, 15)), 0xa129ca6149be45e5ull);

    std::mt19937_64 random(2024);
    for (int round = 0; round < 4; ++round) {
        if (round > 0)
            for (unsigned char& b : key) b = uint8_t(random());
        for (size_t length = 0; length <= 64; ++length) {
            std::vector<unsigned char> bytes(length);
            for (unsigned char& b : bytes) b = round == 0 ? uint8_t(&b - bytes.data()) : uint8_t(random());
            EXPECT_EQ((SipHash<2, 4>(Little64(key), Little64(key + 8), bytes.data(), length)),
                      Sodium24(key, bytes.data(), length))
                << "key set " << round << ", length " << length;
        }
    }
}

}  // namespace
