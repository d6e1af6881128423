/*
 * Generates the built-in images in memory as one block of bytes and hands out pointers into
 * whichever block is current. EmbeddedData_BuiltinTable makes the bytes, but nothing can be looked
 * up until a table has gone through EmbeddedData_SetTable, which checks each entry and only then
 * sets the four shared globals. The lookups after that trust those checks and read straight from
 * the table. No bytes are copied on the way, so the table's memory has to outlive its use here.
 */
#include "runner/graphics/embedded_data.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "runner/graphics/texture.h"

namespace embedded_data_cpp {

// Borrowed from the caller of EmbeddedData_SetTable; null means no table is in force, and the
// lookups test for that first.
const uint8_t* g_table = nullptr;
size_t g_tableSize = 0;
uint32_t g_count = 0;
size_t g_blobTotal = 0;

// Reads a little-endian word byte by byte, so p needs no alignment: bytes 01 02 00 00 give 0x0201,
// or 513. Put writes the same order.
uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put(std::vector<uint8_t>& out, uint32_t v) {
    for (int32_t i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// A white image whose alpha is the shape's coverage at each pixel (u, v in -1..1).
template <typename Shape>
std::vector<uint8_t> Raw(uint32_t w, uint32_t h, Shape shape) {
    // A 16-byte header (tag, width, height, zero) precedes four bytes per pixel, so a 64 x 64
    // image takes 16 + 16384 = 16400 bytes.
    std::vector<uint8_t> out = {'R', 'A', 'W', ' '};
    Put(out, w);
    Put(out, h);
    Put(out, 0);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            // Samples at pixel centres, which keeps shapes symmetric: with w = 64, x = 0 gives
            // -0.984375 and x = 63 gives +0.984375.
            const float u = (float(x) + 0.5f) / float(w) * 2 - 1, v = (float(y) + 0.5f) / float(h) * 2 - 1;
            // Shapes may return values outside 0..1 and rely on this clamp: the ring gives about
            // -4.6 near its centre, and the spark about 1.69 where its two bars cross.
            const float a = std::fmax(0.0f, std::fmin(1.0f, shape(u, v)));
            out.insert(out.end(), {255, 255, 255, uint8_t(a * 255.0f + 0.5f)});
        }
    return out;
}

// A 1 x 1 white PNG.
constexpr uint8_t kWhitePng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
    0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15,
    0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xFF, 0xFF, 0xFF, 0x7F,
    0x00, 0x09, 0xFB, 0x03, 0xFD, 0xE3, 0x55, 0xF2, 0x9C, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
    0x42, 0x60, 0x82};

// A blob's index is simply its position in the push order, so inserting or moving one renumbers
// those after it. The total must stay equal to kEmbeddedBlobs.
std::vector<uint8_t> BuildTable() {
    auto r = [](float u, float v) { return std::sqrt(u * u + v * v); };
    std::vector<std::vector<uint8_t>> blobs;
    blobs.push_back(Raw(64, 64, [](float, float) { return 1.0f; }));                                   // 0 pixel
    blobs.push_back(Raw(64, 64, [&](float u, float v) { return r(u, v) < 0.9f ? 1.0f : 0.0f; }));     // 1 disk
    blobs.push_back(Raw(64, 64, [](float u, float v) { return std::fabs(u) < 0.8f && std::fabs(v) < 0.8f; }));  // 2 square
    blobs.push_back(Raw(64, 64, [](float, float v) { return std::fabs(v) < 0.1f ? 1.0f : 0.0f; }));   // 3 line
    blobs.push_back(Raw(64, 64, [&](float u, float v) {                                                // 4 star
        const float a = std::atan2(v, u);
        // The cosine term peaks at every 72 degrees, giving five points that reach radius 0.85
        // from a core of 0.35.
        return r(u, v) < 0.35f + 0.5f * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f) ? 1.0f : 0.0f;
    }));
    blobs.push_back(Raw(64, 64, [&](float u, float v) { return 1.0f - r(u, v); }));                  // 5 circle
    // Full at radius 0.7 and down to nothing 0.125 to either side, so the band runs from 0.575 to
    // 0.825.
    blobs.push_back(Raw(64, 64, [&](float u, float v) { return 1.0f - std::fabs(r(u, v) - 0.7f) * 8; }));  // 6 ring
    // In the corners r exceeds 1; without the inner fmax the square root would get a negative
    // number and return NaN.
    blobs.push_back(Raw(64, 64, [&](float u, float v) { return std::sqrt(std::fmax(0.0f, 1 - r(u, v) * r(u, v))); }));  // 7 sphere
    blobs.push_back(Raw(64, 64, [&](float u, float v) { return std::exp(-r(u, v) * 4.0f); }));       // 8 flare
    blobs.push_back(Raw(64, 64, [](float u, float v) {                                                // 9 spark
        return std::fmax(0.0f, 1 - std::fabs(u) * 10) + std::fmax(0.0f, 1 - std::fabs(v) * 10);
    }));
    blobs.push_back(Raw(64, 64, [&](float u, float v) {                                               // 10 explosion
        return (1 - r(u, v)) * (0.6f + 0.4f * std::sin(7 * u) * std::cos(5 * v));
    }));
    blobs.push_back(Raw(64, 64, [&](float u, float v) {                                               // 11 cloud
        return (1 - r(u, v)) * (0.7f + 0.3f * std::sin(3 * u + 2 * v));
    }));
    blobs.push_back(Raw(64, 64, [&](float u, float v) { return (1 - r(u, v)) * 0.6f; }));            // 12 smoke
    blobs.push_back(Raw(64, 64, [](float u, float v) {                                                // 13 snow
        return std::fabs(u) < 0.08f || std::fabs(v) < 0.08f || std::fabs(u - v) < 0.1f || std::fabs(u + v) < 0.1f
                   ? 1.0f : 0.0f;
    }));
    blobs.push_back(Raw(64, 64, [&](float u, float v) { return r(u, v) < 0.5f ? 1.0f : 0.0f; }));     // 14 small disk
    blobs.push_back(Raw(256, 128, [](float, float) { return 1.0f; }));                                 // 15 overlay
    blobs.emplace_back(kWhitePng, kWhitePng + sizeof kWhitePng);                                       // 16 PNG
    std::vector<uint8_t> table;
    Put(table, uint32_t(blobs.size()));
    // Offsets count from the start of the table, header included: with 17 blobs the first lies at
    // 4 + 8 x 17 = 140 and the second at 140 + 16400 = 16540.
    uint32_t offset = uint32_t(4 + 8 * blobs.size());
    for (const auto& b : blobs) {
        Put(table, uint32_t(b.size()));
        Put(table, offset);
        offset += uint32_t(b.size());
    }
    for (const auto& b : blobs) table.insert(table.end(), b.begin(), b.end());
    return table;
}

}  // namespace embedded_data_cpp

