// Texts made to share an unkeyed hash, as a hostile file would hold them: both hashes are undone
// a block at a time, so four chosen bytes after any text reach any hash wanted.
//   CrcCollidingKeys: printable texts ("k<n>" and four bytes, no quote or backslash, so each goes
//   into JSON as it is) that share one CRC-32 as the ds map computes it (zlib's, less the final
//   inversion): one bucket of every map, whatever its count.
//   Murmur3CollidingKeys: printable texts as well ("n<n>" padded to four bytes, then four) that
//   share one Murmur3 hash (seed 0), the unkeyed hash the name tables had.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace colliding_keys {

struct CrcTable {
    uint32_t entry[256];
    uint8_t byTop[256];  // the index whose entry has that top byte (the top bytes are all distinct)
    CrcTable() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entry[i] = c;
            byTop[c >> 24] = uint8_t(i);
        }
    }
    uint32_t Step(uint32_t crc, uint8_t byte) const { return entry[(crc ^ byte) & 0xFF] ^ (crc >> 8); }
};

inline const CrcTable& Crc() {
    static const CrcTable table;
    return table;
}

// The running CRC-32 of the bytes from `crc` (0xFFFFFFFF at the start, no final inversion).
inline uint32_t Crc32Of(const std::string& text, uint32_t crc = 0xFFFFFFFFu) {
    for (unsigned char c : text) crc = Crc().Step(crc, c);
    return crc;
}

// The four bytes that take a CRC-32 from `from` to `to` (written at `out`).
inline void CrcBytesTo(uint32_t from, uint32_t to, char* out) {
    const CrcTable& t = Crc();
    uint8_t index[4];
    uint32_t w = to;
    for (int k = 3; k >= 0; --k) {
        index[k] = t.byTop[w >> 24];
        w = (w ^ t.entry[index[k]]) << 8;
    }
    uint32_t c = from;
    for (int k = 0; k < 4; ++k) {
        const uint8_t byte = uint8_t((c ^ index[k]) & 0xFF);
        out[k] = char(byte);
        c = t.entry[index[k]] ^ (c >> 8);
    }
}

inline bool PlainInJson(const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
    }
    return true;
}

// `count` distinct texts whose CRC-32 is `crc` (the tests build them unoptimised: no text is made
// for a head whose four bytes are not printable, most of them).
inline std::vector<std::string> CrcCollidingKeys(size_t count, uint32_t crc = 0x5EED1234u) {
    const CrcTable& t = Crc();
    std::vector<std::string> keys;
    keys.reserve(count);
    char head[32];
    for (uint64_t n = 0; keys.size() < count; ++n) {
        const int length = std::snprintf(head, sizeof head - 4, "k%llu", static_cast<unsigned long long>(n));
        uint32_t c = 0xFFFFFFFFu;
        for (int i = 0; i < length; ++i) c = t.entry[(c ^ uint8_t(head[i])) & 0xFF] ^ (c >> 8);
        CrcBytesTo(c, crc, head + length);
        if (PlainInJson(head + length, 4)) keys.emplace_back(head, size_t(length) + 4);
    }
    return keys;
}

inline uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }
inline uint32_t Rotr(uint32_t x, int r) { return (x >> r) | (x << (32 - r)); }

// The inverse of an odd number modulo 2^32 (Newton's steps).
constexpr uint32_t OddInverse(uint32_t a) {
    uint32_t x = a;
    for (int i = 0; i < 5; ++i) x *= 2 - a * x;
    return x;
}

// `count` distinct printable texts whose Murmur3 hash with seed 0 is `hash`.
inline std::vector<std::string> Murmur3CollidingKeys(size_t count, uint32_t hash = 0x2BADF00Du) {
    constexpr uint32_t c1 = 0xcc9e2d51u, c2 = 0x1b873593u;
    auto blockIn = [](uint32_t h, uint32_t k) {
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl(h, 13);
        return h * 5 + 0xe6546b64u;
    };
    std::vector<std::string> keys;
    keys.reserve(count);
    for (uint64_t n = 0; keys.size() < count; ++n) {
        std::string head = "n" + std::to_string(n);
        while (head.size() % 4) head += '_';
        uint32_t h = 0;
        for (size_t i = 0; i < head.size(); i += 4) {
            uint32_t k;
            std::memcpy(&k, head.data() + i, 4);
            h = blockIn(h, k);
        }
        // The finish undone: the state the last block must leave, then the block itself.
        uint32_t f = hash;
        f ^= f >> 16;
        f *= OddInverse(0xc2b2ae35u);
        f ^= (f >> 13) ^ (f >> 26);
        f *= OddInverse(0x85ebca6bu);
        f ^= f >> 16;
        const uint32_t before = f ^ uint32_t(head.size() + 4);
        uint32_t k = Rotr((before - 0xe6546b64u) * OddInverse(5), 13) ^ h;
        k = Rotr(k * OddInverse(c2), 15) * OddInverse(c1);
        char tail[4];
        std::memcpy(tail, &k, 4);
        if (PlainInJson(tail, 4)) keys.push_back(head + std::string(tail, 4));
    }
    return keys;
}

}  // namespace colliding_keys
