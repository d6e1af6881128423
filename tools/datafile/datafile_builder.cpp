/*
 * Builds a data file image in memory: chunks are appended to one byte buffer, and values not yet
 * known are written as zeros and patched later. A string's references are remembered per text, a
 * label's uses as fixups. Build closes open chunks, appends the string table, resolves the fixups
 * and sets the total size, so it must come last and runs only once. The chunk helpers use the same
 * primitives, and some return labels through which other chunks can point into theirs.
 */
#include "tools/datafile/datafile_builder.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

DataFileBuilder::DataFileBuilder() {
    Bytes("FORM", 4);
    U32(0);  // patched by Build
}

// The array of five holds four characters and the terminator, which is dropped here.
uint32_t DataFileBuilder::BeginChunk(const char (&tag)[5]) { return BeginChunk(std::string_view(tag, 4)); }

uint32_t DataFileBuilder::BeginChunk(std::string_view tag) {
    const uint32_t at = Position();
    char four[4] = {0, 0, 0, 0};
    // A tag shorter than four characters is padded with zero bytes, a longer one is cut.
    std::memcpy(four, tag.data(), tag.size() < 4 ? tag.size() : 4);
    Bytes(four, 4);
    U32(0);
    openChunks_.push_back(at);
    return at;
}

void DataFileBuilder::EndChunk() {
    if (openChunks_.empty()) throw std::logic_error("EndChunk without BeginChunk");
    const uint32_t at = openChunks_.back();
    openChunks_.pop_back();
    // The size leaves out the 8 bytes of tag and size: a chunk begun at 8 and ended at 40 stores
    // 24. Chunks close innermost first.
    PatchU32(at + 4, Position() - at - 8);
}

void DataFileBuilder::RawChunk(std::string_view tag, const std::vector<uint8_t>& body) {
    BeginChunk(tag);
    Bytes(body);
    EndChunk();
}

void DataFileBuilder::U8(uint8_t v) { bytes_.push_back(v); }
// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12. The wider integers are
// built from this one.
void DataFileBuilder::U16(uint16_t v) {
    U8(uint8_t(v));
    U8(uint8_t(v >> 8));
}
void DataFileBuilder::U32(uint32_t v) {
    U16(uint16_t(v));
    U16(uint16_t(v >> 16));
}
void DataFileBuilder::I32(int32_t v) { U32(uint32_t(v)); }
void DataFileBuilder::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}
void DataFileBuilder::U64(uint64_t v) {
    U32(uint32_t(v));
    U32(uint32_t(v >> 32));
}
void DataFileBuilder::Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
}
void DataFileBuilder::Zeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
// Pads relative to the start of the file, not of the chunk. Alignments 0 and 1 add nothing, and 0
// never reaches the modulo.
void DataFileBuilder::Align(uint32_t alignment) {
    while (alignment > 1 && Position() % alignment) U8(0);
}

// Writes a zero and records its position under the text; WriteStrings later patches in the text's
// offset. Equal texts share one table entry however often they are referenced.
void DataFileBuilder::StringRef(std::string_view text) {
    auto it = strings_.find(text);
    if (it == strings_.end()) {
        it = strings_.emplace(std::string(text), std::vector<uint32_t>{}).first;
        stringOrder_.emplace_back(text);
    }
    it->second.push_back(Position());
    U32(0);
}

// Adds the text if it is new but records no position to patch, as the caller stores the index
// itself. Indices follow the order of first use and stay fixed, because the table only grows. The
// lookup scans the whole order, so its cost rises with the number of strings.
int32_t DataFileBuilder::StringIndex(std::string_view text) {
    if (strings_.find(text) == strings_.end()) {
        strings_.emplace(std::string(text), std::vector<uint32_t>{});
        stringOrder_.emplace_back(text);
    }
    for (size_t i = 0; i < stringOrder_.size(); ++i)
        if (stringOrder_[i] == text) return int32_t(i);
    return -1;
}

// -1 marks a label that has no position yet; Build throws if a fixup still meets one.
DataFileBuilder::Label DataFileBuilder::NewLabel() {
    labels_.push_back(-1);
    return Label(labels_.size() - 1);
}

