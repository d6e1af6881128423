// The texture pages: "TPAG" (the entries that place images on pages) and "TXTR" (the pages),
// whose reader creates every page and writes its id into the entries in place.
#pragma once

#include <cstdint>
#include <vector>

struct TextureEntry {
    uint32_t index;       // in the file
    uint32_t flags;       // bit 0 passed to the texture creation
    uint32_t levels;
    const uint8_t* data;  // PNG or QOI bytes, inside the image
    uint32_t dataLength;
    int16_t width, height;
    uint32_t groupIndex;
};

bool TPAG_Load(const uint8_t* body, uint32_t length);
// Creates each page through the texture service, then patches "TPAG".
bool TXTR_Load(const uint8_t* body, uint32_t length);

// "TPAG": the file offsets of the texture page entries (22 bytes each; the page index at 20).
const std::vector<uint32_t>& DataFile_PageEntries();
// "TXTR": file page index to texture page id.
const std::vector<int32_t>& DataFile_TexturePageMap();
void TexturePageChunks_Forget();
