/*
 * Turns pairs of shader blobs into device programs and carries uniform values to them.
 * Shader_Compile parses both blobs, has the device objects made and stores an index into g_shaders
 * in the record; lookups and writes go from the record through that index. Uniform writes land in
 * shadow copies in memory and mark their buffer dirty, and DeviceShader::BindConstantBuffers
 * uploads the dirty ones when it binds. Parsed blobs and shadows outlive the device objects, so
 * Shader_ReleaseDeviceObjects followed by Shader_RecreateDeviceObjects brings the shaders back
 * with their values. Setters act on the current shader, so Shader_SetCurrent comes before them.
 */
#include "runner/graphics/shader.h"

#include <algorithm>
#include <cstring>

#include "runner/graphics/device.h"
#include "runner/graphics/vertex_format.h"
#include "runner/platform/ascii.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"

namespace shader_cpp {

// Grows at the end and is emptied as a whole, so an index stays valid until Shader_DeleteAll. The
// unique_ptr keeps a DeviceShader's address fixed while the vector grows.
std::vector<std::unique_ptr<DeviceShader>> g_shaders;
// Not owned: the record must live for as long as it is current.
const ShaderRecord* g_current = nullptr;

// Bounds-checked reading of a blob: every read says whether it lay inside.
struct Reader {
    const uint8_t* blob;
    size_t size;
    std::string why;

    // Keeps the first reason, which is nearest the cause, and returns false so that a check can
    // return it directly.
    bool Fail(const char* text) {
        if (why.empty()) why = text;
        return false;
    }
    // Assembles the word byte by byte, low byte first, so neither alignment nor the machine's byte
    // order matters. On failure out keeps its old value. The position is 64 bits wide, so at + 4
    // cannot wrap for offsets taken from the blob.
    bool Word(uint64_t at, int32_t& out) {
        if (at + 4 > size) return Fail("a field lies past the end of the blob");
        uint32_t v = uint32_t(blob[at]) | uint32_t(blob[at + 1]) << 8 | uint32_t(blob[at + 2]) << 16 |
                     uint32_t(blob[at + 3]) << 24;
        out = int32_t(v);
        return true;
    }
    bool Text(int32_t at, std::string& out) {
        out.clear();
        // Offset 0 means no name: the text is empty and the read succeeds.
        if (at == 0) return true;
        if (at < 0 || size_t(at) >= size) return Fail("a name lies outside the blob");
        // The search is bounded by what is left of the blob, so an unterminated name is refused
        // and not read past the end.
        const void* end = std::memchr(blob + at, 0, size - size_t(at));
        if (!end) return Fail("a name runs past the end of the blob");
        out.assign(reinterpret_cast<const char*>(blob + at), static_cast<const uint8_t*>(end) - (blob + at));
        return true;
    }
    // A table of count entries of entrySize bytes at offset must lie inside the blob.
    bool Table(int32_t count, int32_t offset, uint32_t entrySize) {
        if (count < 0) return Fail("a table count is negative");
        if (count == 0) return true;
        if (offset <= 0) return Fail("a table with entries has no offset");
        // Worked in 64 bits, since a large count times the entry size would overflow 32. Example:
        // 3 entries of 20 bytes at offset 52 need a blob of at least 112 bytes.
        if (uint64_t(offset) + uint64_t(count) * entrySize > size) return Fail("a table runs past the end of the blob");
        return true;
    }
};

}  // namespace shader_cpp

using namespace shader_cpp;

