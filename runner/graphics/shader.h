// User shaders: the two code blobs of a shader asset become a DeviceShader with its constant
// buffers (each with a CPU shadow that uniform writes go to), its uniform and sampler tables and
// the vertex stage's input signature. A blob is a reflection header and tables, then the program
// text the device compiles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ShaderRecord {
    int32_t index = -1;  // position in the asset table; -1 for a record made outside it
    std::string name;
    int32_t type = 0;
    // Kept with an asset as the data file gives them (pointers into the file, null for none).
    const char* programTexts[6] = {};
    std::vector<const char*> attributes;
    const uint8_t* blobs[6] = {};
    int32_t blobSizes[4] = {};
    const uint8_t* vertexBlob = nullptr;
    size_t vertexBlobSize = 0;
    const uint8_t* pixelBlob = nullptr;
    size_t pixelBlobSize = 0;
    std::string error;  // empty when usable
    bool hasError = false;
    uint8_t errorStage = 0;
    int32_t deviceIndex = -1;
    int32_t baseTextureStage = 0;
    int32_t uMatrices = 0, uLightsDirection = 0, uLightsPosRange = 0, uLightsColour = 0, uAmbientColour = 0,
            uLightingEnabled = 0;
};

struct ShaderReflection {
    struct ConstantBuffer {
        std::string name;
        int32_t slot, kept1, kept2, size;
    };
    struct Variable {
        std::string name;
        int32_t buffer, offset, size, type, columns, rows, elements;
    };
    struct Sampler {
        std::string name;
        int32_t slot, kept;
    };
    struct Input {
        std::string name;
        int32_t index, kept[3];
    };
    uint32_t first = 0;
    std::vector<ConstantBuffer> buffers;
    std::vector<Variable> variables;
    std::vector<Sampler> samplers;
    std::vector<Input> inputs;
    std::vector<uint8_t> code;
};

// Reads a blob of size bytes. False (with why) when any count, offset, table or text lies outside
// the blob, a constant buffer's size is negative, or a variable's offset + size falls outside its
// constant buffer.
bool Shader_ParseCodeBlob(const uint8_t* blob, size_t size, ShaderReflection& out, std::string* why);

struct ConstantBufferSlot {
    int32_t slot = -1;
    int32_t size = 0;
    int32_t stage = 0;
    std::vector<uint8_t> shadow;
    uint32_t buffer = 0;
    bool dirty = true;
};
struct ShaderUniform {
    std::string name;
    int32_t buffer, offset, size, type, columns, rows, elements;
};
struct ShaderSampler {
    std::string name;
    int32_t slot, stage;
};

// Input layouts made for one vertex stage, one per vertex format id (a refused one is kept as 0,
// so a mismatch is reported once), with the index of the last one found.
struct InputLayoutCache {
    struct Entry {
        int32_t format;
        uint32_t layout;
    };
    std::vector<Entry> entries;
    int32_t lastHit = -1;
};

// The layout that feeds a vertex stage with the given input signature (usage code, semantic
// index; input i is read at location i) from vertices of a format: a user format's elements by
// usage and semantic index, a built-in format's fields by usage. Made once per format and
// cached; 0 when the format cannot feed every input ("Could not generate input layout ..." on
// the console, once) or feeds none.
uint32_t Shader_GetInputLayout(int32_t formatId, InputLayoutCache& cache,
                               const std::vector<std::pair<int32_t, int32_t>>& signature);
void Shader_ReleaseInputLayouts(InputLayoutCache& cache);

struct DeviceShader {
    uint32_t program = 0;
    ShaderReflection vertex, pixel;
    std::vector<ConstantBufferSlot> buffers;
    std::vector<ShaderSampler> samplers;
    std::vector<ShaderUniform> uniforms;
    std::vector<std::pair<int32_t, int32_t>> inputs;  // usage code, semantic index
    InputLayoutCache layouts;

    uint32_t GetInputLayout(int32_t formatId) { return Shader_GetInputLayout(formatId, layouts, inputs); }

    // Uploads the dirty shadows and binds every buffer at its slot; called before each draw.
    void BindConstantBuffers();
    uint8_t* UniformData(int32_t handle) {
        const ShaderUniform& u = uniforms[size_t(handle)];
        return buffers[size_t(u.buffer)].shadow.data() + u.offset;
    }
};

// Usage code of a vertex input's semantic (case-insensitive); unknown ones are texture coordinates.
int32_t Shader_UsageCode(const char* semantic);

bool Shader_Compile(ShaderRecord& record);
// Index in the device shader table; -1 vertex refused, -2 pixel refused.
int32_t Shader_CreateDeviceShader(const uint8_t* vertexBlob, size_t vertexSize, const uint8_t* pixelBlob,
                                  size_t pixelSize);
DeviceShader* Shader_Device(int32_t index);
int32_t Shader_GetUniform(const ShaderRecord* record, const char* name);
int32_t Shader_GetSamplerIndex(const ShaderRecord* record, const char* name);

// The shader the writers use (set when a shader becomes current); null for none.
void Shader_SetCurrent(const ShaderRecord* record);
const ShaderRecord* Shader_Current();
// The current shader's device shader when it has a usable program (the batch then draws with it);
// null for none.
DeviceShader* Shader_CurrentDevice();
bool Shader_SetUniformFloats(int32_t handle, int32_t count, const double* values);
bool Shader_SetUniformInts(int32_t handle, int32_t count, const double* values);
bool Shader_SetUniformFArray(int32_t handle, int32_t count, const float* values);
bool Shader_SetUniformIArray(int32_t handle, int32_t count, const int32_t* values);
bool Shader_SetUniformMatrices(int32_t handle, int32_t count, const float* matrices);
void Shader_WriteUniform(DeviceShader* shader, int32_t handle, const void* bytes, int32_t byteCount);

// Raises the asset's compile error (when it has one) as a script error whose report names the
// shader and the stage; called each time the asset becomes current.
void Shader_ReportCompileError(const ShaderRecord& record);

// Device lost or shut down: every shader's device objects released and its tables emptied (lookups
// give -1, writes false); the shadows stay, so uniform values survive. Re-created: the objects and
// tables are made again from the same blobs, every buffer dirty; a shader the device now refuses
// keeps empty tables.
void Shader_ReleaseDeviceObjects();
void Shader_RecreateDeviceObjects();
// The device shader table emptied, releasing each shader's device objects (tests, shut-down).
void Shader_DeleteAll();
