// MD5 (RFC 1321) and SHA-1 (FIPS 180-1): the runner's own digests.
#pragma once

#include <cstddef>
#include <cstdint>

struct MD5Context {
    uint32_t bits[2];   // message length in bits, low word first
    uint32_t state[4];
    uint8_t block[64];
    uint8_t digest[16];  // filled by MD5_Final
};

void MD5_Init(MD5Context* context);
void MD5_Update(MD5Context* context, const void* bytes, size_t count);
void MD5_Final(MD5Context* context);

struct Sha1Context {
    uint32_t hash[5];
    uint32_t lengthLow;   // message length in bits
    uint32_t lengthHigh;
    uint8_t block[64];
    int32_t blockIndex;
    bool computed;
    bool corrupted;
};

void Sha1_Init(Sha1Context* context);
void Sha1_Update(Sha1Context* context, const void* bytes, size_t count);
// False when the context is corrupted (updated after it was finished, or the length overflowed).
bool Sha1_Final(Sha1Context* context);

// The digests as lower-case hexadecimal text: 32 characters for MD5, 40 for SHA-1 (the five
// words in order, eight digits each). out must hold 33 or 41 bytes.
void MD5_ToText(const MD5Context& context, char* out);
void Sha1_ToText(const Sha1Context& context, char* out);
