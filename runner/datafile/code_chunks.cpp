/*
 * Checks the bytecode of the loaded image and rewrites it in place, through the shared g_loaded.
 * Code_LocateBody must have set the bytecode's range before FUNC_Load and VARI_Load run, because
 * each patch is checked against that range. Those two turn names into indices and write them over
 * operands, following distances the operands themselves hold, so a chain can be walked only once
 * per image. CODE_PrePass supplies the count that CODE_EntryBytecode checks its index against, and
 * CodeChunks_Forget empties what was kept.
 */
#include "runner/datafile/code_chunks.h"

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file.h"
#include "runner/datafile/data_file_header.h"
#include "runner/script/code/code.h"
#include "runner/script/code/script.h"
#include "runner/script/error/console.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"

using namespace datafile;

namespace {

// More global variables or locals than this is not a game: a corrupt count.
constexpr uint32_t kMaxVariableCount = 1u << 20;

// Kept apart from the count, because a file may have a "CODE" chunk with no entries.
bool g_hasCode = false;
uint32_t g_codeCount = 0;
std::vector<CodeLocals> g_codeLocals;
// The names "VARI" patched into the bytecode and the ids it gave them.
std::vector<std::pair<std::string, int32_t>> g_patchedNames;

// Walks one chain of occurrences, patching a word at each; every patched word is checked to lie
// inside the bytecode and to be met once only (a chain that comes back to a word loops).
class ChainPatcher {
public:
    // One patcher serves all chains of a chunk, so visited_ also catches a word claimed by two
    // different names, not only a chain that returns to itself.
    explicit ChainPatcher(uint32_t tag) : tag_(tag) {}
    // at(o): the patched word's offset for occurrence o; patch(word) gives the new word and the
    // signed distance to the next occurrence.
    template <typename At, typename Patch>
    bool Walk(const char* name, uint32_t first, uint32_t count, At at, Patch patch) {
        // Signed 64 bits let a distance carry the offset below zero or past 4 GiB without
        // wrapping, so the range check of the next round sees the real position.
        int64_t o = first;
        for (uint32_t k = 0; k < count; ++k) {
            const int64_t word = at(o);
            // Patches stay inside the bytecode: anywhere else they would rewrite texts and tables
            // that have already been checked.
            if (o < int64_t(g_loaded.codeStart) || word < int64_t(g_loaded.codeStart) || word + 4 > int64_t(g_loaded.codeEnd))
                return Malformed(tag_, "occurrence %u of \"%s\" at offset %lld lies outside the code", k, name,
                                 static_cast<long long>(o));
            if (!Visit(uint32_t(word)))
                return Malformed(tag_, "the occurrence chain of \"%s\" loops back to offset %lld", name,
                                 static_cast<long long>(o));
            uint8_t* p = g_loaded.bytes + word;
            int64_t distance = 0;
            // The old word holds the distance to the next occurrence, so patch has to decode it
            // before the new word replaces it. The last occurrence's distance is decoded too but
            // not followed, as count ends the walk.
            Wr32(p, patch(o, Rd32(p), &distance));
            o += distance;
        }
        return true;
    }

private:
    // One bit per 4 bytes: two patched words in the same group of 4 overlap, which no sound
    // file has either.
    bool Visit(uint32_t offset) {
        const uint32_t group = (offset - g_loaded.codeStart) / 4;
        // One 64-bit element covers 64 groups of 4, so 256 bytes: 1000 bytes of code take 1000 /
        // 256 + 1 = 4 elements. A word 260 bytes into the code is group 65, which is bit 1 of
        // element 1.
        if (visited_.empty()) visited_.assign(size_t(g_loaded.codeEnd - g_loaded.codeStart) / 256 + 1, 0);
        uint64_t& bits = visited_[group / 64];
        const uint64_t bit = 1ull << (group % 64);
        if (bits & bit) return false;
        bits |= bit;
        return true;
    }
    uint32_t tag_;
    std::vector<uint64_t> visited_;
};

// Shifting left first drops whatever lies above the low bits, and the signed shift back copies the
// field's top bit down. With 28 bits, 0x0FFFFFFF gives -1 and 0xA0000010 gives 16.
int64_t SignExtend(uint32_t value, int bits) {
    const int shift = 32 - bits;
    return int64_t(int32_t(value << shift) >> shift);
}

// Bytes of operand after an instruction, chosen by bits 16 to 19 of its word. The remap leaves
// those bits alone, so the old and the new form of the word give the same answer.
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

}  // namespace

