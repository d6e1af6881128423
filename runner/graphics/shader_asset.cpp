/*
 * Reads the shader records of the data file into a table, compiles them through shader.h and
 * switches between them at run time. Loading goes from the chunk's offset list through ReadRecord
 * to Shader_Compile. A switch has two steps: Shader_SetPending notes the wanted record and works
 * out g_shaderChanged, then Shader_Apply flushes the vertex batch, makes that record current and
 * writes its built-in uniforms. Script uniform writes call Shader_PrepareUniformWrite first,
 * because they land in the applied shader and not in the pending one.
 */
#include "runner/graphics/shader_asset.h"

#include <cstring>
#include <memory>

#include "runner/datafile/chunk_reading.h"
#include "runner/datafile/data_file.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"

namespace shader_asset_cpp {

// Owns the records. They are held by pointer so that their addresses stay put while the vector
// grows; g_pendingShader borrows one of them.
std::vector<std::unique_ptr<ShaderRecord>> g_assetTable;
ShaderRecord* g_pendingShader = nullptr;
// True while the pending shader differs from the applied one, so a Shader_Apply is still owed.
bool g_shaderChanged = false;
uint32_t g_generation = 1;

constexpr uint32_t kTag = ChunkTag("SHDR");

// A pointer into the file for an offset (null for 0); false when a non-zero offset lies outside.
bool At(uint32_t offset, const uint8_t*& out) {
    out = nullptr;
    if (offset == 0) return true;
    if (!DataFile_InImage(offset, 1)) return false;
    out = DataFile_Image() + offset;
    return true;
}

// A compiled program runs from its offset to the end of the file at most: its own header says
// how much of that it uses, and the blob reader checks every table against this bound.
size_t BytesLeft(const uint8_t* p) { return p ? size_t(DataFile_Size() - uint32_t(p - DataFile_Image())) : 0; }

// The fixed part is 44 bytes: name offset at 0, type word at 4, six text offsets from 8, vertex
// and pixel program offsets at 32 and 36, attribute count at 40. The attribute name offsets
// follow, then the optional extended block.
bool ReadRecord(uint32_t entry, uint32_t at, ShaderRecord& r) {
    if (!DataFile_InImage(at, 44))
        return datafile::Malformed(kTag, "shader %u at offset %u is cut off by the end of the file", entry, at);
    const uint8_t* p = DataFile_Image() + at;
    const char* name = DataFile_String(datafile::Rd32(p));
    if (!name) return datafile::Malformed(kTag, "shader %u has no name inside the file", entry);
    r.name = name;
    const uint32_t typeWord = datafile::Rd32(p + 4);
    // The top bit of the type word is a flag for the extended block, so it is masked off:
    // 0x80000001 gives type 1 with a block.
    r.type = int32_t(typeWord & 0x7FFFFFFFu);
    for (int i = 0; i < 6; ++i) {
        const uint32_t text = datafile::Rd32(p + 8 + 4 * i);
        r.programTexts[i] = DataFile_String(text);
        // Offset 0 means the text is absent and is accepted; a non-zero offset that yields no
        // string rejects the record.
        if (text && !r.programTexts[i])
            return datafile::Malformed(kTag, "shader \"%s\" program text %d is not a text inside the file", name, i + 1);
    }
    if (!At(datafile::Rd32(p + 32), r.vertexBlob) || !At(datafile::Rd32(p + 36), r.pixelBlob))
        return datafile::Malformed(kTag, "shader \"%s\" points at a program outside the file", name);
    r.vertexBlobSize = BytesLeft(r.vertexBlob);
    r.pixelBlobSize = BytesLeft(r.pixelBlob);
    const int32_t attributes = int32_t(datafile::Rd32(p + 40));
    if (attributes < 0 || !DataFile_InImage(at + 44, uint32_t(attributes) * 4))
        return datafile::Malformed(kTag, "shader \"%s\" lists %d attributes past the end of the file", name, attributes);
    for (int32_t i = 0; i < attributes; ++i) {
        const char* attribute = DataFile_String(datafile::Rd32(p + 44 + 4 * i));
        if (!attribute) return datafile::Malformed(kTag, "shader \"%s\" attribute %d has no name", name, i);
        r.attributes.push_back(attribute);
    }
    if (!(typeWord & 0x80000000u)) return true;
    // The block starts right after the attribute offsets: with 3 attributes, 44 + 12 = 56 bytes
    // past the record's start.
    const uint32_t block = at + 44 + uint32_t(attributes) * 4;
    if (!DataFile_InImage(block, 4))
        return datafile::Malformed(kTag, "shader \"%s\" extended block is cut off by the end of the file", name);
    const int32_t version = int32_t(datafile::Rd32(DataFile_Image() + block));
    // Version 1 has the version word and four offset and size pairs, 4 + 4 * 8 = 36 bytes; version
    // 2 adds three words, giving 48. The version word is checked by itself first because it
    // decides how much more must be there.
    const uint32_t need = version >= 2 ? 48 : version >= 1 ? 36 : 4;
    if (!DataFile_InImage(block, need))
        return datafile::Malformed(kTag, "shader \"%s\" extended block is cut off by the end of the file", name);
    const uint8_t* x = DataFile_Image() + block;
    for (int i = 0; version >= 1 && i < 4; ++i) {
        const uint32_t offset = datafile::Rd32(x + 4 + 8 * i);
        const int32_t size = int32_t(datafile::Rd32(x + 8 + 8 * i));
        // A size that comes with offset 0 is kept without a bounds check, so the pointer, not the
        // size, tells whether a blob is present.
        if (!At(offset, r.blobs[i]) || size < 0 || (offset && !DataFile_InImage(offset, uint32_t(size))))
            return datafile::Malformed(kTag, "shader \"%s\" blob %d lies outside the file", name, i + 1);
        r.blobSizes[i] = size;
    }
    if (version >= 2 && (!At(datafile::Rd32(x + 36), r.blobs[4]) || !At(datafile::Rd32(x + 44), r.blobs[5])))
        return datafile::Malformed(kTag, "shader \"%s\" blob 5 or 6 lies outside the file", name);
    return true;
}

}  // namespace shader_asset_cpp