// The header is 13 words: counts in words 1 to 6 and the matching offsets six words later, in 7 to
// 12. Words 4 and 10 are read but not used. out is reset at the start and again on failure, so a
// caller never sees a half-filled reflection.
bool Shader_ParseCodeBlob(const uint8_t* blob, size_t size, ShaderReflection& out, std::string* why) {
    out = ShaderReflection{};
    Reader r{blob, size, {}};
    int32_t h[13] = {};
    if (!blob || size < 52) {
        if (why) *why = "the blob is shorter than its header";
        return false;
    }
    // The results can be ignored: the size test above guarantees all 52 bytes.
    for (int i = 0; i < 13; ++i) r.Word(uint64_t(i) * 4, h[i]);
    out.first = uint32_t(h[0]);
    // With the tables checked as a whole here, the field reads in the loops below stay inside the
    // blob. Names can still fail, as their offsets come from the entries.
    bool ok = r.Table(h[1], h[7], 20) && r.Table(h[2], h[8], 32) && r.Table(h[3], h[9], 12) &&
              r.Table(h[5], h[11], 20);
    // An empty program text is accepted whatever its offset; one with a length needs a positive
    // offset and must end inside the blob.
    if (ok && (h[6] < 0 || (h[6] > 0 && (h[12] <= 0 || uint64_t(h[12]) + uint64_t(h[6]) > size))))
        ok = r.Fail("the program text lies outside the blob");
    // ok in the loop condition stops at the first bad entry. That entry is still pushed, but the
    // reset on failure throws it away.
    for (int32_t i = 0; ok && i < h[1]; ++i) {
        const uint64_t at = uint64_t(h[7]) + uint64_t(i) * 20;
        ShaderReflection::ConstantBuffer b{};
        int32_t name = 0;
        ok = r.Word(at, name) && r.Text(name, b.name) && r.Word(at + 4, b.slot) && r.Word(at + 8, b.kept1) &&
             r.Word(at + 12, b.kept2) && r.Word(at + 16, b.size);
        // The size later becomes the length of the shadow as a size_t, where a negative value
        // would turn into a huge one.
        if (ok && b.size < 0) ok = r.Fail("a constant buffer's size is negative");
        out.buffers.push_back(std::move(b));
    }
    for (int32_t i = 0; ok && i < h[2]; ++i) {
        const uint64_t at = uint64_t(h[8]) + uint64_t(i) * 32;
        ShaderReflection::Variable v{};
        int32_t name = 0;
        // Buffer, offset and size are taken as they stand; CreateObjects checks them against the
        // buffers and drops variables that do not fit.
        ok = r.Word(at, name) && r.Text(name, v.name) && r.Word(at + 4, v.buffer) && r.Word(at + 8, v.offset) &&
             r.Word(at + 12, v.size) && r.Word(at + 16, v.type) && r.Word(at + 20, v.columns) &&
             r.Word(at + 24, v.rows) && r.Word(at + 28, v.elements);
        out.variables.push_back(std::move(v));
    }
    for (int32_t i = 0; ok && i < h[3]; ++i) {
        const uint64_t at = uint64_t(h[9]) + uint64_t(i) * 12;
        ShaderReflection::Sampler s{};
        int32_t name = 0;
        ok = r.Word(at, name) && r.Text(name, s.name) && r.Word(at + 4, s.slot) && r.Word(at + 8, s.kept);
        out.samplers.push_back(std::move(s));
    }
    for (int32_t i = 0; ok && i < h[5]; ++i) {
        const uint64_t at = uint64_t(h[11]) + uint64_t(i) * 20;
        ShaderReflection::Input in{};
        int32_t name = 0;
        ok = r.Word(at, name) && r.Text(name, in.name) && r.Word(at + 4, in.index) && r.Word(at + 8, in.kept[0]) &&
             r.Word(at + 12, in.kept[1]) && r.Word(at + 16, in.kept[2]);
        out.inputs.push_back(std::move(in));
    }
    if (!ok) {
        if (why) *why = r.why;
        out = ShaderReflection{};
        return false;
    }
    if (h[6] > 0) out.code.assign(blob + h[12], blob + h[12] + h[6]);
    return true;
}

// The code is the position in the list counted from 1, so "NORMAL" gives 3, ignoring case. An
// unknown or null name gives 4, the same as TEXCOORD. BuiltinField uses these numbers, so the
// order of the list must not change.
int32_t Shader_UsageCode(const char* semantic) {
    static const char* const names[] = {"POSITION", "COLOR",    "NORMAL",     "TEXCOORD",  "BLENDWEIGHT", "BLENDINDICES",
                                        "PSIZE",    "TANGENT",  "BINORMAL",   "TESSFACTOR", "POSITIONT",  "FOG"};
    for (int32_t i = 0; i < 12; ++i)
        if (semantic && Ascii_EqualNoCase(semantic, names[i])) return i + 1;
    return 4;
}

