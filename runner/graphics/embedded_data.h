// Images built into the runner (the particle shapes and the debug overlay's image), read from
// one table: a count, then (size, offset) pairs, then the blobs. Texture code asks whether pixels
// are the table's so it never frees them.
#pragma once

#include <cstddef>
#include <cstdint>

struct DeviceTexture;
struct TextureImageInfo;

constexpr int32_t kEmbeddedBlobs = 17;

// Remembers the table and sums its blob sizes; a table whose entries lie outside its own bytes
// is refused (nothing embedded).
bool EmbeddedData_SetTable(const uint8_t* table, size_t size);
// The runner's own table: 15 shapes of 64 x 64, the overlay image of 256 x 128 and one PNG.
const uint8_t* EmbeddedData_BuiltinTable(size_t* size);
// The blob's bytes and size (null and 0 past the count).
const uint8_t* EmbeddedData_Blob(int32_t index, uint32_t* size);
DeviceTexture* EmbeddedData_Get(int32_t index, TextureImageInfo* info);
bool EmbeddedData_IsEmbedded(const void* address);