void Shader_ClearTable() {
    using namespace shader_asset_cpp;
    Shader_DeleteAll();  // the device shaders the records made, and the applied one
    g_assetTable.clear();
    g_pendingShader = nullptr;
    g_shaderChanged = false;
    // Handles taken before this point no longer match the generation. A load that fails on a
    // record raises it twice, once at the start and once when the partial table is dropped.
    ++g_generation;
}

uint32_t Shader_TableGeneration() { return shader_asset_cpp::g_generation; }

bool Shader_LoadChunk(const uint8_t* body, uint32_t length) {
    using namespace shader_asset_cpp;
    Shader_ClearTable();
    uint32_t count = 0;
    if (!datafile::CountedList(kTag, body, length, 4, &count)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = datafile::Rd32(body + 4 + 4 * i);
        // Empty entries take no place in the table: offsets 0, 500, 900 give two records with
        // indices 0 and 1. The chunk position i is passed on just for messages.
        if (at == 0) continue;
        auto record = std::make_unique<ShaderRecord>();
        record->index = int32_t(g_assetTable.size());
        if (!ReadRecord(i, at, *record)) {
            Shader_ClearTable();
            return false;
        }
        // A compile that recorded its own error keeps that text; the general one fills in when the
        // failure left none. Either way the record stays in the table, so later shaders keep their
        // indices.
        if (!Shader_Compile(*record) && !record->hasError) {
            DebugConsole.Output("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                                record->name.c_str());
            record->error = "Invalid shader";
            record->hasError = true;
        }
        g_assetTable.push_back(std::move(record));
    }
    return true;
}

void Shader_RegisterChunkReader() {
    using namespace shader_asset_cpp;
    LoadGame_SetChunkReader(kTag, Shader_LoadChunk);
}

int32_t Shader_Count() {
    using namespace shader_asset_cpp;
    return int32_t(g_assetTable.size());
}

// The pointer stays valid until the table is cleared or loaded again.
ShaderRecord* Shader_FromIndex(int32_t index) {
    using namespace shader_asset_cpp;
    return index >= 0 && index < Shader_Count() ? g_assetTable[size_t(index)].get() : nullptr;
}

bool Shader_Exists(int32_t index) { return Shader_FromIndex(index) != nullptr; }

int32_t Shader_FindByName(const char* name) {
    using namespace shader_asset_cpp;
    if (!name) return -1;
    // The comparison is case-sensitive, and the first of several equal names wins.
    for (const auto& r : g_assetTable)
        if (r->name == name) return r->index;
    return -1;
}

const char* Shader_GetName(int32_t index) {
    const ShaderRecord* r = Shader_FromIndex(index);
    return r ? r->name.c_str() : "<undefined>";
}

// Appends to out without clearing it.
void Shader_ListIndices(std::vector<int32_t>& out) {
    using namespace shader_asset_cpp;
    for (const auto& r : g_assetTable) out.push_back(r->index);
}

int32_t Shader_CurrentIndex() {
    using namespace shader_asset_cpp;
    return g_pendingShader ? g_pendingShader->index : -1;
}
ShaderRecord* Shader_Pending() {
    using namespace shader_asset_cpp;
    return g_pendingShader;
}
const ShaderRecord* Shader_Applied() { return Shader_Current(); }
bool Shader_Changed() {
    using namespace shader_asset_cpp;
    return g_shaderChanged;
}

void Shader_SetPending(ShaderRecord* record) {
    using namespace shader_asset_cpp;
    if (record == g_pendingShader) return;
    g_pendingShader = record;
    // Compared with the applied shader, not the previous pending one: with A applied, asking for B
    // and then A again leaves nothing to apply.
    g_shaderChanged = record != Shader_Current();
}

void Shader_WriteBuiltinMatrices() {
    const ShaderRecord* applied = Shader_Current();
    // A negative handle means the shader has no such uniform.
    if (!applied || applied->uMatrices < 0) return;
    float matrices[5 * 16];
    for (int i = 0; i < 5; ++i) Graphics_GetMatrix(i, matrices + 16 * i);
    Shader_SetUniformMatrices(applied->uMatrices, 5, matrices);
}

bool Shader_Apply() {
    using namespace shader_asset_cpp;
    // Vertices already batched belong to the shader applied until now, so they must be drawn
    // before the switch.
    VertexBuilder_Flush();
    Shader_SetCurrent(g_pendingShader);
    // Lowered before the compile error is raised, so the switch already counts as done when that
    // error is handled.
    g_shaderChanged = false;
    const ShaderRecord* applied = g_pendingShader;
    if (applied) Shader_ReportCompileError(*applied);
    if (!applied) return false;
    Shader_WriteBuiltinMatrices();
    float ambient[4];
    Light_Ambient(ambient);
    float direction[32], posRange[32], colour[32];
    Light_ShaderArrays(direction, posRange, colour);
    // Holds the result of the last of the writes below, and stays false when the shader has none
    // of these uniforms. The callers in this file ignore it.
    bool ok = false;
    if (applied->uAmbientColour >= 0) ok = Shader_SetUniformFArray(applied->uAmbientColour, 4, ambient);
    if (applied->uLightsDirection >= 0) ok = Shader_SetUniformFArray(applied->uLightsDirection, 32, direction);
    if (applied->uLightsColour >= 0) ok = Shader_SetUniformFArray(applied->uLightsColour, 32, colour);
    if (applied->uLightsPosRange >= 0) ok = Shader_SetUniformFArray(applied->uLightsPosRange, 32, posRange);
    if (applied->uLightingEnabled >= 0) {
        const double on = RenderStateManager::GetRenderState(21) != 0 ? 1 : 0;
        ok = Shader_SetUniformInts(applied->uLightingEnabled, 1, &on);
    }
    return ok;
}

void Shader_Set(int32_t index) {
    using namespace shader_asset_cpp;
    ShaderRecord* record = nullptr;
    // -1 selects no shader. Another index outside the table raises the error and leaves the
    // pending shader as it was.
    if (index != -1) {
        record = Shader_FromIndex(index);
        if (!record) {
            Script_RuntimeErrorText("Illegal shader handle");
            return;
        }
    }
    Shader_SetPending(record);
    if (g_shaderChanged) Shader_Apply();
}

void Shader_Reset() {
    using namespace shader_asset_cpp;
    // Flushes even when no shader is set; the other steps do something only if one is pending or
    // applied.
    VertexBuilder_Flush();
    if (g_pendingShader) Shader_SetPending(nullptr);
    if (g_shaderChanged) Shader_Apply();
}

void Shader_PrepareUniformWrite() {
    using namespace shader_asset_cpp;
    // Batched vertices were queued under the old uniform values, so they are drawn before a value
    // changes. The pending shader is applied next, or the write would reach the previous shader's
    // buffers.
    VertexBuilder_Flush();
    if (g_shaderChanged) Shader_Apply();
}

bool Shader_SetUniformF(int32_t handle, int32_t count, const double* values) {
    Shader_PrepareUniformWrite();
    return Shader_SetUniformFloats(handle, count, values);
}
