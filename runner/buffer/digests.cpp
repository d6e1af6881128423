/*
 * Computes MD5 and SHA-1 digests piece by piece and prints them as hexadecimal text. The caller's
 * context carries everything between calls: init sets the chaining words, updates gather input in
 * a 64-byte block that a transform folds into those words when it fills, and the final call pads,
 * appends the bit length and folds the last block. The text functions only read the context, so
 * they belong after the final call. MD5 derives its fill position from the bit count, while SHA-1
 * stores it, along with flags that refuse data after finishing.
 */
#include "runner/buffer/digests.h"

#include <cstdio>
#include <cstring>

namespace digests {

// n must be 1 to 31, because 0 would shift right by 32, which is undefined for a 32-bit value.
uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void Md5Transform(uint32_t state[4], const uint8_t block[64]) {
    static const uint32_t K[64] = {
        0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
        0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
        0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
        0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
        0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
        0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
        0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
        0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
    static const int S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                              5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                              4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                              6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
    // Words are built low byte first whatever the host's byte order: bytes 01 02 03 04 give
    // 0x04030201.
    uint32_t m[16];
    for (int i = 0; i < 16; ++i)
        m[i] = uint32_t(block[4 * i]) | (uint32_t(block[4 * i + 1]) << 8) | (uint32_t(block[4 * i + 2]) << 16) |
               (uint32_t(block[4 * i + 3]) << 24);
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        // Each group of 16 rounds uses every message word once, in its own order: the second group
        // starts with words 1, 6, 11, 0.
        if (i < 16) { f = (b & c) | (~b & d); g = i; }
        else if (i < 32) { f = (d & b) | (~d & c); g = (5 * i + 1) % 16; }
        else if (i < 48) { f = b ^ c ^ d; g = (3 * i + 5) % 16; }
        else { f = c ^ (b | ~d); g = (7 * i) % 16; }
        const uint32_t t = d;
        d = c;
        c = b;
        b = b + Rotl(a + f + K[i] + m[g], S[i]);
        a = t;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Sha1Transform(Sha1Context* ctx) {
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(ctx->block[4 * i]) << 24) | (uint32_t(ctx->block[4 * i + 1]) << 16) |
               (uint32_t(ctx->block[4 * i + 2]) << 8) | uint32_t(ctx->block[4 * i + 3]);
    for (int i = 16; i < 80; ++i) w[i] = Rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = ctx->hash[0], b = ctx->hash[1], c = ctx->hash[2], d = ctx->hash[3], e = ctx->hash[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) { f = (b & c) | (~b & d); k = 0x5A827999; }
        else if (i < 40) { f = b ^ c ^ d; k = 0x6ED9EBA1; }
        else if (i < 60) { f = (b & c) | (b & d) | (c & d); k = 0x8F1BBCDC; }
        else { f = b ^ c ^ d; k = 0xCA62C1D6; }
        const uint32_t t = Rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rotl(b, 30);
        b = a;
        a = t;
    }
    ctx->hash[0] += a;
    ctx->hash[1] += b;
    ctx->hash[2] += c;
    ctx->hash[3] += d;
    ctx->hash[4] += e;
    // Sha1_Update relies on this reset to start filling the block again.
    ctx->blockIndex = 0;
}

}  // namespace digests

using namespace digests;

void MD5_Init(MD5Context* ctx) {
    std::memset(ctx, 0, sizeof *ctx);
    ctx->state[0] = 0x67452301;
    ctx->state[1] = 0xefcdab89;
    ctx->state[2] = 0x98badcfe;
    ctx->state[3] = 0x10325476;
}

void MD5_Update(MD5Context* ctx, const void* bytes, size_t count) {
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    // Bytes still waiting in the block, taken from the count before this call adds to it: after 70
    // bytes, 560 bits give 70 & 63 = 6.
    size_t used = (ctx->bits[0] >> 3) & 63;
    const uint64_t total = ((uint64_t(ctx->bits[1]) << 32) | ctx->bits[0]) + uint64_t(count) * 8;
    ctx->bits[0] = uint32_t(total);
    ctx->bits[1] = uint32_t(total >> 32);
    while (count > 0) {
        const size_t take = count < 64 - used ? count : 64 - used;
        std::memcpy(ctx->block + used, in, take);
        used += take;
        in += take;
        count -= take;
        if (used == 64) {
            Md5Transform(ctx->state, ctx->block);
            used = 0;
        }
    }
}