DataFileBuilder::Label DataFileBuilder::Here() {
    const Label label = NewLabel();
    Place(label);
    return label;
}

// Placing a label again moves it, and every fixup then sees the last position, since none is
// resolved before Build.
void DataFileBuilder::Place(Label label) { labels_.at(label) = Position(); }

// Stores the label's absolute file offset. The label may be placed before or after this call.
void DataFileBuilder::LabelRef(Label label) {
    fixups_.push_back({Position(), label, label, 0, 0xFFFFFFFFu, 0, false});
    U32(0);
}

// Stores to minus from plus adjust in the bits of mask and takes the other bits from keep.
// Distance 0x28 with mask 0x0FFFFFFF and keep 0xA0000000 gives 0xA0000028.
void DataFileBuilder::LabelDelta(Label from, Label to, int32_t adjust, uint32_t mask, uint32_t keep) {
    fixups_.push_back({Position(), from, to, adjust, mask, keep, true});
    U32(0);
}

void DataFileBuilder::OffsetList(const std::vector<Label>& entries) {
    U32(uint32_t(entries.size()));
    for (Label label : entries) LabelRef(label);
}

void DataFileBuilder::PatchU32(uint32_t offset, uint32_t value) {
    // Widened to 64 bits so that an offset near the 32-bit limit can't wrap round and pass the
    // check.
    if (uint64_t(offset) + 4 > bytes_.size()) throw std::out_of_range("PatchU32 past the end");
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = uint8_t(value >> (8 * i));
}

// The offset list points at each entry's length word, while string references point at the first
// character, 4 bytes further on: an entry at 1000 is referenced as 1004. The length does not count
// the terminating zero.
void DataFileBuilder::WriteStrings() {
    BeginChunk("STRG");
    std::vector<Label> entries;
    for (size_t i = 0; i < stringOrder_.size(); ++i) entries.push_back(NewLabel());
    OffsetList(entries);
    for (size_t i = 0; i < stringOrder_.size(); ++i) {
        const std::string& text = stringOrder_[i];
        Place(entries[i]);
        U32(uint32_t(text.size()));
        const uint32_t at = Position();
        Bytes(text.data(), text.size());
        U8(0);
        for (uint32_t ref : strings_.find(text)->second) PatchU32(ref, at);
    }
    EndChunk();
}

// The order matters: the string table adds labels and fixups of its own, so it must be written
// before the fixups are resolved. The buffer is moved out at the end, which leaves nothing for a
// second call.
std::vector<uint8_t> DataFileBuilder::Build() {
    if (built_) throw std::logic_error("DataFileBuilder::Build called twice");
    built_ = true;
    while (!openChunks_.empty()) EndChunk();
    if (alwaysStrings_ || !stringOrder_.empty()) WriteStrings();
    for (const Fixup& f : fixups_) {
        const int64_t to = labels_.at(f.to);
        const int64_t from = labels_.at(f.from);
        // A plain reference carries its label in both fields, so one test serves both kinds of
        // fixup.
        if (to < 0 || from < 0) throw std::logic_error("a label was referenced but never placed");
        if (!f.delta) {
            PatchU32(f.at, uint32_t(to));
        } else {
            const uint32_t delta = uint32_t(to - from + f.adjust);
            // Negative distances wrap to two's complement before the mask cuts them.
            PatchU32(f.at, (delta & f.mask) | (f.keep & ~f.mask));
        }
    }
    // As with chunks, the total leaves out the 8-byte FORM header.
    PatchU32(4, Position() - 8);
    return std::move(bytes_);
}

// Uses up the builder even when the file can't be opened, because Build runs first.
bool DataFileBuilder::WriteFile(const std::string& path) {
    const std::vector<uint8_t> image = Build();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // fclose stands first in the test so that the file is closed after a short write too, and so
    // that an error while flushing counts as failure.
    return std::fclose(file) == 0 && ok;
}

// --- chunk helpers ---