namespace shader_cpp {

// Remakes the device objects and the tables of a shader from its parsed blobs; false (-1 or -2 in
// code) when the device refused a stage. The shadows are kept.
bool CreateObjects(DeviceShader& s, int32_t& code) {
    // Without a device the tables are still built and the result is true. The program stays 0, so
    // Shader_CurrentDevice reports no shader until the objects are recreated.
    GraphicsDevice* device = Graphics_Device();
    if (device) {
        std::vector<GraphicsDevice::ProgramBlock> blocks;
        for (size_t i = 0; i < s.buffers.size(); ++i) {
            // s.buffers holds the vertex stage's buffers first, then the pixel stage's. With 2
            // vertex buffers, index 2 is pixel buffer 0.
            const bool vertex = i < s.vertex.buffers.size();
            const auto& b = vertex ? s.vertex.buffers[i] : s.pixel.buffers[i - s.vertex.buffers.size()];
            blocks.push_back({b.name.c_str(), vertex ? 0 : 1, b.slot});
        }
        int32_t failed = 0;
        std::string log;
        s.program = device->CreateProgram(reinterpret_cast<const char*>(s.vertex.code.data()), s.vertex.code.size(),
                                          reinterpret_cast<const char*>(s.pixel.code.data()), s.pixel.code.size(),
                                          blocks.data(), int32_t(blocks.size()), &failed, &log);
        if (!s.program) {
            if (!log.empty()) DebugConsole.Output("%s\n", log.c_str());
            // These are the codes Shader_CreateDeviceShader returns: -2 for the pixel stage, -1
            // for whatever else failed.
            code = failed == 1 ? -2 : -1;
            return false;
        }
        std::vector<GraphicsDevice::ProgramBlock> samplers;
        for (const auto& x : s.vertex.samplers) samplers.push_back({x.name.c_str(), 0, x.slot});
        for (const auto& x : s.pixel.samplers) samplers.push_back({x.name.c_str(), 1, x.slot});
        device->SetProgramSamplers(s.program, samplers.data(), int32_t(samplers.size()));
        for (ConstantBufferSlot& slot : s.buffers) {
            // A refused buffer does not fail the shader: its handle stays 0 and binding passes
            // over it.
            slot.buffer = device->CreateConstantBuffer(slot.size);
            if (!slot.buffer) DebugConsole.Output("GR_D3D_Device->CreateBuffer failed\n");
        }
    }
    // New device buffers hold none of the shadow's values, so each has to be uploaded at the next
    // bind.
    for (ConstantBufferSlot& slot : s.buffers) slot.dirty = true;

    s.samplers.clear();
    for (const auto& x : s.vertex.samplers) s.samplers.push_back({x.name, x.slot, 0});
    for (const auto& x : s.pixel.samplers) s.samplers.push_back({x.name, x.slot, 1});

    // A variable must name one of the shader's buffers and lie wholly inside it; any other is left
    // out, so a write through a handle can never reach past a shadow.
    s.uniforms.clear();
    const int32_t vertexBuffers = int32_t(s.vertex.buffers.size());
    for (int stage = 0; stage < 2; ++stage) {
        for (const auto& v : (stage == 0 ? s.vertex : s.pixel).variables) {
            // The blob counts buffers per stage. Pixel variables are shifted past the vertex
            // buffers: pixel buffer 0 becomes index 2 when there are 2 vertex buffers.
            const int32_t buffer = v.buffer + (stage == 0 ? 0 : vertexBuffers);
            // Checked against the stage's own count, since a vertex variable with too high a
            // number would otherwise land in a pixel buffer.
            const bool inTable = (stage == 0 ? v.buffer < vertexBuffers : v.buffer < int32_t(s.pixel.buffers.size())) &&
                                 v.buffer >= 0;
            if (!inTable) continue;
            // Summed in 64 bits, so two large values cannot wrap round to a small end.
            const int64_t end = int64_t(v.offset) + int64_t(v.size);
            if (v.offset < 0 || v.size < 0 || end > s.buffers[size_t(buffer)].size) {
                DebugConsole.Output("Shader uniform %s lies outside its constant buffer\n", v.name.c_str());
                continue;
            }
            // A uniform's position here is its handle. The same blobs give the same list on each
            // rebuild, so handles held by callers survive a recreate.
            s.uniforms.push_back({v.name, buffer, v.offset, v.size, v.type, v.columns, v.rows, v.elements});
        }
    }
    s.inputs.clear();
    // The blob's order is kept, because MakeInputLayout uses the position in this list as the
    // input's number.
    for (const auto& in : s.vertex.inputs) s.inputs.emplace_back(Shader_UsageCode(in.name.c_str()), in.index);
    return true;
}

// Handles are set to 0 once released, so a second call does nothing more. The shadows are left
// alone for a later CreateObjects. Without a device just the layout cache is emptied.
void ReleaseObjects(DeviceShader& s) {
    Shader_ReleaseInputLayouts(s.layouts);
    GraphicsDevice* device = Graphics_Device();
    if (!device) return;
    if (s.program) device->ReleaseProgram(s.program);
    s.program = 0;
    for (ConstantBufferSlot& slot : s.buffers) {
        if (slot.buffer) device->ReleaseConstantBuffer(slot.buffer);
        slot.buffer = 0;
    }
}

// The one way from a record to its shader. A null record, the -1 of a failed compile and an index
// past the end all give null.
DeviceShader* RecordShader(const ShaderRecord* record) {
    if (!record || record->deviceIndex < 0 || size_t(record->deviceIndex) >= g_shaders.size()) return nullptr;
    return g_shaders[size_t(record->deviceIndex)].get();
}

}  // namespace shader_cpp

