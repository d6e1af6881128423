#include "runner/datafile/feature_chunk.h"

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file.h"

using namespace datafile;

namespace {

std::vector<std::string> g_features;

}  // namespace

bool FEAT_Load(const uint8_t* body, uint32_t length) {
    const uint32_t tag = ChunkTag("FEAT");
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    g_features.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = DataFile_String(Rd32(body + 4 + 4 * i));
        if (!name) return Malformed(tag, "feature %u does not name a text inside the file", i);
        g_features.emplace_back(name);
    }
    return true;
}

const std::vector<std::string>& DataFile_FeatureNames() { return g_features; }

void FeatureChunk_Forget() { g_features.clear(); }