void DataFileBuilder::Gen8(const Header& h, const char (&tag)[5]) {
    const uint8_t v = h.version;
    BeginChunk(tag);
    U8(h.quiet);
    U8(v);
    U16(0);
    U32(0);
    StringRef(h.configName);
    I32(h.lastInstanceId);
    I32(h.lastTileId);
    I32(h.gameId);
    for (uint32_t word : h.guid) U32(word);
    StringRef(h.gameName);
    I32(h.majorVersion);
    auto roomOrder = [&] {
        U32(uint32_t(h.roomOrder.size()));
        for (int32_t room : h.roomOrder) I32(room);
    };
    if (v < 8) {  // the room order sits at 44 in place of the major version
        // Takes back the major version just written. These 4 bytes are a plain number with no
        // string reference or fixup recorded for them, so erasing them leaves no stale position
        // behind.
        bytes_.erase(bytes_.end() - 4, bytes_.end());
        roomOrder();
        EndChunk();
        return;
    }
    Zeros(12);
    I32(h.windowWidth);
    I32(h.windowHeight);
    U32(h.displayFlags);
    Zeros(28);
    if (v <= 9) {
        roomOrder();
        EndChunk();
        return;
    }
    StringRef(h.displayName);  // 100
    if (v == 10) {
        roomOrder();
        EndChunk();
        return;
    }
    U64(h.optionFlags);  // 104
    if (v == 11) {
        roomOrder();
        EndChunk();
        return;
    }
    U64(h.featureMask);  // 112
    if (v == 12) {
        roomOrder();
        EndChunk();
        return;
    }
    I32(0);  // 120
    if (v == 13) {
        roomOrder();
        EndChunk();
        return;
    }
    I32(0);  // 124
    // From version 14 on the room order is no longer last: 40 zero bytes and the game speed follow
    // it.
    roomOrder();
    Zeros(40);
    F32(h.gameSpeed);
    EndChunk();
}

void DataFileBuilder::Optn(const Options& o) {
    BeginChunk("OPTN");
    I32(INT32_MIN);
    I32(2);
    U64(o.bits);
    I32(0);
    I32(o.windowColour);
    Zeros(12);
    I32(0);
    I32(0);
    Zeros(8);
    U32(0);
    I32(0);
    U32(uint32_t(o.constants.size()));
    for (const Option& c : o.constants) {
        StringRef(c.name);
        StringRef(c.value);
    }
    EndChunk();
}

// Each record points at the first occurrence only; the later ones are reached through links the
// caller has put in the code. A function without occurrences gets offset 0. The table of local
// names per code entry follows in the same chunk, with its count written even when it is empty.
void DataFileBuilder::Func(const std::vector<FunctionRef>& functions, const std::vector<CodeLocals>& locals) {
    BeginChunk("FUNC");
    U32(uint32_t(functions.size()));
    for (const FunctionRef& f : functions) {
        StringRef(f.name);
        U32(uint32_t(f.occurrences.size()));
        if (f.occurrences.empty())
            U32(0);
        else
            LabelRef(f.occurrences.front());
    }
    U32(uint32_t(locals.size()));
    for (const CodeLocals& c : locals) {
        U32(uint32_t(c.locals.size()));
        StringRef(c.codeName);
        for (size_t i = 0; i < c.locals.size(); ++i) {
            U32(uint32_t(i));
            StringRef(c.locals[i]);
        }
    }
    EndChunk();
}

// No record count is written. The header takes 12 bytes and a record 20, so one variable reaches
// 32 exactly, while an empty table gets 20 bytes of padding. The padding is measured from the
// innermost open chunk, so it must come before EndChunk.
void DataFileBuilder::Vari(uint32_t globalCount, uint32_t instanceCount, uint32_t localCount,
                           const std::vector<VariableRef>& vars) {
    BeginChunk("VARI");
    U32(globalCount);
    U32(instanceCount);
    U32(localCount);
    for (const VariableRef& v : vars) {
        StringRef(v.name);
        I32(v.instanceKind);
        I32(v.variableId);
        U32(uint32_t(v.occurrences.size()));
        if (v.occurrences.empty())
            U32(0);
        else
            LabelRef(v.occurrences.front());
    }
    // The reader needs 32 bytes at least; a table shorter than that ends with zeros.
    while (Position() - openChunks_.back() - 8 < 32) U8(0);
    EndChunk();
}