void MD5_Final(MD5Context* ctx) {
    uint8_t length[8];
    // The length is saved before padding, since MD5_Update counts the padding bytes too.
    for (int i = 0; i < 4; ++i) {
        length[i] = uint8_t(ctx->bits[0] >> (8 * i));
        length[4 + i] = uint8_t(ctx->bits[1] >> (8 * i));
    }
    const size_t used = (ctx->bits[0] >> 3) & 63;
    static const uint8_t kPad[64] = {0x80};
    // Padding stops at byte 56 of a block so that the 8 length bytes complete it and trigger the
    // last transform. With 3 bytes used it adds 53; with 60 used it adds 60, running into another
    // block.
    MD5_Update(ctx, kPad, used < 56 ? 56 - used : 120 - used);
    MD5_Update(ctx, length, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) ctx->digest[4 * i + j] = uint8_t(ctx->state[i] >> (8 * j));
}

void Sha1_Init(Sha1Context* ctx) {
    std::memset(ctx, 0, sizeof *ctx);
    ctx->hash[0] = 0x67452301;
    ctx->hash[1] = 0xEFCDAB89;
    ctx->hash[2] = 0x98BADCFE;
    ctx->hash[3] = 0x10325476;
    ctx->hash[4] = 0xC3D2E1F0;
}

void Sha1_Update(Sha1Context* ctx, const void* bytes, size_t count) {
    if (count == 0) return;
    if (ctx->computed || ctx->corrupted) {
        // The mark lasts until Sha1_Init, so a later Sha1_Final returns false. An empty update has
        // already returned and does no harm.
        ctx->corrupted = true;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count && !ctx->corrupted; ++i) {
        ctx->block[ctx->blockIndex++] = in[i];
        ctx->lengthLow += 8;
        // The low word grows in steps of 8, so it wraps to exactly zero, which is the signal to
        // carry. A wrap of the high word ends the loop.
        if (ctx->lengthLow == 0 && ++ctx->lengthHigh == 0) ctx->corrupted = true;
        if (ctx->blockIndex == 64) Sha1Transform(ctx);
    }
}

bool Sha1_Final(Sha1Context* ctx) {
    if (ctx->corrupted) return false;
    // A repeated call must not pad again, which would change the finished hash.
    if (ctx->computed) return true;
    int i = ctx->blockIndex;
    ctx->block[i++] = 0x80;
    // i already counts the 0x80 byte: 55 waiting bytes give 56 and the length still fits, while 56
    // give 57 and need an extra block.
    if (i > 56) {
        while (i < 64) ctx->block[i++] = 0;
        Sha1Transform(ctx);
        i = 0;
    }
    while (i < 56) ctx->block[i++] = 0;
    for (int k = 0; k < 4; ++k) {
        ctx->block[56 + k] = uint8_t(ctx->lengthHigh >> (24 - 8 * k));
        ctx->block[60 + k] = uint8_t(ctx->lengthLow >> (24 - 8 * k));
    }
    Sha1Transform(ctx);
    std::memset(ctx->block, 0, sizeof ctx->block);
    ctx->computed = true;
    return true;
}

void MD5_ToText(const MD5Context& ctx, char* out) {
    // Each write's terminating zero is overwritten by the next pair; the last one lands at
    // out[32].
    for (int i = 0; i < 16; ++i) std::snprintf(out + 2 * i, 3, "%02x", ctx.digest[i]);
}

void Sha1_ToText(const Sha1Context& ctx, char* out) {
    for (int i = 0; i < 5; ++i) std::snprintf(out + 8 * i, 9, "%08x", ctx.hash[i]);
}
