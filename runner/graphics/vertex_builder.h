// The vertex batch all drawing ends in. Callers reserve room for n vertices of a primitive type,
// texture and format and write them; runs of equal type, texture and format are submitted as one
// draw when something changes, the state changes, or the frame ends.
#pragma once

#include <cstdint>

#include "runner/graphics/device.h"

struct DeviceTexture;

// The built-in formats; the id is the vertex size in bytes.
enum GRVertexFormatId : int32_t {
    kFormatColour = 16,    // x, y, z; colour RGBA8
    kFormatTextured = 24,  // u, v; colour RGBA8; x, y, z
    kFormatNormal = 36,    // x, y, z; nx, ny, nz; colour RGBA8; u, v
};

struct VertexTextured {
    float u, v;
    uint32_t colour;  // red in the low byte
    float x, y, z;
};
struct VertexColour {
    float x, y, z;
    uint32_t colour;
};
static_assert(sizeof(VertexTextured) == 24 && sizeof(VertexColour) == 16);

constexpr int32_t kVertexBuilderMaxVerts = 0x4000;
constexpr int32_t kVertexBuilderMaxBytes = 0x90000;

void* VertexBuilder_AllocVerts(int32_t type, DeviceTexture* texture, int32_t formatId, int32_t count);
void VertexBuilder_ReleaseVerts(int32_t count);
inline int32_t VertexBuilder_GetMaxVerts() { return kVertexBuilderMaxVerts; }
inline int32_t VertexBuilder_GetMaxBytes() { return kVertexBuilderMaxBytes; }
void VertexBuilder_Flush();
void VertexBuilder_EndFrame();
// The open batch stops using a texture that is going away (it then draws untextured).
void VertexBuilder_ForgetTexture(const DeviceTexture* texture);
bool GR_IsNativePrimitive(int32_t type);
// One draw from memory already laid out in the format.
void GR_D3D_DrawPrimitive(int32_t type, int32_t count, const void* vertices, int32_t formatId);

struct VertexBuilderStats {
    int64_t batches = 0;       // draws submitted
    int64_t allocCalls = 0;
    int32_t frameVertices = 0;
    int32_t maxFrameVertices = 0;
    int32_t largestBatch = 0;
    uint32_t memoryBytes = 0;  // size of the batch memory
};
const VertexBuilderStats& VertexBuilder_Stats();
// Drops the open batch, its memory and the statistics (device loss, tests).
void VertexBuilder_Reset();