bool CODE_PrePass(const uint8_t* body, uint32_t length) {
    uint32_t count = 0;
    if (!CountedList(ChunkTag("CODE"), body, length, 4, &count)) return false;
    g_hasCode = true;
    g_codeCount = count;
    // Code entries made from here on may take their bytecode from the chunk.
    g_DataFileCodeCount = int32_t(count);
    return true;
}

// For the older layout this must run once per image: an old opcode 1 becomes 5, and a second run
// would take that 5 for an old opcode and turn it into 9.
bool CODE_Load(const uint8_t* body, uint32_t length) {
    static constexpr uint8_t kNewOpcode[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                               20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
    const uint32_t tag = ChunkTag("CODE");
    uint32_t count = 0;
    if (!CountedList(tag, body, length, 4, &count)) return false;
    const bool newLayout = DataFile_Header().version >= 15;
    // Entries and their instructions lie inside this chunk: the remap rewrites them in place.
    const uint64_t start = uint64_t(body - g_loaded.bytes), end = start + length;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t entry = Rd32(body + 4 + 4 * i);
        // Entry offsets count from the start of the image, not of the chunk. The sum is made in 64
        // bits so that an offset near 4 GiB cannot wrap past the check.
        if (entry < start || uint64_t(entry) + (newLayout ? 20 : 8) > end)
            return Malformed(tag, "entry %u at offset %u lies outside the chunk", i, entry);
        if (newLayout) continue;  // the newer layout needs no change
        const uint32_t size = Rd32(g_loaded.bytes + entry + 4);
        if (uint64_t(entry) + 8 + size > end)
            return Malformed(tag, "the %u bytes of entry %u run past the end of the chunk", size, i);
        uint8_t* code = g_loaded.bytes + entry + 8;
        // Steps from instruction to instruction, since an operand taken for one would be remapped
        // and ruined. An operand that reaches past size just ends the loop, and a tail shorter
        // than 4 bytes stays as it is.
        for (uint64_t at = 0; at + 4 <= size;) {
            uint32_t word = Rd32(code + at);
            const uint32_t top = word >> 24;
            const uint32_t opcode = kNewOpcode[top & 0x1F];
            // Only the low five bits of the top byte are the opcode; its upper three bits are
            // carried over unchanged.
            word = (word & 0x00FFFFFFu) | ((top & 0xE0u) | opcode) << 24;
            // Old opcodes 17 to 22 all become 21, so what told them apart moves into bits 8 to 15:
            // a top byte of 19 leaves 3 there.
            if (opcode == 21) word = (word & 0xFFFF00FFu) | ((top - 16) & 0xFFu) << 8;
            Wr32(code + at, word);
            at += 4;
            if (top & 0x40) at += OperandSize(word);
        }
    }
    return true;
}

// An empty range when the file has none.
void Code_LocateBody() {
    // Cleared first, so that each early return below leaves an empty range.
    g_loaded.codeStart = g_loaded.codeEnd = 0;
    if (!g_loaded.bytes || g_loaded.size < 8) return;
    // Chunks start after the container's own 8 bytes. The loop condition keeps at + 8 within the
    // size, so the subtraction in the length check cannot go below zero.
    for (uint64_t at = 8; at + 8 <= g_loaded.size;) {
        const uint32_t length = Rd32(g_loaded.bytes + at + 4);
        if (length > g_loaded.size - at - 8) return;
        if (Rd32(g_loaded.bytes + at) == ChunkTag("CODE")) {
            g_loaded.codeStart = uint32_t(at + 8);
            g_loaded.codeEnd = uint32_t(at + 8 + length);
            PrefaultForPatching(g_loaded.bytes + g_loaded.codeStart, length);
            return;
        }
        at += 8 + uint64_t(length);
    }
}

