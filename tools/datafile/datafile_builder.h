// Writes game data files: the "FORM" container, chunks, little-endian fields, string references and
// labels patched when the file is built. Tests make their fixtures with it; the `datafile` tool
// builds files from a JSON description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class DataFileBuilder {
public:
    // A position in the file, known now or later (Place); references to it are patched by Build.
    using Label = uint32_t;

    DataFileBuilder();

    // --- chunks ---
    // Starts a chunk: writes the tag and a length patched by EndChunk. Returns the chunk's offset.
    uint32_t BeginChunk(const char (&tag)[5]);
    uint32_t BeginChunk(std::string_view tag);  // the first four characters (padded with NUL)
    void EndChunk();
    // A whole chunk from raw bytes.
    void RawChunk(std::string_view tag, const std::vector<uint8_t>& body);

    // --- fields, appended at the current position ---
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void I32(int32_t v);
    void F32(float v);
    void U64(uint64_t v);
    void Bytes(const void* data, size_t size);
    void Bytes(const std::vector<uint8_t>& data) { Bytes(data.data(), data.size()); }
    void Zeros(size_t count);
    void Align(uint32_t alignment);  // zeros up to a multiple of alignment (file offset)

    // A string reference: the offset of the text in the string table (written as "STRG" by
    // Build), the same text sharing one entry. NullStringRef writes 0 (no string).
    void StringRef(std::string_view text);
    void NullStringRef() { U32(0); }
    // The index of the text in the string table (what a bytecode ".s" operand holds), adding it.
    int32_t StringIndex(std::string_view text);

    // --- labels ---
    Label NewLabel();
    Label Here();               // a new label placed at the current position
    void Place(Label label);    // places the label at the current position
    void LabelRef(Label label); // u32 file offset of the label
    // u32 ((to - from + adjust) & mask) | (keep & ~mask): chain links between occurrences.
    void LabelDelta(Label from, Label to, int32_t adjust = 0, uint32_t mask = 0xFFFFFFFFu, uint32_t keep = 0);
    // u32 count, then a LabelRef per entry (a chunk's offset list).
    void OffsetList(const std::vector<Label>& entries);

    // The file offset of the next byte written.
    uint32_t Position() const { return uint32_t(bytes_.size()); }
    // Overwrites a u32 already written (at a file offset).
    void PatchU32(uint32_t offset, uint32_t value);

    // --- output ---
    // Appends the "STRG" chunk (when any text was referenced, or always when asked), patches every
    // reference, sets the FORM length and returns the image. The builder may not be used after.
    std::vector<uint8_t> Build();
    bool WriteFile(const std::string& path);
    // Writes "STRG" even when no text was referenced.
    void AlwaysWriteStrings() { alwaysStrings_ = true; }

    // --- chunk helpers (each writes one whole chunk) ---
    struct Header {
        uint8_t quiet = 0;
        uint8_t version = 15;
        std::string configName = "Default";
        int32_t lastInstanceId = 100000;
        int32_t lastTileId = 10000000;
        int32_t gameId = 1;
        uint32_t guid[4] = {0, 0, 0, 0};
        std::string gameName = "game";
        int32_t majorVersion = 2;
        int32_t windowWidth = 640;
        int32_t windowHeight = 480;
        uint32_t displayFlags = 0;
        std::string displayName = "Game";
        uint64_t optionFlags = 0;
        uint64_t featureMask = ~0ull;
        std::vector<int32_t> roomOrder;
        float gameSpeed = 60.0f;
    };
    // "GEN8" in the layout of header.version (9 .. 15 and later; lower versions as 8).
    void Gen8(const Header& header, const char (&tag)[5] = "GEN8");

    struct Option { std::string name, value; };
    struct Options {
        uint64_t bits = (1ull << 4) | (1ull << 9) | (1ull << 29);
        int32_t windowColour = 0xFFFFFF;
        std::vector<Option> constants;
    };
    // "OPTN" in layout 2.
    void Optn(const Options& options);

    struct FunctionRef { std::string name; std::vector<Label> occurrences; };
    struct CodeLocals { std::string codeName; std::vector<std::string> locals; };
    // "FUNC" (version 15 and later): entries, then the code-locals table. The first occurrence
    // label is written as the chain's start and the count is the number of labels; the links
    // between occurrences are the caller's words (LabelDelta).
    void Func(const std::vector<FunctionRef>& functions, const std::vector<CodeLocals>& locals = {});
    struct VariableRef {
        std::string name;
        int32_t instanceKind = -1;
        int32_t variableId = 0;
        std::vector<Label> occurrences;
    };
    // "VARI" (version 15 and later); occurrences as for Func.
    void Vari(uint32_t globalCount, uint32_t instanceCount, uint32_t localCount, const std::vector<VariableRef>& vars);

    struct CodeEntry {
        std::string name;
        std::vector<uint32_t> words;  // the instructions
        uint32_t flags = 0;           // the word at offset 16 (version 15 and later)
        uint16_t locals = 0, arguments = 0;
    };
    // "CODE" in the layout of version; returns the label of each entry's first instruction word.
    std::vector<Label> Code(const std::vector<CodeEntry>& entries, uint8_t version = 15);

    struct ScriptEntry { std::string name; int32_t codeIndex; };
    void Scpt(const std::vector<ScriptEntry>& scripts);
    void Glob(const std::vector<int32_t>& codeIndices);
    void Zven(const std::vector<int32_t>& codeIndices);
    void Feat(const std::vector<std::string>& names);

    struct PageEntry {  // 22 bytes: x, y, w, h, target x, y, w, h, bounding w, h, page
        uint16_t x = 0, y = 0, width = 0, height = 0;
        uint16_t targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
        uint16_t boundingWidth = 0, boundingHeight = 0, page = 0;
    };
    // Returns the label of each entry (what sprites and backgrounds point at).
    std::vector<Label> Tpag(const std::vector<PageEntry>& entries);
    struct Texture {
        uint32_t flags = 0;
        uint32_t levels = 0;
        int16_t width = 0, height = 0;
        uint32_t groupIndex = 0;
        std::vector<uint8_t> data;  // PNG or QOI bytes
    };
    void Txtr(const std::vector<Texture>& textures);

private:
    struct Fixup {
        uint32_t at;
        Label from, to;
        int32_t adjust;
        uint32_t mask, keep;
        bool delta;
    };
    void WriteStrings();

    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> openChunks_;
    std::vector<int64_t> labels_;  // -1 until placed
    std::vector<Fixup> fixups_;
    std::map<std::string, std::vector<uint32_t>, std::less<>> strings_;  // text -> reference positions
    std::vector<std::string> stringOrder_;
    bool alwaysStrings_ = false;
    bool built_ = false;
};
