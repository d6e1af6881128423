// Base64 with the standard alphabet: encoding of byte blocks and decoding that stops at the
// first "=" or character outside the alphabet.
#pragma once

#include <cstdint>

// Writes the text of count bytes and a terminator. A destination too small for both writes
// nothing and raises the script error that names both sizes.
void Base64_Encode(const uint8_t* bytes, int32_t count, char* dest, int32_t destSize);
// The number of bytes text decodes to, counted up to its end, its first "=" or the first
// character outside the alphabet in its last group: zero or negative for an empty text. length
// is the text's length, or -1 to measure it.
int32_t Base64_DecodedSize(const char* text, int32_t length = -1);
// Decodes into dest: at most size bytes, or size - 1 and a zero byte with terminate. Returns
// the number of decoded bytes stored.
int32_t Base64_Decode(const char* text, int32_t size, uint8_t* dest, bool terminate);
