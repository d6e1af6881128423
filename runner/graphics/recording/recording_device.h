// A device that draws nothing and records every call it gets, with the vertices of each draw and
// the state in force, so tests can check exactly what reaches a GPU.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <set>
#include <vector>

#include "runner/graphics/device.h"

class RecordingDevice final : public GraphicsDevice {
public:
    struct DrawRecord {
        GRPrimitive type;
        GRShaderPair pair;
        int32_t format;
        int32_t count;
        std::vector<uint8_t> vertices;
        GPUTexture* texture;  // stage 0
        GRBlendDesc blend;
        GRDepthStencilDesc depthStencil;
        GRRasterizerDesc rasterizer;
        GRSamplerDesc sampler0;
        GRTransformConstants transforms;
        GRPixelMaterialConstants pixelMaterial;
        GRVertexMaterialConstants vertexMaterial;
        GPUTexture* target;
        uint32_t program = 0;  // a user program's draw: its program and layout
        uint32_t layout = 0;
        int32_t viewport[4] = {};
        // With poolVertices: where the vertices lie in the frame's one buffer (vertices is empty).
        size_t pooledAt = 0, pooledSize = 0;
    };
    struct ClearRecord {
        uint32_t flags, colour;
        float depth;
        int32_t stencil;
        GPUTexture* target;
    };

    GPUTexture* CreateTexture(int32_t width, int32_t height, int32_t levels, bool renderTarget, bool depth) override;
    void UpdateTexture(GPUTexture* texture, int32_t level, int32_t x, int32_t y, int32_t width, int32_t height,
                       const uint8_t* rgba) override;
    void ReleaseTexture(GPUTexture* texture) override;
    void BindTexture(int32_t stage, GPUTexture* texture) override;
    void SetBlendState(const GRBlendDesc& desc) override;
    void SetDepthStencilState(const GRDepthStencilDesc& desc) override;
    void SetRasterizerState(const GRRasterizerDesc& desc) override;
    void SetSamplers(int32_t count, const GRSamplerDesc* samplers) override;
    void SetTransformConstants(const GRTransformConstants& constants) override;
    void SetVertexMaterialConstants(const GRVertexMaterialConstants& constants) override;
    void SetLightingConstants(const GRLightingConstants& constants) override;
    void SetPixelMaterialConstants(const GRPixelMaterialConstants& constants) override;
    void Draw(GRPrimitive type, GRShaderPair pair, int32_t formatId, const void* vertices, int32_t count) override;
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetScissor(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Clear(uint32_t flags, uint32_t colour, float depth, int32_t stencil) override;
    void SetRenderTarget(GPUTexture* target) override;
    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* out) override;
    void Present() override { ++presents; }
    int32_t MaxTextureSize() const override { return maxTextureSize; }
    bool RendersToFormat(int32_t format) const override { return unrenderableFormats.count(format) == 0; }
    int32_t MultisampleCaps() const override { return multisampleCaps; }
    uint32_t CreateProgram(const char* vertexText, size_t vertexSize, const char* pixelText, size_t pixelSize,
                           const ProgramBlock* blocks, int32_t blockCount, int32_t* failedStage,
                           std::string* log) override;
    void ReleaseProgram(uint32_t program) override;
    uint32_t CreateConstantBuffer(int32_t size) override;
    void UpdateConstantBuffer(uint32_t buffer, const void* data, int32_t size) override;
    void BindConstantBuffer(int32_t stage, int32_t slot, uint32_t buffer) override;
    void ReleaseConstantBuffer(uint32_t buffer) override;
    void SetProgramSamplers(uint32_t program, const ProgramBlock* samplers, int32_t count) override;
    uint32_t CreateInputLayout(const InputLayoutElement* elements, int32_t count, int32_t stride) override;
    void ReleaseInputLayout(uint32_t layout) override;
    void DrawProgram(GRPrimitive type, uint32_t program, uint32_t layout, const void* vertices, int32_t count,
                     int32_t stride) override;
    GPUTexture* FrameTexture() override { return &frame; }
    // A window of windowWidth x windowHeight when both are above 0 ("back buffer" in the log).
    bool BindBackBuffer(int32_t* width, int32_t* height) override;
    bool Lost() const override { return lost; }

