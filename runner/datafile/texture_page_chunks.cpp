#include "runner/datafile/texture_page_chunks.h"

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/data_file_services.h"
#include "runner/script/error/console.h"

using namespace datafile;

namespace {

std::vector<uint32_t> g_pageEntries;
std::vector<int32_t> g_pageMap;

}  // namespace

bool TPAG_Load(const uint8_t* body, uint32_t length) {
    const uint32_t tag = ChunkTag("TPAG");
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    g_pageEntries.resize(count);
    // The entries lie inside this chunk: "TXTR" rewrites their page field in place.
    const uint64_t start = uint64_t(body - g_loaded.bytes), end = start + length;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Rd32(body + 4 + 4 * i);
        if (at < start || uint64_t(at) + 22 > end) {
            g_pageEntries.clear();
            return Malformed(tag, "entry %u at offset %u lies outside the chunk", i, at);
        }
        g_pageEntries[i] = at;
    }
    PrefaultForPatching(g_loaded.bytes + start, length);
    return true;
}

bool TXTR_Load(const uint8_t* body, uint32_t length) {
    const uint32_t tag = ChunkTag("TXTR");
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    g_pageMap.assign(count, -1);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Rd32(body + 4 + 4 * i);
        if (!g_loaded.Has(at, 28)) return Malformed(tag, "texture %u at offset %u lies outside the file", i, at);
        const uint8_t* e = g_loaded.bytes + at;
        TextureEntry entry{i, Rd32(e), Rd32(e + 4), nullptr, Rd32(e + 8), int16_t(Rd16(e + 12)),
                           int16_t(Rd16(e + 16)), Rd32(e + 20)};
        const uint32_t data = Rd32(e + 24);
        if (!g_loaded.Has(data, entry.dataLength))
            return Malformed(tag, "the %u image bytes of texture %u at offset %u run past the end of the file",
                             entry.dataLength, i, data);
        entry.data = g_loaded.bytes + data;
        g_pageMap[i] = g_DataFileServices.createTexture ? g_DataFileServices.createTexture(entry) : int32_t(i);
    }
    for (uint32_t at : g_pageEntries) {
        uint8_t* page = g_loaded.bytes + at + 20;
        const uint16_t index = Rd16(page);
        if (index < count)
            Wr16(page, uint16_t(g_pageMap[index]));
        else
            DebugConsole.Output("what!!!!\n");
    }
    if (g_DataFileServices.linkTextureGroups) g_DataFileServices.linkTextureGroups();
    return true;
}

const std::vector<uint32_t>& DataFile_PageEntries() { return g_pageEntries; }
const std::vector<int32_t>& DataFile_TexturePageMap() { return g_pageMap; }

void TexturePageChunks_Forget() {
    g_pageEntries.clear();
    g_pageMap.clear();
}
