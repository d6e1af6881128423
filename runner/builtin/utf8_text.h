// The runner's UTF-8 routines. A character's length is decided by its lead byte alone (below 0x80
// one byte; 11110xxx four; otherwise three when bit 0x20 is set, else two); sequences are not
// validated, but no walk passes a terminator met inside a sequence.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Bytes taken by the character whose lead byte is lead (1 to 4).
inline int32_t Utf8_LeadLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xF8) == 0xF0) return 4;
    return (lead & 0x20) ? 3 : 2;
}

// The start of the next character (stops at a terminator inside a sequence).
const char* Utf8_NextMultiByte(const char* p);
inline const char* Utf8_Next(const char* p) { return uint8_t(*p) < 0x80 ? p + 1 : Utf8_NextMultiByte(p); }
// Reads the code point at *cursor and moves the cursor past it.
uint32_t Utf8_ReadChar(const char** cursor);
uint32_t Utf8_PeekChar(const char* p);
// Writes the 1 to 4 bytes of code at *cursor and moves the cursor past them (bits above 20 of a
// four-byte code are dropped). The room is the caller's.
void Utf8_WriteChar(char** cursor, uint32_t code);
// Appends the encoding to out (at most 4 bytes); answers the number of bytes.
int32_t Utf8_Encode(uint32_t code, char* out);
// The number of leading bytes of [p, p + n) below 0x80: each is one character of one byte.
// Read a word at a time; the last word overlaps the one before it rather than going byte by byte.
inline size_t Utf8_AsciiPrefix(const char* p, size_t n) {
    constexpr uint64_t kHighBits = 0x8080808080808080ull;
    auto firstHigh = [](uint64_t high) {
        // The byte first in memory holding a set top bit.
        if constexpr (std::endian::native == std::endian::little) return size_t(__builtin_ctzll(high) / 8);
        else return size_t(__builtin_clzll(high) / 8);
    };
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        __builtin_memcpy(&word, p + i, sizeof word);
        if (const uint64_t high = word & kHighBits) return i + firstHigh(high);
    }
    if (i == n) return n;
    if (n >= 8) {
        uint64_t word;
        __builtin_memcpy(&word, p + n - 8, sizeof word);
        const uint64_t high = word & kHighBits;
        return high ? n - 8 + firstHigh(high) : n;
    }
    while (i < n && uint8_t(p[i]) < 0x80) ++i;
    return i;
}
// Code points before the terminator (bytes that are not continuation bytes).
int32_t Utf8_Length(const char* text);
// a's code point minus b's at the first difference, at the end of a, or after the n-th code point
// (a count below 2 compares one).
int32_t Utf8_CompareN(const char* a, const char* b, int32_t n);
// The difference of the raw code points where the lower-case forms first differ or a ends.
int32_t Utf8_CompareNoCase(const char* a, const char* b);
// The last position holding c1 or c2, or null.
const char* Utf8_FindLastOf(const char* text, char c1, char c2);
bool Utf8_IsWhitespace(const char* p);
bool Utf8_IsWhitespaceCode(uint32_t code);
// Case mapping independent of the process locale (a fixed UTF-8 locale object, ASCII when that
// locale is missing).
uint32_t Utf8_ToLower(uint32_t code);
uint32_t Utf8_ToUpper(uint32_t code);
