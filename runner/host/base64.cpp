/*
 * Encoding splits each three bytes into four sextets and looks them up in one alphabet string;
 * decoding maps characters back through SextetOf and refills bytes from a small bit accumulator.
 * Both decoding functions measure the text with ValidLength first, so the size one predicts
 * matches what the other writes. Nothing is kept between calls.
 */
#include "runner/host/base64.h"

#include "runner/script/error/error.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The six bits of an alphabet character, or -1 for "=" and anything outside the alphabet.
int SextetOf(char c) {
    // The ranges follow the order of kAlphabet: 'a' gives 26, 'z' 51, '0' 52 and '9' 61.
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// How many characters from the start belong to the alphabet.
size_t ValidLength(const char* text) {
    // A line break or blank ends the text too, not just "=".
    size_t n = 0;
    while (text[n] != '\0' && SextetOf(text[n]) >= 0) ++n;
    return n;
}

}  // namespace

// Four bytes start two groups, so (4 + 2) / 3 * 4 + 1 = 9; no bytes still need 1.
size_t Base64_EncodedBufferSize(size_t length) { return (length + 2) / 3 * 4 + 1; }

int64_t Base64_Encode(const uint8_t* data, size_t length, char* buffer, size_t bufferSize) {
    const size_t needed = Base64_EncodedBufferSize(length);
    if (bufferSize < needed) {
        if (bufferSize > 0) buffer[0] = '\0';
        Script_RuntimeError(
            "base64_encode:: error too small a buffer passed in to base64_encode, encoded size %d, buffer size %d\n",
            static_cast<int>(needed), static_cast<int>(bufferSize));
        return -1;
    }
    size_t out = 0;
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t group = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        buffer[out++] = kAlphabet[(group >> 18) & 63];
        buffer[out++] = kAlphabet[(group >> 12) & 63];
        buffer[out++] = kAlphabet[(group >> 6) & 63];
        buffer[out++] = kAlphabet[group & 63];
    }
    // One or two bytes are left: "M" becomes "TQ==" and "Ma" becomes "TWE=".
    if (i < length) {
        const bool two = i + 1 < length;
        uint32_t group = (uint32_t{data[i]} << 16) | (two ? uint32_t{data[i + 1]} << 8 : 0);
        buffer[out++] = kAlphabet[(group >> 18) & 63];
        buffer[out++] = kAlphabet[(group >> 12) & 63];
        buffer[out++] = two ? kAlphabet[(group >> 6) & 63] : '=';
        buffer[out++] = '=';
    }
    buffer[out] = '\0';
    return static_cast<int64_t>(out);
}

size_t Base64_Decode(const char* text, uint8_t* buffer, size_t bufferSize) {
    const size_t valid = ValidLength(text);
    size_t out = 0;
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < valid; ++i) {
        bits = (bits << 6) | static_cast<uint32_t>(SextetOf(text[i]));
        // Every character after the first of a group completes one more byte.
        if (++count > 1) {
            if (out == bufferSize) return out;
            // With count 2, 3 and 4 the shift is 4, 2 and 0; the mask then keeps just the low bits
            // not yet written.
            buffer[out++] = static_cast<uint8_t>(bits >> (2 * (4 - count)));
            bits &= (1u << (2 * (4 - count))) - 1;
        }
        if (count == 4) count = 0;
    }
    return out;
}

size_t Base64_DecodedSize(const char* text) {
    const size_t valid = ValidLength(text);
    if (valid == 0) return 0;
    // Seven valid characters are one full group and three more: 3 + 2 = 5 bytes. A lone last
    // character adds none.
    const size_t last = valid % 4 == 0 ? 4 : valid % 4;
    return (valid - last) / 4 * 3 + (last - 1);
}
