#include "runner/datafile/data_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "runner/platform/runner_options.h"
#include "runner/script/code/code.h"
#include "runner/script/code/code_link.h"
#include "runner/script/code/compiled_code.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/gc/gc.h"
#include "runner/script/object/object_base.h"
#include "runner/script/gc/object_container.h"
#include "runner/script/code/script.h"
#include "runner/script/registry/variable_registry.h"

ChunkReader g_ExtensionChunkHook = nullptr;
void (*g_LoadGameResetHook)(bool) = nullptr;
void (*g_LoadGameAfterChunksHook)() = nullptr;
void (*g_ExtensionStartupHook)(void*) = nullptr;
void (*g_GameSpeedHook)(double) = nullptr;
int32_t (*g_TextureCreateHook)(const TextureEntry&) = nullptr;
void (*g_TextureGroupsLinkHook)() = nullptr;
bool g_LoadGameStartsCollector = true;

QZObjectBase* GlobalStruct_Get();

namespace {

// More global variables or locals than this is not a game: a corrupt count.
constexpr uint32_t kMaxVariableCount = 1u << 20;

uint32_t Rd32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Rd16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint64_t Rd64(const uint8_t* p) { return uint64_t(Rd32(p)) | uint64_t(Rd32(p + 4)) << 32; }
void Wr32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Wr16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

struct TagText {
    char text[5];
    explicit TagText(uint32_t tag) {
        for (int i = 0; i < 4; ++i) {
            const char c = char(tag >> (8 * i));
            text[i] = (c >= 0x20 && c < 0x7f) ? c : '?';
        }
        text[4] = 0;
    }
};

struct State {
    uint8_t* image = nullptr;
    uint32_t size = 0;
    bool sizeMismatch = false;
    GameHeader header;
    uint32_t stringCount = 0;
    uint32_t stringList = 0;  // file offset of the string offset list
    bool hasCode = false;
    uint32_t codeCount = 0;
    // The body of the first "CODE" chunk: the only place the reference chains may patch.
    uint32_t codeStart = 0, codeEnd = 0;
    std::vector<int32_t> glob, zven;
    std::vector<std::string> features;
    std::vector<uint32_t> pageEntries;
    std::vector<int32_t> pageMap;
    std::vector<CodeLocals> codeLocals;
};
State g;

struct ReaderTable {
    std::map<uint32_t, ChunkReader> readers;  // every known tag that goes to another subsystem
    std::map<uint32_t, ChunkReader> table;    // the tags of the dispatch table, with no reader
    ReaderTable() {
        for (const char* tag : {"OPTN", "LANG", "SOND", "AGRP", "AUDO", "SPRT", "BGND", "PATH", "SCPT", "SHDR",
                                "FONT", "TMLN", "OBJT", "FEDS", "ACRV", "SEQN", "TAGS", "ROOM", "EMBI", "TGIN",
                                "PSYS", "PSEM"})
            table[Rd32(reinterpret_cast<const uint8_t*>(tag))] = nullptr;
        readers = table;
        readers[ChunkTag("SCPT")] = [](const uint8_t* body, uint32_t length) {
            return SCPT_Load(body, length, g.image, g.size);
        };
    }
};
ReaderTable& Readers() {
    static ReaderTable table;
    return table;
}

[[gnu::format(printf, 2, 3)]] bool Malformed(uint32_t tag, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    DebugConsole.Output("Data file chunk \"%s\" is malformed: %s\n", TagText(tag).text, text);
    return false;
}

bool InImage(uint64_t offset, uint64_t length) { return g.image && offset + length <= g.size; }

// A text at a string reference that must be there.
const char* NeedString(uint32_t offset) { return offset ? DataFile_String(offset) : nullptr; }

// A count of 32-bit entries after a 32-bit count at the start of the body, checked to fit.
bool CountedList(uint32_t tag, const uint8_t* body, uint32_t length, uint32_t entrySize, uint32_t* count) {
    if (length < 4) return Malformed(tag, "the body of %u bytes has no room for its count", length);
    *count = Rd32(body);
    if (*count > (length - 4) / entrySize)
        return Malformed(tag, "%u entries of %u bytes do not fit in a body of %u bytes", *count, entrySize, length);
    return true;
}

// One chunk of a walk: the result says whether the walk goes on.
enum class Step { Next, Stop };

// Walks the chunks of a container from offset 8, checking every chunk header and length.
template <typename Visit>
bool WalkChunks(const char* what, const uint8_t* image, uint32_t size, Visit visit) {
    uint32_t offset = 8;
    while (offset < size) {
        if (size - offset < 8) {
            DebugConsole.Output("%s is malformed: the chunk header at offset %u is cut off by the end of the file\n",
                                what, offset);
            return false;
        }
        const uint32_t tag = Rd32(image + offset);
        const uint32_t length = Rd32(image + offset + 4);
        if (length > size - offset - 8) {
            DebugConsole.Output(
                "%s chunk \"%s\" is malformed: its length %u at offset %u runs past the end of the file (%u bytes left)\n",
                what, TagText(tag).text, length, offset, size - offset - 8);
            return false;
        }
        if (visit(tag, offset, image + offset + 8, length) == Step::Stop) return false;
        offset += 8 + length;
    }
    return true;
}

// --- header ---

bool ParseHeader(uint32_t tag, const uint8_t* b, uint32_t length, GameHeader& h) {
    auto need = [&](uint64_t end) {
        if (end <= length) return true;
        return Malformed(tag, "a header of version %u needs %llu bytes, the chunk has %u", b[1],
                         static_cast<unsigned long long>(end), length);
    };
    if (length < 2) return Malformed(tag, "the header of %u bytes has no version", length);
    const uint8_t v = b[1];
    if (!need(48)) return false;
    h.quiet = b[0] != 0;
    h.version = v;
    auto text = [&](uint32_t at, std::string& out, const char* none) {
        const uint32_t ref = Rd32(b + at);
        if (ref == 0) {
            out = none;
            return true;
        }
        const char* s = NeedString(ref);
        if (!s) return Malformed(tag, "the string reference at %u does not point to a text inside the file", at);
        out = s;
        return true;
    };
    if (!text(8, h.configName, "Default")) return false;
    h.lastInstanceId = int32_t(Rd32(b + 12));
    h.lastTileId = int32_t(Rd32(b + 16));
    h.gameId = int32_t(Rd32(b + 20));
    h.guid[0] = uint32_t(h.gameId);
    for (int i = 0; i < 4; ++i) h.guid[1 + i] = Rd32(b + 24 + 4 * i);
    if (!text(40, h.gameName, "")) return false;
    // Below version 8 the room order takes the place of the major version.
    h.majorVersion = v >= 8 ? int32_t(Rd32(b + 44)) : 1;
    h.version2 = h.majorVersion >= 2;
    h.newLayout = v >= 15;
    uint32_t roomAt = 44;
    if (v >= 8) {
        if (!need(100)) return false;
        h.windowWidth = int32_t(Rd32(b + 60));
        h.windowHeight = int32_t(Rd32(b + 64));
        h.displayFlags = Rd32(b + 68);
        if (g_RunnerOptions.inAWindow) h.displayFlags &= ~1u;
        h.extensionFlag = (h.displayFlags & 0x10000u) != 0;
        roomAt = v <= 9 ? 100 : v == 10 ? 104 : v == 11 ? 112 : v == 12 ? 120 : v == 13 ? 124 : 128;
    }
    if (v >= 10) {
        if (!need(104)) return false;
        if (Rd32(b + 100) != 0 && !text(100, h.displayName, "")) return false;
    }
    h.optionFlags = 0;
    if (v >= 11) {
        if (!need(112)) return false;
        h.optionFlags = Rd64(b + 104);
    }
    h.featureMask = ~0ull;
    if (v >= 12) {
        if (!need(120)) return false;
        h.featureMask = Rd64(b + 112);
    }
    if (!need(uint64_t(roomAt) + 4)) return false;
    const uint32_t rooms = Rd32(b + roomAt);
    if (rooms > (length - roomAt - 4) / 4)
        return Malformed(tag, "a room order of %u rooms does not fit in a header of %u bytes", rooms, length);
    h.roomOrder.resize(rooms);
    for (uint32_t i = 0; i < rooms; ++i) h.roomOrder[i] = int32_t(Rd32(b + roomAt + 4 + 4 * i));
    h.gameSpeed = 0.0f;
    if (v >= 14) {
        const uint64_t speedAt = uint64_t(roomAt) + 4 + 4ull * rooms + 40;
        if (!need(speedAt + 4)) return false;
        const uint32_t bits = Rd32(b + speedAt);
        std::memcpy(&h.gameSpeed, &bits, 4);
    }
    return true;
}

// The walks patch the bytecode and the texture page entries all over: on a mapped image every first
// write to a page would be a copy-on-write fault of its own, so those pages are made private in one
// call first (DataFileImage has read them into private memory already; then this costs next to
// nothing). Memory that cannot be populated this way (an older kernel, a plain buffer) is left as
// it is.
void PrefaultForPatching(uint8_t* start, uint32_t length) {
#ifdef MADV_POPULATE_WRITE
    if (length == 0) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(start) + length;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)start;
    (void)length;
#endif
}

