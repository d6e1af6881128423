/*
 * Turns bytes into Base64 text and back, and works out the decoded size without decoding. Both
 * decoding functions classify characters through Sextet, whose negative result marks the end of
 * the data, "=" included.
 */
#include "runner/buffer/base64_codec.h"

#include <cstring>

#include "runner/script/error/error.h"

namespace base64_codec {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace base64_codec

using namespace base64_codec;

void Base64_Encode(const uint8_t* bytes, int32_t count, char* dest, int32_t destSize) {
    if (count < 0) count = 0;
    // Computed in 64 bits so that a large count cannot overflow; 4 bytes give (4 + 2) / 3 * 4 = 8
    // characters.
    const int64_t encoded = (int64_t(count) + 2) / 3 * 4;
    if (encoded + 1 > destSize) {
        Script_RuntimeError(
            "base64_encode:: error too small a buffer passed in to base64_encode, encoded size %d, buffer size %d\n",
            int32_t(encoded), destSize);
        return;
    }
    int64_t out = 0;
    int32_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const uint32_t g = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        dest[out++] = kAlphabet[(g >> 18) & 63];
        dest[out++] = kAlphabet[(g >> 12) & 63];
        dest[out++] = kAlphabet[(g >> 6) & 63];
        dest[out++] = kAlphabet[g & 63];
    }
    // One or two bytes are left, padded with zero bits: the single byte 0x4D gives the values 19
    // and 16, so "TQ==".
    if (i < count) {
        const bool two = i + 1 < count;
        const uint32_t g = (uint32_t(bytes[i]) << 16) | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
        dest[out++] = kAlphabet[(g >> 18) & 63];
        dest[out++] = kAlphabet[(g >> 12) & 63];
        dest[out++] = two ? kAlphabet[(g >> 6) & 63] : '=';
        dest[out++] = '=';
    }
    dest[out] = '\0';
}

int32_t Base64_DecodedSize(const char* text, int32_t length) {
    if (!text) return -3;
    const int64_t L = length >= 0 ? length : int64_t(std::strlen(text));
    const int64_t R = (L + 3) / 4 * 4;
    int64_t tail = 0;
    // Starts at the second character of the last group, as the first completes no byte: "TWE="
    // counts W and E, so the size is 0 * 3 + 2 = 2. An empty text gives -3.
    for (int64_t i = R - 3 > 0 ? R - 3 : 0; i < L && text[i] != '=' && Sextet(text[i]) >= 0; ++i) ++tail;
    // Counts past the 32-bit range are outside what a buffer can hold; the caller refuses them.
    const int64_t size = (R / 4 - 1) * 3 + tail;
    return size > INT32_MAX ? INT32_MAX : int32_t(size);
}

int32_t Base64_Decode(const char* text, int32_t size, uint8_t* dest, bool terminate) {
    // With no room at all nothing is written, not even the terminator.
    if (!text || !dest || size <= 0) return 0;
    const int32_t limit = terminate ? size - 1 : size;
    int32_t out = 0;
    uint32_t bits = 0;
    int count = 0;
    for (const char* c = text; *c; ++c) {
        const int v = Sextet(*c);
        if (v < 0) break;
        bits = (bits << 6) | uint32_t(v);
        // Every character after the first of a group completes one more byte.
        if (++count > 1) {
            // The shift is 4, 2 and 0 for the second, third and fourth character, and the mask
            // keeps just those low bits for the next byte. Bytes beyond the limit are dropped.
            if (out < limit) dest[out++] = uint8_t(bits >> (2 * (4 - count)));
            bits &= (1u << (2 * (4 - count))) - 1;
        }
        if (count == 4) count = 0;
    }
    if (terminate) dest[out] = 0;
    return out;
}
