#include "tools/datafile/png_image.h"

#include <zlib.h>

#include <string>

namespace png_image_cpp {

void PngPut32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void PngChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PngPut32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PngPut32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace png_image_cpp

std::vector<uint8_t> PngImage(const uint8_t* rgba, int32_t width, int32_t height) {
    using png_image_cpp::PngChunk;
    using png_image_cpp::PngPut32;
    if (width <= 0 || height <= 0) return {};
    // Each row: filter byte 0 (none), then its pixels.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * size_t(height));
    for (int32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba + row * size_t(y), rgba + row * size_t(y + 1));
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9) != Z_OK) return {};
    packed.resize(packedSize);
    std::vector<uint8_t> header;
    PngPut32(header, uint32_t(width));
    PngPut32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PngChunk(out, "IHDR", header);
    PngChunk(out, "IDAT", packed);
    PngChunk(out, "IEND", {});
    return out;
}