// --- occurrence chains ---

// Walks one chain of occurrences, patching a word at each; every patched word is checked to lie
// inside the bytecode and to be met once only (a chain that comes back to a word loops).
class ChainPatcher {
public:
    explicit ChainPatcher(uint32_t tag) : tag_(tag) {}
    // at(o): the patched word's offset for occurrence o; patch(word) gives the new word and the
    // signed distance to the next occurrence.
    template <typename At, typename Patch>
    bool Walk(const char* name, uint32_t first, uint32_t count, At at, Patch patch) {
        int64_t o = first;
        for (uint32_t k = 0; k < count; ++k) {
            const int64_t word = at(o);
            // Patches stay inside the bytecode: anywhere else they would rewrite texts and tables
            // that have already been checked.
            if (o < int64_t(g.codeStart) || word < int64_t(g.codeStart) || word + 4 > int64_t(g.codeEnd))
                return Malformed(tag_, "occurrence %u of \"%s\" at offset %lld lies outside the code", k, name,
                                 static_cast<long long>(o));
            if (!Visit(uint32_t(word)))
                return Malformed(tag_, "the occurrence chain of \"%s\" loops back to offset %lld", name,
                                 static_cast<long long>(o));
            uint8_t* p = g.image + word;
            int64_t distance = 0;
            Wr32(p, patch(o, Rd32(p), &distance));
            o += distance;
        }
        return true;
    }

private:
    // One bit per 4 bytes: two patched words in the same group of 4 overlap, which no sound
    // file has either.
    bool Visit(uint32_t offset) {
        const uint32_t group = (offset - g.codeStart) / 4;
        if (visited_.empty()) visited_.assign(size_t(g.codeEnd - g.codeStart) / 256 + 1, 0);
        uint64_t& bits = visited_[group / 64];
        const uint64_t bit = 1ull << (group % 64);
        if (bits & bit) return false;
        bits |= bit;
        return true;
    }
    uint32_t tag_;
    std::vector<uint64_t> visited_;
};

