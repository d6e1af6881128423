#include "runner/datafile/debug_info.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file_image.h"
#include "runner/script/error/console.h"

using namespace datafile;

namespace {
struct DebugInfo {
    std::vector<uint8_t> image;
    uint32_t codeCount = 0, codeMap = 0;        // N and the offset of its entries
    uint32_t recordCount = 0, recordOffsets = 0;  // M and the offset of its entries
    uint32_t scriptCount = 0, scriptNames = 0;
    uint32_t instanceCount = 0, instanceNames = 0;
    bool loaded = false;
};
DebugInfo g_debug;

uint32_t DebugWord(uint32_t offset) { return Rd32(g_debug.image.data() + offset); }
}  // namespace

bool DebugInfo_Load(std::vector<uint8_t> image) {
    DebugInfo_Release();
    const uint32_t size = uint32_t(std::min<size_t>(image.size(), UINT32_MAX));
    if (size < 8 || uint64_t(Rd32(image.data() + 4)) + 8 != image.size()) {
        DebugConsole.Output("Debug information file is malformed: its size %u does not match its container\n", size);
        return false;
    }
    DebugInfo info;
    auto bad = [](uint32_t tag, const char* what) {
        DebugConsole.Output("Debug information chunk \"%s\" is malformed: %s\n", TagText(tag).text, what);
        return Step::Stop;
    };
    const uint8_t* base = image.data();
    const bool ok = WalkChunks("Debug information file", base, size,
                               [&](uint32_t tag, uint32_t, const uint8_t* body, uint32_t length) {
        VerboseLog->Output("Process Chunk: %s   %u\n", TagText(tag).text, length);
        if (length == 0) return Step::Next;
        const uint32_t at = uint32_t(body - base);
        auto table = [&](uint32_t* count, uint32_t* entries) {
            if (length < 4 || Rd32(body) > (length - 4) / 4) return false;
            *count = Rd32(body);
            *entries = at + 4;
            return true;
        };
        switch (tag) {
            case ChunkTag("DBGI"): {
                if (!table(&info.codeCount, &info.codeMap)) return bad(tag, "the code map does not fit");
                const uint64_t rest = 4 + 4ull * info.codeCount;
                if (length - rest < 4 || Rd32(body + rest) > (length - rest - 4) / 4)
                    return bad(tag, "the record table does not fit");
                info.recordCount = Rd32(body + rest);
                info.recordOffsets = uint32_t(at + rest + 4);
                break;
            }
            case ChunkTag("SCPT"):
                if (!table(&info.scriptCount, &info.scriptNames)) return bad(tag, "the script names do not fit");
                break;
            case ChunkTag("INST"):
                if (!table(&info.instanceCount, &info.instanceNames)) return bad(tag, "the instance names do not fit");
                break;
            default: break;
        }
        return Step::Next;
    });
    if (!ok) return false;
    info.image = std::move(image);
    info.loaded = true;
    g_debug = std::move(info);
    return true;
}

void DebugInfo_Release() { g_debug = DebugInfo(); }

const std::vector<uint8_t>& DebugInfo_Image() { return g_debug.image; }

const uint8_t* Code_GetCompiledEntry(int32_t codeIndex) {
    if (!g_debug.loaded || g_debug.codeCount == 0 || codeIndex < 0 || uint32_t(codeIndex) >= g_debug.codeCount)
        return nullptr;
    const int32_t debugIndex = int32_t(DebugWord(g_debug.codeMap + 4 * uint32_t(codeIndex)));
    if (debugIndex < 0 || uint32_t(debugIndex) >= g_debug.recordCount) return nullptr;
    const uint32_t offset = DebugWord(g_debug.recordOffsets + 4 * uint32_t(debugIndex));
    if (offset == 0 || offset >= g_debug.image.size()) return nullptr;
    return g_debug.image.data() + offset;
}

uint32_t DebugInfo_ScriptNameCount() { return g_debug.scriptCount; }
uint32_t DebugInfo_ScriptNameEntry(uint32_t index) {
    return index < g_debug.scriptCount ? DebugWord(g_debug.scriptNames + 4 * index) : 0;
}
uint32_t DebugInfo_InstanceNameCount() { return g_debug.instanceCount; }
uint32_t DebugInfo_InstanceNameEntry(uint32_t index) {
    return index < g_debug.instanceCount ? DebugWord(g_debug.instanceNames + 4 * index) : 0;
}

const char* DebugInfo_InstanceName(int32_t ordinal) {
    if (ordinal < 0 || uint32_t(ordinal) >= g_debug.instanceCount) return nullptr;
    const uint32_t offset = DebugInfo_InstanceNameEntry(uint32_t(ordinal));
    const std::vector<uint8_t>& image = g_debug.image;
    if (offset == 0 || offset >= image.size()) return nullptr;
    const size_t most = std::min(image.size() - offset, kDebugInfoMostNameBytes + 1);
    const void* end = std::memchr(image.data() + offset, 0, most);
    return end ? reinterpret_cast<const char*>(image.data() + offset) : nullptr;
}
