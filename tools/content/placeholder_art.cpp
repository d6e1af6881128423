/*
 * Pastes one image into another, and encodes an image as a PNG in memory: rows are flattened,
 * deflated by zlib and framed as chunks appended in file order.
 */
#include "tools/content/placeholder_art.h"

#include <zlib.h>


namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    // Highest byte first, as PNG stores integers: 13 becomes 00 00 00 0D.
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
    PutU32(out, uint32_t(body.size()));
    // Taken after the length is written, since the CRC covers only the tag and body.
    const size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutU32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

// Set drops what falls outside this image, so x and y may be negative; clear pixels overwrite too.
void PlaceholderImage::Blit(const PlaceholderImage& from, int32_t x, int32_t y) {
    for (int32_t row = 0; row < from.height; ++row)
        for (int32_t col = 0; col < from.width; ++col) Set(x + col, y + row, from.At(col, row));
}

std::vector<uint8_t> EncodePng(const PlaceholderImage& image) {
    // Rows with filter byte 0, then RGBA bytes (written in place: the pages are hundreds of
    // megabytes a build).
    std::vector<uint8_t> raw(size_t(image.height) * (size_t(image.width) * 4 + 1));
    uint8_t* out = raw.data();
    for (int32_t y = 0; y < image.height; ++y) {
        *out++ = 0;
        // The shifts put red, the lowest byte, first whatever the machine's byte order.
        for (const uint32_t* p = &image.pixels[size_t(y) * size_t(image.width)], *end = p + image.width; p != end; ++p) {
            *out++ = uint8_t(*p), *out++ = uint8_t(*p >> 8), *out++ = uint8_t(*p >> 16), *out++ = uint8_t(*p >> 24);
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6);
    // compress2 has replaced the worst-case size with the bytes written, so the spare tail is cut.
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutU32(ihdr, uint32_t(image.width));
    PutU32(ihdr, uint32_t(image.height));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter set, no interlace
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}