int64_t SignExtend(uint32_t value, int bits) {
    const int shift = 32 - bits;
    return int64_t(int32_t(value << shift) >> shift);
}

// --- chunk readers of the second walk ---

bool IndexList(uint32_t tag, const uint8_t* body, uint32_t length, std::vector<int32_t>& out) {
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) out[i] = int32_t(Rd32(body + 4 + 4 * i));
    return true;
}

bool ReadFeatures(const uint8_t* body, uint32_t length) {
    const uint32_t tag = ChunkTag("FEAT");
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    g.features.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = NeedString(Rd32(body + 4 + 4 * i));
        if (!name) return Malformed(tag, "feature %u does not name a text inside the file", i);
        g.features.emplace_back(name);
    }
    return true;
}

bool ReadPageEntries(const uint8_t* body, uint32_t length) {
    const uint32_t tag = ChunkTag("TPAG");
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    g.pageEntries.resize(count);
    // The entries lie inside this chunk: "TXTR" rewrites their page field in place.
    const uint64_t start = uint64_t(body - g.image), end = start + length;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Rd32(body + 4 + 4 * i);
        if (at < start || uint64_t(at) + 22 > end) {
            g.pageEntries.clear();
            return Malformed(tag, "entry %u at offset %u lies outside the chunk", i, at);
        }
        g.pageEntries[i] = at;
    }
    PrefaultForPatching(g.image + start, length);
    return true;
}

