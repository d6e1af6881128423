// Base64 with the standard alphabet and "=" as the fill character.
#pragma once

#include <cstddef>
#include <cstdint>

// The size a caller must give Base64_Encode: four characters per started group of three bytes,
// and the terminator.
size_t Base64_EncodedBufferSize(size_t length);
// Encodes `length` bytes into `buffer` and terminates it. When the buffer is too small nothing is
// encoded (an empty text when there is room for the terminator), a script error reports the two
// sizes, and the result is -1; otherwise the number of characters written.
int64_t Base64_Encode(const uint8_t* data, size_t length, char* buffer, size_t bufferSize);
// Decodes groups of four characters up to the first "=" or character outside the alphabet; a
// final incomplete group gives its whole bytes. Writes at most `bufferSize` bytes; returns how
// many it wrote.
size_t Base64_Decode(const char* text, uint8_t* buffer, size_t bufferSize);
// The number of bytes Base64_Decode would produce from `text` given room enough.
size_t Base64_DecodedSize(const char* text);
