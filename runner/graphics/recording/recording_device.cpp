/*
 * Stores device state as plain data and, on a draw, copies the state in force into a record beside
 * the vertices, so a later change cannot alter an earlier draw. Two switches act apart: logCalls
 * governs the text log and the texture uploads, recording governs the draws and clears. Programs,
 * constant buffers and input layouts are named by their index plus one, which leaves 0 to mean
 * refusal. Released objects keep their place in their lists, so old names and pointers stay valid.
 */
#include "runner/graphics/recording/recording_device.h"

#include <algorithm>
#include <cstring>

#include "runner/graphics/vertex_format.h"

GPUTexture* RecordingDevice::CreateTexture(int32_t width, int32_t height, int32_t levels, bool renderTarget,
                                           bool depth) {
    // Logged before the checks, so a refused request still leaves its line.
    if (logCalls) calls.push_back("texture " + std::to_string(width) + "x" + std::to_string(height));
    if (failTextures || width <= 0 || height <= 0 || width > maxTextureSize || height > maxTextureSize) return nullptr;
    auto texture = std::make_unique<GPUTexture>();
    texture->width = width;
    texture->height = height;
    texture->levels = levels;
    texture->depth = depth;
    texture->renderTarget = renderTarget;
    // The first texture gets handle 1. The list holds owning pointers, so its growth does not move
    // textures already handed out.
    texture->backendHandle = uint32_t(textures_.size() + 1);
    textures_.push_back(std::move(texture));
    ++liveTextures;
    return textures_.back().get();
}

void RecordingDevice::UpdateTexture(GPUTexture* texture, int32_t level, int32_t x, int32_t y, int32_t width,
                                    int32_t height, const uint8_t* rgba) {
    if (!logCalls) return;
    calls.push_back("update texture");
    // Copies width * height * 4 bytes, 16 for a 2x2 block, so the caller may reuse rgba
    // afterwards.
    uploads.push_back({texture, level, x, y, width, height,
                       std::vector<uint8_t>(rgba, rgba + size_t(width) * size_t(height) * 4)});
}

void RecordingDevice::ReleaseTexture(GPUTexture* texture) {
    if (logCalls) calls.push_back("release texture");
    // Only the count drops; the texture stays in textures_, so draws and uploads that point to it
    // remain readable.
    if (texture) --liveTextures;
}

void RecordingDevice::BindTexture(int32_t stage, GPUTexture* texture) {
    if (stage >= 0 && stage < 8) bound[stage] = texture;
}

void RecordingDevice::SetBlendState(const GRBlendDesc& desc) {
    if (logCalls) calls.push_back("blend");
    blend = desc;
}
void RecordingDevice::SetDepthStencilState(const GRDepthStencilDesc& desc) {
    if (logCalls) calls.push_back("depth");
    depthStencil = desc;
}
void RecordingDevice::SetRasterizerState(const GRRasterizerDesc& desc) {
    if (logCalls) calls.push_back("raster");
    rasterizer = desc;
}
void RecordingDevice::SetSamplers(int32_t count, const GRSamplerDesc* s) {
    if (logCalls) calls.push_back("samplers " + std::to_string(count));
    // Overwrites the first count entries and leaves the rest as they were; count must not pass 8,
    // the array's size.
    std::copy(s, s + count, samplers);
}
void RecordingDevice::SetTransformConstants(const GRTransformConstants& c) {
    if (logCalls) calls.push_back("transforms");
    transforms = c;
}
void RecordingDevice::SetVertexMaterialConstants(const GRVertexMaterialConstants& c) {
    if (logCalls) calls.push_back("vertex material");
    vertexMaterial = c;
}
// The values are dropped: a test can see that lights were set, and when, but not to what.
void RecordingDevice::SetLightingConstants(const GRLightingConstants&) {
    if (logCalls) calls.push_back("lights");
}
void RecordingDevice::SetPixelMaterialConstants(const GRPixelMaterialConstants& c) {
    if (logCalls) calls.push_back("pixel material");
    pixelMaterial = c;
}