uint32_t OperandSize(uint32_t word) {
    switch ((word >> 16) & 0xF) {
        case 0:
        case 3: return 8;
        case 1:
        case 2:
        case 4:
        case 5:
        case 6:
        case 7: return 4;
        default: return 0;
    }
}

bool RemapCode(const uint8_t* body, uint32_t length) {
    static constexpr uint8_t kNewOpcode[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                               20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
    const uint32_t tag = ChunkTag("CODE");
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    const bool newLayout = g.header.version >= 15;
    // Entries and their instructions lie inside this chunk: the remap rewrites them in place.
    const uint64_t start = uint64_t(body - g.image), end = start + length;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = Rd32(body + 4 + 4 * i);
        if (entry < start || uint64_t(entry) + (newLayout ? 20 : 8) > end)
            return Malformed(tag, "entry %u at offset %u lies outside the chunk", i, entry);
        if (newLayout) continue;  // the newer layout needs no change
        const uint32_t size = Rd32(g.image + entry + 4);
        if (uint64_t(entry) + 8 + size > end)
            return Malformed(tag, "the %u bytes of entry %u run past the end of the chunk", size, i);
        uint8_t* code = g.image + entry + 8;
        for (uint64_t at = 0; at + 4 <= size;) {
            uint32_t word = Rd32(code + at);
            const uint32_t top = word >> 24;
            const uint32_t opcode = kNewOpcode[top & 0x1F];
            word = (word & 0x00FFFFFFu) | ((top & 0xE0u) | opcode) << 24;
            if (opcode == 21) word = (word & 0xFFFF00FFu) | ((top - 16) & 0xFFu) << 8;
            Wr32(code + at, word);
            at += 4;
            if (top & 0x40) at += OperandSize(word);
        }
    }
    return true;
}

bool ReadStrings(const uint8_t* body, uint32_t length) {
    uint32_t count = 0;
    if (!CountedList(ChunkTag("STRG"), body, length, 4, &count)) return false;
    g.stringCount = count;
    g.stringList = uint32_t(body - g.image) + 4;
    return true;
}

bool ReadCodeCount(const uint8_t* body, uint32_t length) {
    uint32_t count = 0;
    if (!CountedList(ChunkTag("CODE"), body, length, 4, &count)) return false;
    g.hasCode = true;
    g.codeCount = count;
    return true;
}

// The body of the first "CODE" chunk, from the chunk headers alone (zero length when none).
void FindCode() {
    g.codeStart = g.codeEnd = 0;
    if (!g.image || g.size < 8) return;
    for (uint64_t at = 8; at + 8 <= g.size;) {
        const uint32_t length = Rd32(g.image + at + 4);
        if (length > g.size - at - 8) return;
        if (Rd32(g.image + at) == ChunkTag("CODE")) {
            g.codeStart = uint32_t(at + 8);
            g.codeEnd = uint32_t(at + 8 + length);
            PrefaultForPatching(g.image + g.codeStart, length);
            return;
        }
        at += 8 + uint64_t(length);
    }
}

void ForgetTables() {
    g.sizeMismatch = false;
    g.stringCount = g.stringList = 0;
    g.hasCode = false;
    g.codeCount = 0;
    g.codeStart = g.codeEnd = 0;
    g.glob.clear();
    g.zven.clear();
    g.features.clear();
    g.pageEntries.clear();
    g.pageMap.clear();
    g.codeLocals.clear();
}

// Generation 4 while the file is read, 0 after, however the walk ends.
class LoadGenerationScope {
public:
    LoadGenerationScope() { GC_SetAllocGeneration(4); }
    ~LoadGenerationScope() { GC_SetAllocGeneration(0); }
    LoadGenerationScope(const LoadGenerationScope&) = delete;
    LoadGenerationScope& operator=(const LoadGenerationScope&) = delete;
};