bool FUNC_Load(const uint8_t* body, uint32_t length, const uint8_t* image) {
    const uint32_t tag = ChunkTag("FUNC");
    // The patches go to g_loaded, so offsets taken from another buffer would rewrite unrelated
    // bytes.
    if (image != g_loaded.bytes) return Malformed(tag, "the chunk is not read from the loaded file");
    ChainPatcher chains(tag);
    // The name is copied: a chain may patch the bytes it was read from.
    auto resolve = [&](uint32_t nameRef, int32_t* index, std::string* name) {
        const char* text = DataFile_String(nameRef);
        if (!text) return Malformed(tag, "a function reference has no name inside the file");
        *name = text;
        if (!Function_Find(text, index)) {
            DebugConsole.Output("Error on load\nUnable to find function %.990s\n", text);
            return false;
        }
        return true;
    };
    std::string name;
    if (DataFile_Header().version < 15) {
        // An older entry is name, count, first occurrence. The remaining length is compared, which
        // cannot wrap because at only advances when 12 bytes were left: a body of 30 bytes gives
        // two entries and 6 ignored bytes.
        for (uint32_t at = 0; length - at >= 12; at += 12) {
            int32_t index;
            if (!resolve(Rd32(body + at), &index, &name)) return false;
            // Here an occurrence is the instruction, and the patched word is the operand 4 bytes
            // after it. The whole old operand is the distance.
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
        // Here an occurrence is the patched word itself, and the patch also reads 4 bytes before
        // it. An offset without room for that becomes -1, which Walk refuses as outside the code.
        const bool ok = chains.Walk(
            name.c_str(), Rd32(e + 8), Rd32(e + 4), [](int64_t o) { return o >= int64_t(g_loaded.codeStart) + 4 ? o : -1; },
            [index](int64_t o, uint32_t old, int64_t* next) {
                *next = int64_t(int32_t(old));
                // The low half of the word before the patched one decides whether the index is
                // stored plain or with the extra bits set.
                return Rd16(g_loaded.bytes + o - 4) == 0xfff5 ? uint32_t(index) | 0x6000000u : uint32_t(index);
            });
        if (!ok) return false;
    }
    // The locals of each code entry.
    g_codeLocals.clear();
    uint64_t at = 4 + 12ull * count;
    if (length - at < 4) return true;  // no locals table
    const uint32_t entries = Rd32(body + at);
    at += 4;
    // An entry takes at least 8 bytes, so an impossible count is refused before the loop. Each
    // entry is still checked in turn, because its locals use up bytes as well: one with 3 locals
    // takes 8 + 24 = 32.
    if (entries > (length - at) / 8)
        return Malformed(tag, "%u code-locals entries do not fit in the rest of the body", entries);
    for (uint32_t i = 0; i < entries; ++i) {
        if (length - at < 8) return Malformed(tag, "code-locals entry %u is cut off", i);
        const uint32_t locals = Rd32(body + at);
        const char* codeName = DataFile_String(Rd32(body + at + 4));
        if (!codeName) return Malformed(tag, "code-locals entry %u has no name inside the file", i);
        at += 8;
        // Dividing the space left avoids a product of locals and 8 that could overflow.
        if (locals > (length - at) / 8)
            return Malformed(tag, "the %u locals of \"%s\" do not fit in the rest of the body", locals, codeName);
        CodeLocals entry{codeName, {}};
        for (uint32_t k = 0; k < locals; ++k, at += 8) {
            const char* local = DataFile_String(Rd32(body + at + 4));
            if (!local) return Malformed(tag, "local %u of \"%s\" has no name inside the file", k, codeName);
            entry.locals.emplace_back(local);
        }
        g_codeLocals.push_back(std::move(entry));
    }
    return true;
}

bool VARI_Load(const uint8_t* body, uint32_t length, const uint8_t* image) {
    const uint32_t tag = ChunkTag("VARI");
    if (image != g_loaded.bytes) return Malformed(tag, "the chunk is not read from the loaded file");
    if (length < 32) {
        Variable_InitTables(0, 0, 0);
        return false;
    }
    ChainPatcher chains(tag);
    g_patchedNames.clear();
    std::string copy;  // a chain may patch the bytes the name was read from
    auto patch = [&](const char* name, int32_t slot, uint32_t first, uint32_t count, int bits) {
        copy = name;
        // Recorded with an own copy of the name, so VARI_RestoreNames does not depend on the
        // image's text.
        g_patchedNames.emplace_back(copy, slot);
        return chains.Walk(
            copy.c_str(), first, count, [](int64_t o) { return o + 4; },
            [slot, bits](int64_t, uint32_t old, int64_t* next) {
                *next = SignExtend(old, bits);
                // The top five bits of the old word survive and the slot fills the low 27. With 28
                // distance bits, 0xA0000010 and slot 5 give 0xA0000005 and a step of 16 to the
                // next occurrence.
                return (old & 0xF8000000u) | (uint32_t(slot) & 0x07FFFFFFu);
            });
    };
    auto unresolved = [](const char* name) {
        DebugConsole.Output("Error on load\nUnable to find variable %.990s\n", name);
        return false;
    };
    if (DataFile_Header().version < 15) {
        for (uint32_t at = 0; length - at >= 12; at += 12) {
            const char* name = DataFile_String(Rd32(body + at));
            if (!name) return Malformed(tag, "the entry at %u has no name inside the file", at);
            const int32_t slot = Variable_FindOrAddName(name);
            // A negative slot has to stop here: masked to 27 bits, it would look like a valid one
            // in the bytecode.
            if (slot < 0) return unresolved(name);
            if (!patch(name, slot, Rd32(body + at + 8), Rd32(body + at + 4), 29)) return false;
        }
        return true;
    }
    const uint32_t globals = Rd32(body);
    const uint32_t locals = Rd32(body + 8);
    // Checked before the counts are cast to signed numbers and used to size tables.
    if (globals > kMaxVariableCount || locals > kMaxVariableCount)
        return Malformed(tag, "%u globals and %u locals are more than a data file can hold", globals, locals);
    // The middle argument is the number of 20-byte entries after the 12-byte head, rounded up: a
    // body of 52 bytes gives 59 / 20 = 2, one of 53 gives 3.
    Variable_InitTables(int32_t(globals), int32_t((uint64_t(length) + 7) / 20), int32_t(locals));
    for (uint32_t at = 12; length - at >= 20; at += 20) {
        const uint32_t nameRef = Rd32(body + at);
        // A zero name reference ends the list, even with bytes left.
        if (nameRef == 0) break;
        const char* name = DataFile_String(nameRef);
        if (!name) return Malformed(tag, "the entry at %u has no name inside the file", at);
        const int32_t kind = int32_t(Rd32(body + at + 4));
        const int32_t id = int32_t(Rd32(body + at + 8));
        // An id of -6 takes the place of the kind as the scope to look in.
        const int32_t slot = Variable_ResolveScoped(name, id == -6 ? id : kind, id);
        if (slot < 0) return unresolved(name);
        if (!patch(name, slot, Rd32(body + at + 16), Rd32(body + at + 12), 28)) return false;
    }
    return true;
}

void VARI_RestoreNames() {
    for (const auto& [name, id] : g_patchedNames) Variable_RestoreNamedId(name.c_str(), id);
}

bool SCPT_Read(const uint8_t* body, uint32_t length) {
    const LoadedImage& image = g_loaded;
    return SCPT_Load(body, length, image.bytes, image.size);
}

// Nothing is cached: the record is found and checked anew on each call. The name may come back
// null, and after a false result out may already be partly filled.
bool CODE_EntryBytecode(int32_t index, CodeEntryBytecode* out) {
    const LoadedImage& image = g_loaded;
    if (index < 0 || uint32_t(index) >= g_codeCount || image.codeEnd <= image.codeStart) return false;
    const uint64_t start = image.codeStart, end = image.codeEnd;
    // The offset table follows the 4-byte count, so index 2 is read at start + 12 and needs the
    // chunk to reach start + 16.
    if (start + 4 + 4ull * uint32_t(index) + 4 > end) return false;
    const uint32_t record = Rd32(image.bytes + start + 4 + 4 * uint32_t(index));
    const bool newLayout = DataFile_Header().version >= 15;
    if (record < start || uint64_t(record) + (newLayout ? 20 : 8) > end) return false;
    const uint8_t* r = image.bytes + record;
    out->name = DataFile_String(Rd32(r));
    out->size = Rd32(r + 4);
    uint64_t code = uint64_t(record) + 8;
    if (newLayout) {
        out->locals = Rd16(r + 8);
        out->arguments = Rd16(r + 10) & 0x1FFF;
        // The displacement is signed and counts from its own field, 12 bytes into the record: with
        // a record at 1000, -200 puts the code at 812.
        code = uint64_t(record) + 12 + int64_t(int32_t(Rd32(r + 12)));
        out->flags = Rd32(r + 16);
    }
    if (code < start || code + out->size > end) return false;
    out->code = image.bytes + code;
    return true;
}

bool DataFile_ImageContains(const void* pointer) {
    const auto* p = static_cast<const uint8_t*>(pointer);
    return g_loaded.bytes && p >= g_loaded.bytes && p < g_loaded.bytes + g_loaded.size;
}

void CodeChunks_Forget() {
    g_hasCode = false;
    g_codeCount = 0;
    // Reset only while an image is loaded, so this has to run before the image pointer is cleared,
    // as DataFile_Release does.
    if (g_loaded.bytes) g_DataFileCodeCount = 0;
    g_codeLocals.clear();
    g_patchedNames.clear();
}

// The reference stays valid, but its contents change with the next "FUNC" or CodeChunks_Forget.
const std::vector<CodeLocals>& DataFile_CodeLocals() { return g_codeLocals; }
bool DataFile_HasCode() { return g_hasCode; }
uint32_t DataFile_CodeCount() { return g_codeCount; }