    GPUTexture frame;
    int32_t windowWidth = 0, windowHeight = 0;
    bool lost = false;
    // What is kept: the draws and clears while recording (a frame the runner leaves undrawn keeps
    // none), the call log and the texture uploads while logCalls (the runner's frame hashes read
    // neither, and a long run's uploads would pile up).
    bool recording = true;
    bool logCalls = true;
    // The vertices of all the draws kept go into one buffer of the frame, which ClearLog empties
    // and keeps, rather than a buffer of each draw's own: what the runner's frame hashes read
    // (VerticesOf), with no allocation for each draw of each frame (on a game's heap those were
    // most of a hashed frame's recording cost). The draws' own vertices are then empty.
    bool poolVertices = false;
    // The vertex bytes of a draw this device kept, and their size, either way.
    const uint8_t* VerticesOf(const DrawRecord& d, size_t* size) const {
        *size = poolVertices ? d.pooledSize : d.vertices.size();
        return poolVertices ? pooled_.data() + d.pooledAt : d.vertices.data();
    }

    // Programs made, by name - 1; refuseStage 0 or 1 makes CreateProgram refuse that stage.
    struct ProgramRecord {
        std::string vertexText, pixelText;
        std::vector<std::string> blocks;  // "name stage slot"
        std::vector<std::string> samplers;  // "name slot"
        bool live = true;
    };
    std::vector<ProgramRecord> programs;
    int32_t refuseStage = -1;
    bool failConstantBuffers = false;
    // Contents of each constant buffer, by name - 1, as last uploaded.
    std::vector<std::vector<uint8_t>> constantBuffers;
    int32_t liveConstantBuffers = 0;
    // Input layouts made, by name - 1 (elements "location type offset"); refuseLayouts makes
    // CreateInputLayout refuse.
    struct LayoutRecord {
        std::vector<std::string> elements;
        int32_t stride;
        bool live = true;
    };
    std::vector<LayoutRecord> layouts;
    bool refuseLayouts = false;

    // What was called, one short line per call ("blend", "depth", "raster", "samplers 1",
    // "draw 4 x6", ...), for tests of order.
    std::vector<std::string> calls;
    std::vector<DrawRecord> draws;
    std::vector<ClearRecord> clears;
    int32_t viewport[4] = {};
    int32_t scissor[4] = {};
    int32_t presents = 0;
    int32_t maxTextureSize = 16384;
    // Surface formats this device refuses as render targets (tests of the refusal).
    std::set<int32_t> unrenderableFormats;
    int32_t multisampleCaps = 0;
    int32_t liveTextures = 0;
    bool failTextures = false;  // CreateTexture gives null

    GRBlendDesc blend;
    GRDepthStencilDesc depthStencil;
    GRRasterizerDesc rasterizer;
    GRSamplerDesc samplers[8];
    GRTransformConstants transforms{};
    GRPixelMaterialConstants pixelMaterial{};
    GRVertexMaterialConstants vertexMaterial{};
    GPUTexture* bound[8] = {};
    GPUTexture* target = nullptr;

    void ClearLog() {
        calls.clear();
        draws.clear();
        clears.clear();
        pooled_.clear();
    }

private:
    // Copies a draw's vertices into its record, or into the frame's buffer (poolVertices).
    void KeepVertices(DrawRecord& r, const uint8_t* bytes, size_t size);
    std::vector<uint8_t> pooled_;
    std::vector<std::unique_ptr<GPUTexture>> textures_;
public:
    // The pixels of each uploaded level, by texture and level.
    struct Upload {
        GPUTexture* texture;
        int32_t level, x, y, width, height;
        std::vector<uint8_t> rgba;
    };
    std::vector<Upload> uploads;
};