CodeLinkRecord* LinkRecord() {
    if (CodeLinkRecord* record = Code_LinkRecord()) return record;
    if (CompiledCode_FunctionCount() + CompiledCode_VariableNameCount() + CompiledCode_FunctionNameCount() == 0)
        return nullptr;
    static CodeLinkRecord record;
    Code_FillLinkRecord(&record);
    return &record;
}

void MakeGlobalObject() {
    if (!GC_GlobalContainer()) GC_SetGlobalContainer(new GCObjectContainer());
    QZObjectBase* prototype = ObjectPrototype_Get();
    if (g_GlobalObject) return;
    QZObjectBase* global = GlobalStruct_Get();
    global->prototype = prototype;
    global->AddNamedObject("@@ObjectContainer@@", GC_GlobalContainer(), 0);
    if (g_LoadGameStartsCollector && GC_IsEnabled()) GC_StartThread();
    if (g_ExtensionStartupHook) g_ExtensionStartupHook(global);
}

}  // namespace

// --- registry, strings, image ---

void LoadGame_SetChunkReader(uint32_t tag, ChunkReader reader) {
    ReaderTable& table = Readers();
    if (reader || table.table.count(tag))
        table.readers[tag] = reader;
    else
        table.readers.erase(tag);  // a tag outside the table is unknown again
}

const GameHeader& DataFile_Header() { return g.header; }

const char* DataFile_String(uint32_t offset) {
    if (offset == 0 || !g.image || offset >= g.size) return nullptr;
    if (offset >= g.codeStart && offset < g.codeEnd) return nullptr;  // the walks patch the bytecode
    return std::memchr(g.image + offset, 0, g.size - offset) ? reinterpret_cast<const char*>(g.image + offset)
                                                             : nullptr;
}

bool DataFile_InImage(uint32_t offset, uint32_t length) { return InImage(offset, length); }
const uint8_t* DataFile_Image() { return g.image; }
uint32_t DataFile_Size() { return g.size; }

void DataFile_Release() {
    DebugInfo_Release();
    ForgetTables();
    g.header = GameHeader();
    g.image = nullptr;
    g.size = 0;
}

uint32_t DataFile_StringCount() { return g.stringCount; }
const char* DataFile_StringEntry(uint32_t index) {
    if (index >= g.stringCount || !InImage(uint64_t(g.stringList) + 4ull * index, 4)) return nullptr;
    const uint32_t entry = Rd32(g.image + g.stringList + 4 * index);
    if (!InImage(entry, 4)) return nullptr;
    return DataFile_String(entry + 4);
}
const std::vector<int32_t>& DataFile_GlobalInitCodes() { return g.glob; }
const std::vector<int32_t>& DataFile_GameEndCodes() { return g.zven; }
const std::vector<std::string>& DataFile_FeatureNames() { return g.features; }
const std::vector<uint32_t>& DataFile_PageEntries() { return g.pageEntries; }
const std::vector<int32_t>& DataFile_TexturePageMap() { return g.pageMap; }
const std::vector<CodeLocals>& DataFile_CodeLocals() { return g.codeLocals; }
bool DataFile_HasCode() { return g.hasCode; }
uint32_t DataFile_CodeCount() { return g.codeCount; }

// --- host readers ---

bool GEN8_Load(const uint8_t* body, uint32_t length) {
    GameHeader h = g.header;
    if (!ParseHeader(ChunkTag("GEN8"), body, length, h)) return false;
    h.loaded = true;
    g.header = h;
    if (h.version >= 14 && h.version2) {
        if (std::isfinite(h.gameSpeed) && h.gameSpeed > 0.0f) {
            if (g_GameSpeedHook) g_GameSpeedHook(h.gameSpeed);
        } else {
            DebugConsole.Output("Data file header gives a game speed of %g; the default speed is kept\n",
                                double(h.gameSpeed));
        }
    }
    return true;
}