// Returns an index into g_shaders, or -1 when the vertex stage and -2 when the pixel stage is at
// fault. Shader_Compile picks its message from these two values.
int32_t Shader_CreateDeviceShader(const uint8_t* vertexBlob, size_t vertexSize, const uint8_t* pixelBlob,
                                  size_t pixelSize) {
    auto s = std::make_unique<DeviceShader>();
    std::string why;
    if (!Shader_ParseCodeBlob(vertexBlob, vertexSize, s->vertex, &why)) {
        DebugConsole.Output("Vertex shader blob refused: %s\n", why.c_str());
        return -1;
    }
    if (!Shader_ParseCodeBlob(pixelBlob, pixelSize, s->pixel, &why)) {
        DebugConsole.Output("Pixel shader blob refused: %s\n", why.c_str());
        return -2;
    }
    // Vertex buffers must go in before pixel buffers; CreateObjects works out a buffer's index
    // from that order.
    for (int stage = 0; stage < 2; ++stage)
        for (const auto& b : (stage == 0 ? s->vertex : s->pixel).buffers) {
            ConstantBufferSlot slot;
            slot.slot = b.slot;
            slot.size = b.size;
            slot.stage = stage;
            // Starts as zeros, so a uniform that was never set reads as 0 in the shader.
            slot.shadow.assign(size_t(b.size), 0);
            s->buffers.push_back(std::move(slot));
        }
    int32_t code = -1;
    if (!CreateObjects(*s, code)) {
        ReleaseObjects(*s);
        return code;
    }
    // Stored after everything has succeeded, so a failed shader takes no index.
    g_shaders.push_back(std::move(s));
    return int32_t(g_shaders.size() - 1);
}

DeviceShader* Shader_Device(int32_t index) {
    return index >= 0 && size_t(index) < g_shaders.size() ? g_shaders[size_t(index)].get() : nullptr;
}