void RecordingDevice::Draw(GRPrimitive type, GRShaderPair pair, int32_t format, const void* vertices, int32_t count) {
    if (logCalls) calls.push_back("draw " + std::to_string(type) + " x" + std::to_string(count));
    if (!recording) return;
    // The values follow the field order of DrawRecord, so a field inserted there must be inserted
    // here and in DrawProgram too.
    DrawRecord r{type, pair, format, count, {}, bound[0], blend, depthStencil, rasterizer, samplers[0], transforms,
                 pixelMaterial, vertexMaterial, target};
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    const VertexFormat* user = VertexFormat_Find(uint32_t(format));
    // A format that VertexFormat_Find does not know is taken as its own size in bytes: format 24
    // with 6 vertices keeps 144 bytes.
    const size_t stride = user ? user->stride : size_t(format);
    KeepVertices(r, bytes, size_t(count) * stride);
    std::memcpy(r.viewport, viewport, sizeof viewport);
    draws.push_back(std::move(r));
}

// In pooled mode a draw stores an offset, not a pointer, because the pool may move as it grows.
// After ClearLog, draws of 96 and 48 bytes get offsets 0 and 96. VerticesOf chooses its source by
// the current poolVertices, so the switch must not change while kept draws are still to be read.
void RecordingDevice::KeepVertices(DrawRecord& r, const uint8_t* bytes, size_t size) {
    if (!poolVertices) {
        r.vertices.assign(bytes, bytes + size);
        return;
    }
    r.pooledAt = pooled_.size();
    r.pooledSize = size;
    pooled_.insert(pooled_.end(), bytes, bytes + size);
}

void RecordingDevice::SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t v[4] = {x, y, w, h};
    std::memcpy(viewport, v, sizeof v);
}
void RecordingDevice::SetScissor(int32_t x, int32_t y, int32_t w, int32_t h) {
    const int32_t v[4] = {x, y, w, h};
    std::memcpy(scissor, v, sizeof v);
}
void RecordingDevice::Clear(uint32_t flags, uint32_t colour, float depth, int32_t stencil) {
    if (logCalls) calls.push_back("clear");
    if (recording) clears.push_back({flags, colour, depth, stencil, target});
}
void RecordingDevice::SetRenderTarget(GPUTexture* t) {
    if (logCalls) calls.push_back(t ? "target" : "target back buffer");
    target = t;
}
bool RecordingDevice::ReadPixels(int32_t, int32_t, int32_t width, int32_t height, uint8_t* out) {
    // Nothing was drawn, so out gets width * height * 4 zero bytes and the call reports success.
    std::memset(out, 0, size_t(width) * size_t(height) * 4);
    return true;
}

uint32_t RecordingDevice::CreateProgram(const char* vertexText, size_t vertexSize, const char* pixelText,
                                        size_t pixelSize, const ProgramBlock* blocks, int32_t blockCount,
                                        int32_t* failedStage, std::string* log) {
    if (logCalls) calls.push_back("program");
    // A refusal adds no record, so the next accepted program takes the name this one would have
    // had. failedStage must point somewhere; log may be null.
    if (refuseStage >= 0) {
        *failedStage = refuseStage;
        if (log) *log = "refused";
        return 0;
    }
    ProgramRecord p;
    p.vertexText.assign(vertexText ? vertexText : "", vertexText ? vertexSize : 0);
    p.pixelText.assign(pixelText ? pixelText : "", pixelText ? pixelSize : 0);
    for (int32_t i = 0; i < blockCount; ++i)
        p.blocks.push_back(std::string(blocks[i].name) + " " + std::to_string(blocks[i].stage) + " " +
                           std::to_string(blocks[i].slot));
    programs.push_back(std::move(p));
    return uint32_t(programs.size());
}