bool FUNC_Load(const uint8_t* body, uint32_t length, const uint8_t* image) {
    const uint32_t tag = ChunkTag("FUNC");
    if (image != g.image) return Malformed(tag, "the chunk is not read from the loaded file");
    ChainPatcher chains(tag);
    // The name is copied: a chain may patch the bytes it was read from.
    auto resolve = [&](uint32_t nameRef, int32_t* index, std::string* name) {
        const char* text = NeedString(nameRef);
        if (!text) return Malformed(tag, "a function reference has no name inside the file");
        *name = text;
        if (!Function_Find(text, index)) {
            DebugConsole.Output("Error on load\nUnable to find function %.990s\n", text);
            return false;
        }
        return true;
    };
    std::string name;
    if (g.header.version < 15) {
        for (uint32_t at = 0; length - at >= 12; at += 12) {
            int32_t index;
            if (!resolve(Rd32(body + at), &index, &name)) return false;
            const bool ok = chains.Walk(
                name.c_str(), Rd32(body + at + 8), Rd32(body + at + 4), [](int64_t o) { return o + 4; },
                [index](int64_t, uint32_t old, int64_t* next) {
                    *next = int64_t(int32_t(old));
                    return uint32_t(index);
                });
            if (!ok) return false;
        }
        return true;
    }
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 12, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = body + 4 + 12 * i;
        int32_t index;
        if (!resolve(Rd32(e), &index, &name)) return false;
        const bool ok = chains.Walk(
            name.c_str(), Rd32(e + 8), Rd32(e + 4), [](int64_t o) { return o >= int64_t(g.codeStart) + 4 ? o : -1; },
            [index](int64_t o, uint32_t old, int64_t* next) {
                *next = int64_t(int32_t(old));
                return Rd16(g.image + o - 4) == 0xfff5 ? uint32_t(index) | 0x6000000u : uint32_t(index);
            });
        if (!ok) return false;
    }
    // The locals of each code entry.
    g.codeLocals.clear();
    uint64_t at = 4 + 12ull * count;
    if (length - at < 4) return true;  // no locals table
    const uint32_t entries = Rd32(body + at);
    at += 4;
    if (entries > (length - at) / 8)
        return Malformed(tag, "%u code-locals entries do not fit in the rest of the body", entries);
    for (uint32_t i = 0; i < entries; ++i) {
        if (length - at < 8) return Malformed(tag, "code-locals entry %u is cut off", i);
        const uint32_t locals = Rd32(body + at);
        const char* codeName = NeedString(Rd32(body + at + 4));
        if (!codeName) return Malformed(tag, "code-locals entry %u has no name inside the file", i);
        at += 8;
        if (locals > (length - at) / 8)
            return Malformed(tag, "the %u locals of \"%s\" do not fit in the rest of the body", locals, codeName);
        CodeLocals entry{codeName, {}};
        for (uint32_t k = 0; k < locals; ++k, at += 8) {
            const char* local = NeedString(Rd32(body + at + 4));
            if (!local) return Malformed(tag, "local %u of \"%s\" has no name inside the file", k, codeName);
            entry.locals.emplace_back(local);
        }
        g.codeLocals.push_back(std::move(entry));
    }
    return true;
}