bool Shader_Compile(ShaderRecord& r) {
    // Set first, so that each early return leaves a record that resolves to no shader.
    r.deviceIndex = -1;
    const bool hasVertex = r.vertexBlob != nullptr, hasPixel = r.pixelBlob != nullptr;
    if (hasVertex != hasPixel) {
        // A lone blob is the compiler's message for the stage that failed.
        const uint8_t* blob = hasVertex ? r.vertexBlob : r.pixelBlob;
        const size_t size = hasVertex ? r.vertexBlobSize : r.pixelBlobSize;
        const void* nul = std::memchr(blob, 0, size);
        // The message ends at the first zero byte, or takes the whole blob when there is none.
        r.error.assign(reinterpret_cast<const char*>(blob), nul ? static_cast<const uint8_t*>(nul) - blob : size);
        r.hasError = true;
        r.errorStage = hasVertex ? 0 : 1;
        return false;
    }
    // Neither blob: the result is false with no error recorded, so Shader_ReportCompileError has
    // nothing new to raise.
    if (!hasVertex) return false;
    const int32_t index = Shader_CreateDeviceShader(r.vertexBlob, r.vertexBlobSize, r.pixelBlob, r.pixelBlobSize);
    if (index < 0) {
        r.hasError = true;
        r.errorStage = index == -1 ? 0 : 1;
        r.error = index == -1 ? "Vertex shader not compatible with this device"
                              : "Pixel shader not compatible with this device";
        return false;
    }
    // Has to come before the lookups below, which find the shader through deviceIndex. A name the
    // shader lacks gives -1, and the setters ignore that handle.
    r.deviceIndex = index;
    r.baseTextureStage = Shader_GetSamplerIndex(&r, "zv_BaseTexture");
    r.uMatrices = Shader_GetUniform(&r, "zv_Matrices");
    r.uLightsDirection = Shader_GetUniform(&r, "zv_Lights_Direction");
    r.uLightsPosRange = Shader_GetUniform(&r, "zv_Lights_PosRange");
    r.uLightsColour = Shader_GetUniform(&r, "zv_Lights_Colour");
    r.uAmbientColour = Shader_GetUniform(&r, "zv_AmbientColour");
    r.uLightingEnabled = Shader_GetUniform(&r, "zv_LightingEnabled");
    return true;
}

// The handle is the position in the uniform table. A single leading underscore in the shader's
// name is forgiven: asking for "tint" also finds "_tint". Vertex variables stand first, so a name
// present in both stages resolves to the vertex one.
int32_t Shader_GetUniform(const ShaderRecord* record, const char* name) {
    const DeviceShader* s = RecordShader(record);
    if (!s || !name) return -1;
    for (size_t i = 0; i < s->uniforms.size(); ++i) {
        const std::string& n = s->uniforms[i].name;
        if (n == name || (!n.empty() && n[0] == '_' && n.compare(1, std::string::npos, name) == 0)) return int32_t(i);
    }
    return -1;
}

// Returns the sampler's slot and not its position in the table, accepting the name plain or with
// the "sampler__" prefix. Vertex samplers are searched first.
int32_t Shader_GetSamplerIndex(const ShaderRecord* record, const char* name) {
    const DeviceShader* s = RecordShader(record);
    if (!s || !name) return -1;
    for (const ShaderSampler& x : s->samplers)
        if (x.name == name || x.name == std::string("sampler__") + name) return x.slot;
    return -1;
}

void Shader_SetCurrent(const ShaderRecord* record) { g_current = record; }
const ShaderRecord* Shader_Current() { return g_current; }

// Stricter than RecordShader: a shader whose program is missing, for instance after
// Shader_ReleaseDeviceObjects, also gives null.
DeviceShader* Shader_CurrentDevice() {
    DeviceShader* s = RecordShader(g_current);
    return s && s->program ? s : nullptr;
}