// Writes each entry's instructions right behind its record. The returned labels mark the first
// words, so a caller can build references into the code. Below version 15 a record is just name
// and byte length, with the instructions straight after.
std::vector<DataFileBuilder::Label> DataFileBuilder::Code(const std::vector<CodeEntry>& entries, uint8_t version) {
    BeginChunk("CODE");
    std::vector<Label> records, firstWords;
    for (size_t i = 0; i < entries.size(); ++i) {
        records.push_back(NewLabel());
        firstWords.push_back(NewLabel());
    }
    OffsetList(records);
    for (size_t i = 0; i < entries.size(); ++i) {
        const CodeEntry& e = entries[i];
        Place(records[i]);
        StringRef(e.name);
        U32(uint32_t(e.words.size() * 4));
        if (version >= 15) {
            U16(e.locals);
            U16(e.arguments);
            I32(8);  // from this field to the instructions
            U32(e.flags);
        }
        Place(firstWords[i]);
        for (uint32_t word : e.words) U32(word);
    }
    EndChunk();
    return firstWords;
}

void DataFileBuilder::Scpt(const std::vector<ScriptEntry>& scripts) {
    BeginChunk("SCPT");
    std::vector<Label> records;
    for (size_t i = 0; i < scripts.size(); ++i) records.push_back(NewLabel());
    OffsetList(records);
    for (size_t i = 0; i < scripts.size(); ++i) {
        Place(records[i]);
        StringRef(scripts[i].name);
        I32(scripts[i].codeIndex);
    }
    EndChunk();
}

namespace {
// Shared layout of GLOB and ZVEN: a count, then the indices in the order given.
void IndexList(DataFileBuilder& b, const char (&tag)[5], const std::vector<int32_t>& list) {
    b.BeginChunk(tag);
    b.U32(uint32_t(list.size()));
    for (int32_t index : list) b.I32(index);
    b.EndChunk();
}
}  // namespace

void DataFileBuilder::Glob(const std::vector<int32_t>& codeIndices) { IndexList(*this, "GLOB", codeIndices); }
void DataFileBuilder::Zven(const std::vector<int32_t>& codeIndices) { IndexList(*this, "ZVEN", codeIndices); }

void DataFileBuilder::Feat(const std::vector<std::string>& names) {
    BeginChunk("FEAT");
    U32(uint32_t(names.size()));
    for (const std::string& name : names) StringRef(name);
    EndChunk();
}

// A record is eleven 16-bit fields, 22 bytes with no padding. The returned labels, in entry order,
// let other chunks refer to a record by its offset.
std::vector<DataFileBuilder::Label> DataFileBuilder::Tpag(const std::vector<PageEntry>& entries) {
    BeginChunk("TPAG");
    std::vector<Label> records;
    for (size_t i = 0; i < entries.size(); ++i) records.push_back(NewLabel());
    OffsetList(records);
    for (size_t i = 0; i < entries.size(); ++i) {
        const PageEntry& e = entries[i];
        Place(records[i]);
        for (uint16_t v : {e.x, e.y, e.width, e.height, e.targetX, e.targetY, e.targetWidth, e.targetHeight,
                           e.boundingWidth, e.boundingHeight, e.page})
            U16(v);
    }
    EndChunk();
    return records;
}

// Works in two passes: first all the records, each with a reference to its data, then the data
// blocks themselves. That keeps the records together, and the data labels bridge the gap.
void DataFileBuilder::Txtr(const std::vector<Texture>& textures) {
    BeginChunk("TXTR");
    std::vector<Label> records, data;
    for (size_t i = 0; i < textures.size(); ++i) {
        records.push_back(NewLabel());
        data.push_back(NewLabel());
    }
    OffsetList(records);
    for (size_t i = 0; i < textures.size(); ++i) {
        const Texture& t = textures[i];
        Place(records[i]);
        U32(t.flags);
        U32(t.levels);
        U32(uint32_t(t.data.size()));
        U16(uint16_t(t.width));
        U16(0);
        U16(uint16_t(t.height));
        U16(0);
        U32(t.groupIndex);
        LabelRef(data[i]);
    }
    for (size_t i = 0; i < textures.size(); ++i) {
        // Aligned before the label is placed, so the reference points at the data and not at the
        // padding.
        Align(16);
        Place(data[i]);
        Bytes(textures[i].data);
    }
    EndChunk();
}
