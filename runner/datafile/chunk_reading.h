// What the chunk readers of this folder share (not for callers outside it): the image being read,
// little-endian words, a printable tag, the "malformed" message, counted lists and the walk over
// the chunks of a container.
#pragma once

#include <cstdint>

#include "runner/script/error/console.h"

namespace datafile {

// The image the walks read. The readers patch it in place (bytecode, texture page entries).
struct LoadedImage {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
    // The body of the first "CODE" chunk: the only place the reference chains may patch, so no
    // text may live there.
    uint32_t codeStart = 0, codeEnd = 0;

    bool Has(uint64_t offset, uint64_t length) const { return bytes && offset + length <= size; }
};
extern LoadedImage g_loaded;

// Empties the tables every reader keeps and the header (both walks' start, and the release).
void ForgetTables();

// Makes a stretch the walks will patch all over private memory in one call (see data_file.cpp).
void PrefaultForPatching(uint8_t* start, uint32_t length);

inline uint32_t Rd32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t Rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint64_t Rd64(const uint8_t* p) { return uint64_t(Rd32(p)) | uint64_t(Rd32(p + 4)) << 32; }
inline void Wr32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
inline void Wr16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// A tag as four printable characters (anything else shows as '?').
struct TagText {
    char text[5];
    explicit TagText(uint32_t tag) {
        for (int i = 0; i < 4; ++i) {
            const char c = char(tag >> (8 * i));
            text[i] = (c >= 0x20 && c < 0x7f) ? c : '?';
        }
        text[4] = 0;
    }
};

// Says on DebugConsole that a chunk is malformed and why; always false.
[[gnu::format(printf, 2, 3)]] bool Malformed(uint32_t tag, const char* fmt, ...);

// A count of entries after a 32-bit count at the start of the body, checked to fit.
bool CountedList(uint32_t tag, const uint8_t* body, uint32_t length, uint32_t entrySize, uint32_t* count);

// One chunk of a walk: the result says whether the walk goes on.
enum class Step { Next, Stop };

// Walks the chunks of a container from offset 8, checking every chunk header and length.
template <typename Visit>
bool WalkChunks(const char* what, const uint8_t* image, uint32_t size, Visit visit) {
    uint32_t offset = 8;
    while (offset < size) {
        if (size - offset < 8) {
            DebugConsole.Output("%s is malformed: the chunk header at offset %u is cut off by the end of the file\n",
                                what, offset);
            return false;
        }
        const uint32_t tag = Rd32(image + offset);
        const uint32_t length = Rd32(image + offset + 4);
        if (length > size - offset - 8) {
            DebugConsole.Output(
                "%s chunk \"%s\" is malformed: its length %u at offset %u runs past the end of the file (%u bytes left)\n",
                what, TagText(tag).text, length, offset, size - offset - 8);
            return false;
        }
        if (visit(tag, offset, image + offset + 8, length) == Step::Stop) return false;
        offset += 8 + length;
    }
    return true;
}

}  // namespace datafile