namespace shader_cpp {

// Where a built-in format keeps the field of a usage: type and offset; false when it has none.
bool BuiltinField(int32_t format, int32_t usage, uint32_t& type, uint32_t& offset) {
    // Formats are named by their size in bytes, which MakeInputLayout also takes as the stride. In
    // format 24 the texture coordinate is at 0, the colour at 8 and the position at 12. Usages are
    // the codes of Shader_UsageCode.
    struct Field { int32_t format, usage; uint32_t type, offset; };
    static const Field fields[] = {
        {16, 1, 3, 0},  {16, 2, 5, 12},
        {24, 1, 3, 12}, {24, 2, 5, 8},  {24, 4, 2, 0},
        {36, 1, 3, 0},  {36, 3, 3, 12}, {36, 2, 5, 24}, {36, 4, 2, 28},
    };
    for (const Field& f : fields)
        if (f.format == format && f.usage == usage) {
            type = f.type;
            offset = f.offset;
            return true;
        }
    return false;
}

uint32_t MakeInputLayout(int32_t formatId, const std::vector<std::pair<int32_t, int32_t>>& signature) {
    std::vector<GraphicsDevice::InputLayoutElement> elements;
    int32_t stride = 0;
    const VertexFormat* user = nullptr;
    // The id bit tells a user-made format, looked up in the format table, from a built-in one,
    // whose number is its stride.
    if (uint32_t(formatId) & kVertexFormatIdBit) {
        user = VertexFormat_Find(uint32_t(formatId));
        if (!user) return 0;
        stride = int32_t(user->stride);
    } else {
        stride = formatId;
    }
    constexpr size_t kMaxElements = 32;
    // A signature longer than the cap can never have all its inputs matched, so the size
    // comparison below refuses it.
    for (size_t i = 0; i < signature.size() && elements.size() < kMaxElements; ++i) {
        const auto [usage, index] = signature[i];
        if (user) {
            for (const VertexInputElement& e : user->inputElements)
                if (int32_t(e.usage) == usage && int32_t(e.semanticIndex) == index) {
                    // The element carries the input's place in the signature, not its place among
                    // the vertex fields, so the two may be ordered differently.
                    elements.push_back({int32_t(i), e.type, e.offset});
                    break;
                }
        } else {
            uint32_t type = 0, offset = 0;
            // The semantic index plays no part for built-in formats: a second texture coordinate
            // input reads the same field as the first.
            if (BuiltinField(formatId, usage, type, offset)) elements.push_back({int32_t(i), type, offset});
        }
    }
    if (elements.empty()) return 0;
    GraphicsDevice* device = Graphics_Device();
    // An input the vertices cannot feed is refused, as the device would refuse it.
    const uint32_t layout = elements.size() == signature.size() && device
                                ? device->CreateInputLayout(elements.data(), int32_t(elements.size()), stride)
                                : 0;
    if (!layout)
        DebugConsole.Output("Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
    return layout;
}

}  // namespace shader_cpp

// The cache is keyed by format alone, so one cache must be used with one signature. The last hit
// is tried first, since neighbouring draws often share a format.
uint32_t Shader_GetInputLayout(int32_t formatId, InputLayoutCache& cache,
                               const std::vector<std::pair<int32_t, int32_t>>& signature) {
    if (cache.lastHit >= 0 && size_t(cache.lastHit) < cache.entries.size() &&
        cache.entries[size_t(cache.lastHit)].format == formatId)
        return cache.entries[size_t(cache.lastHit)].layout;
    for (size_t i = 0; i < cache.entries.size(); ++i)
        if (cache.entries[i].format == formatId) {
            cache.lastHit = int32_t(i);
            return cache.entries[i].layout;
        }
    const uint32_t layout = MakeInputLayout(formatId, signature);
    // A failed layout is stored too, as 0. The mismatch is then reported once and not at each
    // draw, and it is not tried again until the cache is released.
    cache.entries.push_back({formatId, layout});
    return layout;
}

// lastHit has to be reset with the entries. The entries go even without a device, so no old handle
// can be returned later.
void Shader_ReleaseInputLayouts(InputLayoutCache& cache) {
    GraphicsDevice* device = Graphics_Device();
    for (const auto& e : cache.entries)
        if (e.layout && device) device->ReleaseInputLayout(e.layout);
    cache.entries.clear();
    cache.lastHit = -1;
}

namespace shader_cpp {

// A handle is a bare position in the current shader's table, so it is meaningful just for the
// shader it was obtained from. The program is not required: a write reaches the shadow even when
// the device objects are missing.
DeviceShader* Target(int32_t handle) {
    DeviceShader* s = RecordShader(g_current);
    if (handle < 0 || !s || size_t(handle) >= s->uniforms.size()) return nullptr;
    return s;
}

// count is in components of 4 bytes, not in array elements. The limit is rows * columns *
// elements, with 0 elements counting as one: a four-column, one-row array of 8 accepts up to 32
// values. Going over raises a script error and writes nothing.
template <typename T>
bool WriteArray(int32_t handle, int32_t count, const T* values, const char* builtin) {
    DeviceShader* s = Target(handle);
    if (!s || count < 0 || (count > 0 && !values)) return false;
    const ShaderUniform& u = s->uniforms[size_t(handle)];
    if (int64_t(count) > int64_t(u.rows) * u.columns * std::max(u.elements, 1)) {
        Script_RuntimeError("%s: Array too large for shader", builtin);
        return false;
    }
    Shader_WriteUniform(s, handle, values, count * 4);
    return true;
}

}  // namespace shader_cpp

bool Shader_SetUniformFloats(int32_t handle, int32_t count, const double* values) {
    DeviceShader* s = Target(handle);
    if (!s) return false;
    float v[4] = {};
    // Clamped before the loop, because v has room for four values; further ones are dropped
    // without an error.
    count = std::clamp(count, 0, 4);
    for (int32_t i = 0; i < count; ++i) v[i] = float(values[i]);
    Shader_WriteUniform(s, handle, v, count * 4);
    return true;
}

bool Shader_SetUniformInts(int32_t handle, int32_t count, const double* values) {
    DeviceShader* s = Target(handle);
    if (!s) return false;
    int32_t v[4] = {};
    count = std::clamp(count, 0, 4);
    // The conversion cuts towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    for (int32_t i = 0; i < count; ++i) v[i] = int32_t(values[i]);
    Shader_WriteUniform(s, handle, v, count * 4);
    return true;
}

bool Shader_SetUniformFArray(int32_t handle, int32_t count, const float* values) {
    return WriteArray(handle, count, values, "shader_set_uniform_f_array");
}

bool Shader_SetUniformIArray(int32_t handle, int32_t count, const int32_t* values) {
    return WriteArray(handle, count, values, "shader_set_uniform_i_array");
}

// Each matrix is 64 bytes, so the cap of 1 << 24 keeps the product at 2^30 or below. Unlike the
// array setters, it raises no script error for too many matrices.
bool Shader_SetUniformMatrices(int32_t handle, int32_t count, const float* matrices) {
    DeviceShader* s = Target(handle);
    // The byte count must fit an int; anything larger cannot fit a constant buffer anyway.
    if (!s || count < 0 || count > (1 << 24) || (count > 0 && !matrices)) return false;
    Shader_WriteUniform(s, handle, matrices, count * 64);
    return true;
}

// Writes to the shadow; the device sees it at the next BindConstantBuffers. It relies on
// CreateObjects having kept just the uniforms that lie inside their buffer, so limiting a write to
// u.size is enough to stay within the shadow.
void Shader_WriteUniform(DeviceShader* s, int32_t handle, const void* bytes, int32_t byteCount) {
    if (!s || handle < 0 || size_t(handle) >= s->uniforms.size() || byteCount < 0) return;
    const ShaderUniform& u = s->uniforms[size_t(handle)];
    uint8_t* data = s->UniformData(handle);
    const uint8_t* src = static_cast<const uint8_t*>(bytes);
    // Source values are packed, the buffer's are not. Four-column arrays already fill their
    // registers and take the plain copy at the end.
    if (u.columns != 4 && u.elements != 0 && u.rows == 1) {
        // Arrays of scalars and short vectors: each element starts a 16-byte register.
        const int32_t elementBytes = u.columns * 4;
        // Whole elements in the data. With 3 columns an element is 12 bytes, so 24 bytes give n =
        // 2, copied to offsets 0 and 16.
        const int32_t n = elementBytes > 0 ? byteCount / elementBytes : 0;
        if (n < 1) {
            DebugConsole.Output("Trying to set too little data for shader uniform %s...\n", u.name.c_str());
            return;
        }
        // The last element needs its own bytes and no padding: 3 elements of 2 columns need 2 * 16
        // + 8 = 40 bytes, not 48.
        if (int64_t(n - 1) * 16 + elementBytes > u.size) {
            DebugConsole.Output("Trying to set too much data for shader uniform %s...\n", u.name.c_str());
            return;
        }
        for (int32_t k = 0; k < n; ++k) std::memcpy(data + k * 16, src + k * elementBytes, size_t(elementBytes));
        // A broken last element is still copied in part: 28 bytes at 12 each leave 4, which go to
        // offset 32.
        const int32_t left = byteCount - n * elementBytes;
        // Can be negative, as the size may end without the last padding (40 - 48 = -8), hence the
        // test before the copy.
        const int32_t room = u.size - n * 16;
        if (left > 0 && room > 0) std::memcpy(data + n * 16, src + n * elementBytes, size_t(std::min(left, room)));
    } else if (g_current && g_current->type == 1 && u.columns == 4 && u.rows == 4 && u.type == 5) {
        // Whole matrices alone are copied, and those beyond the uniform's size are dropped. For
        // shaders of this type each one is transposed: in[1] goes to out[4].
        const int32_t count = std::min(byteCount / 64, u.size / 64);
        for (int32_t m = 0; m < count; ++m) {
            float in[16], out[16];
            // Copied through local floats, so the source bytes need no alignment.
            std::memcpy(in, src + m * 64, 64);
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 4; ++j) out[4 * k + j] = in[k + 4 * j];
            std::memcpy(data + m * 64, out, 64);
        }
    } else {
        // Data beyond the uniform's size is cut off silently; shorter data leaves the rest of the
        // old value in place.
        if (byteCount > 0) std::memcpy(data, src, size_t(std::min(byteCount, u.size)));
    }
    // Reached after a write; the early returns above leave both the shadow and the flag as they
    // were.
    s->buffers[size_t(u.buffer)].dirty = true;
}