bool VARI_Load(const uint8_t* body, uint32_t length, const uint8_t* image) {
    const uint32_t tag = ChunkTag("VARI");
    if (image != g.image) return Malformed(tag, "the chunk is not read from the loaded file");
    if (length < 32) {
        Variable_InitTables(0, 0, 0);
        return false;
    }
    ChainPatcher chains(tag);
    std::string copy;  // a chain may patch the bytes the name was read from
    auto patch = [&](const char* name, int32_t slot, uint32_t first, uint32_t count, int bits) {
        copy = name;
        return chains.Walk(
            copy.c_str(), first, count, [](int64_t o) { return o + 4; },
            [slot, bits](int64_t, uint32_t old, int64_t* next) {
                *next = SignExtend(old, bits);
                return (old & 0xF8000000u) | (uint32_t(slot) & 0x07FFFFFFu);
            });
    };
    auto unresolved = [](const char* name) {
        DebugConsole.Output("Error on load\nUnable to find variable %.990s\n", name);
        return false;
    };
    if (g.header.version < 15) {
        for (uint32_t at = 0; length - at >= 12; at += 12) {
            const char* name = NeedString(Rd32(body + at));
            if (!name) return Malformed(tag, "the entry at %u has no name inside the file", at);
            const int32_t slot = Variable_FindOrAddName(name);
            if (slot < 0) return unresolved(name);
            if (!patch(name, slot, Rd32(body + at + 8), Rd32(body + at + 4), 29)) return false;
        }
        return true;
    }
    const uint32_t globals = Rd32(body);
    const uint32_t locals = Rd32(body + 8);
    if (globals > kMaxVariableCount || locals > kMaxVariableCount)
        return Malformed(tag, "%u globals and %u locals are more than a data file can hold", globals, locals);
    Variable_InitTables(int32_t(globals), int32_t((uint64_t(length) + 7) / 20), int32_t(locals));
    for (uint32_t at = 12; length - at >= 20; at += 20) {
        const uint32_t nameRef = Rd32(body + at);
        if (nameRef == 0) break;
        const char* name = NeedString(nameRef);
        if (!name) return Malformed(tag, "the entry at %u has no name inside the file", at);
        const int32_t kind = int32_t(Rd32(body + at + 4));
        const int32_t id = int32_t(Rd32(body + at + 8));
        const int32_t slot = Variable_ResolveScoped(name, id == -6 ? id : kind, id);
        if (slot < 0) return unresolved(name);
        if (!patch(name, slot, Rd32(body + at + 16), Rd32(body + at + 12), 28)) return false;
    }
    return true;
}

bool TXTR_Load(const uint8_t* body, uint32_t length) {
    const uint32_t tag = ChunkTag("TXTR");
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    g.pageMap.assign(count, -1);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = Rd32(body + 4 + 4 * i);
        if (!InImage(at, 28)) return Malformed(tag, "texture %u at offset %u lies outside the file", i, at);
        const uint8_t* e = g.image + at;
        TextureEntry entry{i, Rd32(e), Rd32(e + 4), nullptr, Rd32(e + 8), int16_t(Rd16(e + 12)),
                           int16_t(Rd16(e + 16)), Rd32(e + 20)};
        const uint32_t data = Rd32(e + 24);
        if (!InImage(data, entry.dataLength))
            return Malformed(tag, "the %u image bytes of texture %u at offset %u run past the end of the file",
                             entry.dataLength, i, data);
        entry.data = g.image + data;
        g.pageMap[i] = g_TextureCreateHook ? g_TextureCreateHook(entry) : int32_t(i);
    }
    for (uint32_t at : g.pageEntries) {
        uint8_t* page = g.image + at + 20;
        const uint16_t index = Rd16(page);
        if (index < count)
            Wr16(page, uint16_t(g.pageMap[index]));
        else
            DebugConsole.Output("what!!!!\n");
    }
    if (g_TextureGroupsLinkHook) g_TextureGroupsLinkHook();
    return true;
}

// --- the walks ---

bool LoadGame_PrePass(const uint8_t* image, uint32_t size) {
    ForgetTables();
    g.header = GameHeader();
    g.image = const_cast<uint8_t*>(image);
    g.size = image ? size : 0;
    if (!image || size < 8) {
        DebugConsole.Output("Data file is malformed: %u bytes cannot hold the container header\n", size);
        g.sizeMismatch = true;
        return false;
    }
    const uint32_t formLength = Rd32(image + 4);
    if (uint64_t(formLength) + 8 != size) {
        DebugConsole.Output("Error attempting to load wad file with unexpected size %u szFORM %u\n", size, formLength);
        g.sizeMismatch = true;
        return false;
    }
    FindCode();
    return WalkChunks("Data file", image, size, [](uint32_t tag, uint32_t, const uint8_t* body, uint32_t length) {
        bool ok = true;
        switch (tag) {
            case ChunkTag("STRG"):
                VerboseLog->Output("ID_STRG\n");
                ok = ReadStrings(body, length);
                break;
            case ChunkTag("CODE"):
                VerboseLog->Output("Code_Load()\n");
                ok = ReadCodeCount(body, length);
                break;
            case ChunkTag("VARI"): {
                VerboseLog->Output("VARI_Load()\n");
                // A short table only empties the variable tables; a broken one stops the walk.
                ok = VARI_Load(body, length, g.image) || length < 32;
                break;
            }
            case ChunkTag("EXTN"):
                if (g_ExtensionChunkHook) ok = g_ExtensionChunkHook(body, length);
                break;
            case ChunkTag("GEN7"):
            case ChunkTag("GEN8"):
            case ChunkTag("GENL"):
                VerboseLog->Output("Get Header Information\n");
                ok = ParseHeader(tag, body, length, g.header);
                if (!ok) break;
                if (g.header.displayFlags & 0x1000u) g_RunnerOptions.steam = true;
                Variable_SetNewLayout(g.header.newLayout);
                VerboseLog->Output("InitZVSFunctions\n");
                InitZVSFunctions();
                break;
            default: break;
        }
        return ok ? Step::Next : Step::Stop;
    });
}

