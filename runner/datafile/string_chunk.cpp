#include "runner/datafile/string_chunk.h"

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file.h"

using namespace datafile;

namespace {

uint32_t g_count = 0;
uint32_t g_list = 0;  // file offset of the string offset list

}  // namespace

bool STRG_Load(const uint8_t* body, uint32_t length) {
    uint32_t count = 0;
    if (!CountedList(ChunkTag("STRG"), body, length, 4, &count)) return false;
    g_count = count;
    g_list = uint32_t(body - g_loaded.bytes) + 4;
    return true;
}

uint32_t DataFile_StringCount() { return g_count; }

const char* DataFile_StringEntry(uint32_t index) {
    const LoadedImage& image = g_loaded;
    if (index >= g_count || !image.Has(uint64_t(g_list) + 4ull * index, 4)) return nullptr;
    const uint32_t entry = Rd32(image.bytes + g_list + 4 * index);
    if (!image.Has(entry, 4)) return nullptr;
    return DataFile_String(entry + 4);
}

void StringChunk_Forget() { g_count = g_list = 0; }