bool EmbeddedData_SetTable(const uint8_t* table, size_t size) {
    using namespace embedded_data_cpp;
    // The previous table is dropped before any check, so a refused call also ends the use of the
    // earlier one.
    g_table = nullptr;
    g_tableSize = 0;
    g_count = 0;
    g_blobTotal = 0;
    if (!table || size < 4) return false;
    const uint32_t count = Word(table);
    // Dividing the room left avoids overflow in 8 x count for a huge count. A 20-byte table has
    // room for (20 - 4) / 8 = 2 entries.
    if ((size - 4) / 8 < count) return false;
    size_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t blobSize = Word(table + 4 + 8 * i), offset = Word(table + 8 + 8 * i);
        // The offset is tested first so that size - offset cannot wrap. With size 100 and offset
        // 90, a blob of 20 is refused because only 10 bytes remain.
        if (offset > size || blobSize > size - offset) return false;
        total += blobSize;
    }
    g_table = table;
    g_tableSize = size;
    g_count = count;
    g_blobTotal = total;
    return true;
}

const uint8_t* EmbeddedData_BuiltinTable(size_t* size) {
    using namespace embedded_data_cpp;
    // Built on the first call and kept for the life of the process, so the returned pointer stays
    // good for EmbeddedData_SetTable to hold.
    static const std::vector<uint8_t> table = BuildTable();
    *size = table.size();
    return table.data();
}

const uint8_t* EmbeddedData_Blob(int32_t index, uint32_t* size) {
    using namespace embedded_data_cpp;
    *size = 0;
    if (!g_table || index < 0 || uint32_t(index) >= g_count) return nullptr;
    *size = Word(g_table + 4 + 8 * index);
    // Needs no bounds check of its own: EmbeddedData_SetTable accepted the table only after
    // testing each entry.
    return g_table + Word(g_table + 8 + 8 * index);
}

DeviceTexture* EmbeddedData_Get(int32_t index, TextureImageInfo* info) {
    uint32_t size = 0;
    const uint8_t* blob = EmbeddedData_Blob(index, &size);
    return Texture_DecodeImage(blob, size, info, 0, false);
}

bool EmbeddedData_IsEmbedded(const void* address) {
    using namespace embedded_data_cpp;
    const auto* p = static_cast<const uint8_t*>(address);
    return g_table && p >= g_table && p < g_table + g_blobTotal;
}