void RecordingDevice::ReleaseProgram(uint32_t program) {
    // Marks the record dead rather than erasing it, which would shift the names of later programs.
    // Name 0 and unknown names are ignored.
    if (program >= 1 && program <= programs.size()) programs[program - 1].live = false;
}

uint32_t RecordingDevice::CreateConstantBuffer(int32_t size) {
    if (failConstantBuffers) return 0;
    // Each byte starts as 0xcd, so a buffer never updated can be told from one filled with zeros.
    constantBuffers.emplace_back(size_t(size), uint8_t(0xcd));
    ++liveConstantBuffers;
    return uint32_t(constantBuffers.size());
}

void RecordingDevice::UpdateConstantBuffer(uint32_t buffer, const void* data, int32_t size) {
    if (logCalls) calls.push_back("cbuffer update " + std::to_string(buffer));
    // An unknown name makes at() throw std::out_of_range, and so does 0, which wraps to the
    // largest uint32_t. The assign below resizes the entry to this upload.
    auto& b = constantBuffers.at(buffer - 1);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    b.assign(bytes, bytes + size);
}

void RecordingDevice::BindConstantBuffer(int32_t stage, int32_t slot, uint32_t buffer) {
    if (logCalls) calls.push_back("cbuffer bind " + std::to_string(stage) + " " + std::to_string(slot) + " " + std::to_string(buffer));
}

void RecordingDevice::ReleaseConstantBuffer(uint32_t) { --liveConstantBuffers; }

void RecordingDevice::SetProgramSamplers(uint32_t program, const ProgramBlock* list, int32_t count) {
    if (program < 1 || program > programs.size()) return;
    auto& out = programs[program - 1].samplers;
    out.clear();
    for (int32_t i = 0; i < count; ++i) out.push_back(std::string(list[i].name) + " " + std::to_string(list[i].slot));
}

uint32_t RecordingDevice::CreateInputLayout(const InputLayoutElement* elements, int32_t count, int32_t stride) {
    if (logCalls) calls.push_back("layout");
    if (refuseLayouts) return 0;
    LayoutRecord r{{}, stride};
    for (int32_t i = 0; i < count; ++i)
        r.elements.push_back(std::to_string(elements[i].location) + " " + std::to_string(elements[i].type) + " " +
                             std::to_string(elements[i].offset));
    layouts.push_back(std::move(r));
    return uint32_t(layouts.size());
}

void RecordingDevice::ReleaseInputLayout(uint32_t layout) {
    if (layout >= 1 && layout <= layouts.size()) layouts[layout - 1].live = false;
}

void RecordingDevice::DrawProgram(GRPrimitive type, uint32_t program, uint32_t layout, const void* vertices,
                                  int32_t count, int32_t stride) {
    if (logCalls)
        calls.push_back("draw program " + std::to_string(program) + " " + std::to_string(type) + " x" + std::to_string(count));
    if (!recording) return;
    // A non-zero program marks the record as a user program's draw; the pair and format here are
    // fillers, and the stride comes from the caller.
    DrawRecord r{type, kPairColour, 0, count, {}, bound[0], blend, depthStencil, rasterizer, samplers[0], transforms,
                 pixelMaterial, vertexMaterial, target};
    r.program = program;
    r.layout = layout;
    const auto* bytes = static_cast<const uint8_t*>(vertices);
    KeepVertices(r, bytes, size_t(count) * size_t(stride));
    std::memcpy(r.viewport, viewport, sizeof viewport);
    draws.push_back(std::move(r));
}

bool RecordingDevice::BindBackBuffer(int32_t* width, int32_t* height) {
    // Without a window the call fails before it logs, changes the target or writes the sizes.
    if (windowWidth <= 0 || windowHeight <= 0) return false;
    if (logCalls) calls.push_back("back buffer");
    target = nullptr;
    *width = windowWidth;
    *height = windowHeight;
    return true;
}