// Uploads what has changed, then binds each buffer whether it changed or not, since another shader
// may have used the slots in between. Clearing dirty after the upload spares unchanged buffers the
// next time.
void DeviceShader::BindConstantBuffers() {
    GraphicsDevice* device = Graphics_Device();
    if (!device) return;
    for (ConstantBufferSlot& slot : buffers) {
        // A buffer the device refused is skipped: there is nothing to upload into.
        if (!slot.buffer) continue;
        if (slot.dirty) {
            device->UpdateConstantBuffer(slot.buffer, slot.shadow.data(), slot.size);
            slot.dirty = false;
        }
        device->BindConstantBuffer(slot.stage, slot.slot, slot.buffer);
    }
}

void Shader_ReportCompileError(const ShaderRecord& record) {
    if (!record.hasError) return;
    // The report is written when the error is raised; the context goes back afterwards (also when
    // the raise throws), so later errors are not reported as this shader's.
    struct Restore {
        ErrorContext saved = g_ErrorContext;
        ~Restore() {
            g_ErrorContext.eventType = saved.eventType;
            g_ErrorContext.shaderName = saved.shaderName;
            g_ErrorContext.fragmentShader = saved.fragmentShader;
        }
    } restore;
    // restore must already exist here: it copies the context when it is constructed, before these
    // lines overwrite it.
    g_ErrorContext.eventType = -1;
    g_ErrorContext.shaderName = record.name.c_str();
    g_ErrorContext.fragmentShader = record.errorStage != 0;
    Script_RuntimeErrorText(record.error.c_str());
}

// Parsed blobs, shadows and indices stay, so records remain valid. With the tables empty, lookups
// give -1 and writes are dropped until Shader_RecreateDeviceObjects rebuilds them.
void Shader_ReleaseDeviceObjects() {
    for (auto& s : g_shaders) {
        ReleaseObjects(*s);
        s->samplers.clear();
        s->uniforms.clear();
        s->inputs.clear();
    }
}

// Existing device objects must be released first, because CreateObjects overwrites their handles.
// A shader the device now refuses stays in the list without a program or tables, so the indices of
// the others do not shift.
void Shader_RecreateDeviceObjects() {
    for (auto& s : g_shaders) {
        int32_t code = 0;
        if (!CreateObjects(*s, code)) ReleaseObjects(*s);
    }
}

// The device objects are released while their handles are still held. g_current is cleared as
// well, so that no later call follows a record into the emptied list.
void Shader_DeleteAll() {
    for (auto& s : g_shaders) ReleaseObjects(*s);
    g_shaders.clear();
    g_current = nullptr;
}
