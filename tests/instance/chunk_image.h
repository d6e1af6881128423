// Game data images for the chunk-reader tests: a header and the chunks under test, read by the
// loader's first walk so that offsets resolve against the image, and the body of a chunk found.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "runner/datafile/data_file.h"

namespace frame_test {

inline uint32_t ReadWord(const std::vector<uint8_t>& image, uint32_t at) {
    uint32_t v;
    std::memcpy(&v, image.data() + at, 4);
    return v;
}
inline void WriteWord(std::vector<uint8_t>& image, uint32_t at, uint32_t v) { std::memcpy(image.data() + at, &v, 4); }

// The file offset of a chunk's body, and its length; 0 when the image has no such chunk.
inline std::pair<uint32_t, uint32_t> FindChunk(const std::vector<uint8_t>& image, const char (&tag)[5]) {
    for (uint32_t at = 8; at + 8 <= image.size();) {
        const uint32_t length = ReadWord(image, at + 4);
        if (std::memcmp(image.data() + at, tag, 4) == 0) return {at + 8, length};
        at += 8 + length;
    }
    return {0, 0};
}

// Runs a chunk reader on the chunk of the image after the first walk has taken the image in.
template <class Reader>
bool ReadChunk(std::vector<uint8_t>& image, const char (&tag)[5], Reader reader) {
    if (!LoadGame_PrePass(image.data(), uint32_t(image.size()))) return false;
    const auto [at, length] = FindChunk(image, tag);
    if (at == 0) return false;
    return reader(image.data() + at, length);
}

}  // namespace frame_test