bool LoadGame_ProcessChunks(const uint8_t* image, uint32_t size) {
    VerboseLog->Output("initialise everything! %p, %u\n", static_cast<const void*>(image), size);
    g.image = const_cast<uint8_t*>(image);
    g.size = image ? size : 0;
    Script_Init();
    if (g_LoadGameResetHook) g_LoadGameResetHook(g.header.version2);
    LoadGenerationScope generation;

    CodeLinkRecord* record = LinkRecord();
    if (record) CodeLink_ResolveGlobals(record);
    MakeGlobalObject();

    bool ok = true;
    const bool sizeMatches = image && size >= 8 && uint64_t(Rd32(image + 4)) + 8 == size;
    if (!sizeMatches) {
        // The pre-pass said why; an image that cannot be read is no game.
        DebugConsole.Output("Data file was not read: its size does not match its container\n");
        return false;
    }
    if (size > 8) {
        FindCode();
        bool known = true;
        ok = WalkChunks("Data file", image, size, [&known](uint32_t tag, uint32_t, const uint8_t* body, uint32_t length) {
            VerboseLog->Output("Process Chunk: %s   %u  (%4.2fMB)\n", TagText(tag).text, length,
                               double(length) / 1048576.0);
            if (length == 0) return Step::Next;
            bool read = true;
            switch (tag) {
                case ChunkTag("GEN8"): read = GEN8_Load(body, length); break;
                case ChunkTag("EXTN"):
                case ChunkTag("STRG"):
                case ChunkTag("VARI"):
                case ChunkTag("DAFL"):
                case ChunkTag("HELP"):
                case ChunkTag("RASP"):
                case ChunkTag("PSPS"):
                case ChunkTag("STAT"): break;
                case ChunkTag("GLOB"):
                    read = IndexList(tag, body, length, g.glob);
                    if (read) Script_SetGlobalScripts(g.glob.data(), int32_t(g.glob.size()));
                    break;
                case ChunkTag("ZVEN"): read = IndexList(tag, body, length, g.zven); break;
                case ChunkTag("TPAG"): read = ReadPageEntries(body, length); break;
                case ChunkTag("CODE"): read = RemapCode(body, length); break;
                case ChunkTag("FUNC"): read = FUNC_Load(body, length, g.image); break;
                case ChunkTag("TXTR"): read = TXTR_Load(body, length); break;
                case ChunkTag("FEAT"): read = ReadFeatures(body, length); break;
                case ChunkTag("NINE"): DebugConsole.Output("Nine-slice resource type not handled yet\n"); break;
                default: {
                    const auto& readers = Readers().readers;
                    const auto found = readers.find(tag);
                    if (found == readers.end()) {
                        DebugConsole.Output("unknown Chunk %s:%u\n", TagText(tag).text, tag);
                        known = false;
                    } else if (found->second) {
                        read = found->second(body, length);
                    }
                    break;
                }
            }
            return read ? Step::Next : Step::Stop;
        });
        ok = ok && known;
    }
    if (g_LoadGameAfterChunksHook) g_LoadGameAfterChunksHook();
    if (record) {
        const CodeLinkResult linked = CodeLink_ResolveNames(record);
        if (!linked.ok) {
            DebugConsole.Output("Error on load\nUnable to find function %.990s\n",
                                linked.unresolvedFunction ? linked.unresolvedFunction : "");
            ok = false;
        }
    }
    return ok;
}

// --- the debug-information file ---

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
