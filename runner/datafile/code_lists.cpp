/*
 * Reads two counted lists of code indices through one shared routine and keeps them until
 * CodeLists_Forget; the "GLOB" list is also passed on to the script runtime at once.
 */
#include "runner/datafile/code_lists.h"

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file_image.h"
#include "runner/script/code/script.h"

using namespace datafile;

namespace {

std::vector<int32_t> g_glob, g_zven;

// Replaces the old contents of out rather than adding to them. When the count is refused, out
// keeps what it had.
bool IndexList(uint32_t tag, const uint8_t* body, uint32_t length, std::vector<int32_t>& out) {
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = int32_t(Rd32(body + 4 + 4 * i));
    return true;
}

}  // namespace

bool GLOB_Load(const uint8_t* body, uint32_t length) {
    if (!IndexList(ChunkTag("GLOB"), body, length, g_glob)) return false;
    Script_SetGlobalScripts(g_glob.data(), int32_t(g_glob.size()));
    return true;
}

bool ZVEN_Load(const uint8_t* body, uint32_t length) { return IndexList(ChunkTag("ZVEN"), body, length, g_zven); }

const std::vector<int32_t>& DataFile_GlobalInitCodes() { return g_glob; }
const std::vector<int32_t>& DataFile_GameEndCodes() { return g_zven; }

void CodeLists_Forget() {
    g_glob.clear();
    g_zven.clear();
}
