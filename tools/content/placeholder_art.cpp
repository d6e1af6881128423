#include "tools/content/placeholder_art.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// 3 x 5 block letters, one row of three bits per digit of the octal-looking numbers (top row
// first). Characters outside the table are drawn as blanks.
struct Glyph {
    char c;
    uint16_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
    {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
    {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
    {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
    {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
    {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
    {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
    {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
    {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
};

const uint16_t* GlyphRows(char c) {
    const char upper = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    for (const Glyph& g : kGlyphs)
        if (g.c == upper) return g.rows;
    return nullptr;
}

// Text in block letters at (x, y), 4 pixels a character; what does not fit is cut.
void DrawText(PlaceholderImage& image, const std::string& text, int32_t x, int32_t y, uint32_t colour) {
    for (char c : text) {
        if (x + 3 > image.width) break;
        if (const uint16_t* rows = GlyphRows(c))
            for (int32_t r = 0; r < 5; ++r)
                for (int32_t b = 0; b < 3; ++b)
                    if (rows[r] & (4 >> b)) image.Set(x + b, y + r, colour);
        x += 4;
    }
}

// A colour of the label's own (its hash), bright and opaque.
uint32_t LabelColour(const std::string& label) {
    uint32_t hash = 2166136261u;
    for (char c : label) hash = (hash ^ uint8_t(c)) * 16777619u;
    const uint32_t r = 96 + (hash & 0x7F), g = 96 + ((hash >> 8) & 0x7F), b = 96 + ((hash >> 16) & 0x7F);
    return 0xFF000000u | (b << 16) | (g << 8) | r;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutChunk(std::vector<uint8_t>& out, const char* tag, const std::vector<uint8_t>& body) {
    PutU32(out, uint32_t(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), tag, tag + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutU32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

}  // namespace

void PlaceholderImage::Blit(const PlaceholderImage& from, int32_t x, int32_t y) {
    for (int32_t row = 0; row < from.height; ++row)
        for (int32_t col = 0; col < from.width; ++col) Set(x + col, y + row, from.At(col, row));
}

PlaceholderImage DrawPlaceholderFrame(int32_t width, int32_t height, int32_t frame, int32_t frames,
                                      const std::string& label) {
    PlaceholderImage image(width, height);
    const uint32_t colour = LabelColour(label);
    // A darker shade of the colour inside, so the white label and marker stand out.
    const uint32_t fill = ((colour >> 1) & 0x007F7F7Fu) | 0xC0000000u;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            image.Set(x, y, edge ? colour : fill);
        }
    if (width < 4 || height < 4) return image;
    // The marker goes once round the frame over the animation.
    const double turn = 2 * M_PI * double(frame) / double(std::max(frames, 1));
    const int32_t mx = int32_t(std::lround((width - 1) / 2.0 + std::cos(turn) * (width - 5) / 2.0));
    const int32_t my = int32_t(std::lround((height - 1) / 2.0 + std::sin(turn) * (height - 5) / 2.0));
    for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx) image.Set(mx + dx, my + dy, 0xFFFFFFFFu);
    if (height >= 14) {
        DrawText(image, label, 2, 2, 0xFFFFFFFFu);
        if (frames > 1) DrawText(image, std::to_string(frame), 2, height - 7, 0xFFFFFFFFu);
    } else if (frames > 1) {
        DrawText(image, std::to_string(frame % 100), 2, (height - 5) / 2, 0xFFFFFFFFu);
    }
    return image;
}

std::vector<uint8_t> EncodePng(const PlaceholderImage& image) {
    // Rows with filter byte 0, then RGBA bytes.
    std::vector<uint8_t> raw;
    raw.reserve(size_t(image.height) * (size_t(image.width) * 4 + 1));
    for (int32_t y = 0; y < image.height; ++y) {
        raw.push_back(0);
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t p = image.At(x, y);
            raw.push_back(uint8_t(p)), raw.push_back(uint8_t(p >> 8)), raw.push_back(uint8_t(p >> 16)), raw.push_back(uint8_t(p >> 24));
        }
    }
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 9);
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
