// The device-level render state: one plain record of every fixed-function setting, written one
// value at a time, with a dirty mask of the device objects each write touches. Before a draw
// StateManager::Flush rebuilds only the marked objects and constant blocks and hands them to the
// device.
#pragma once

#include <cstdint>

#include "runner/graphics/device.h"

struct D3DStateBlock {
    int32_t srcblend, destblend, srcblendalpha, destblendalpha;
    int32_t colorwriteenable;
    bool blendenable;
    bool ztestenable;
    int32_t zfunc;
    bool zwriteenable;
    bool lightingenable;
    int32_t cullmode;
    int32_t fillmode;
    int32_t magfilter[8], minfilter[8], mipfilter[8], addressu[8], addressv[8];
    float minmip[8], maxmip[8], mipbias[8];
    int32_t maxaniso[8];
    bool alphatestenable;
    int32_t alphatestref;
    bool fogenable;
    uint32_t fogcolor;
    float fogstart, fogend;
    bool stencilenable;
    int32_t stencilref;
    uint32_t stencilreadmask, stencilwritemask;
    int32_t stencilfunc, stencilfail, stencilzfail, stencilpass;
};

// Dirty-mask bits.
enum : uint32_t {
    kDirtyTransform = 0x1,
    kDirtyBlend = 0x2,
    kDirtyDepthStencil = 0x4,
    kDirtyRasterizer = 0x8,
    kDirtySampler0 = 0x10,  // shifted left by the stage
    kDirtySamplers = 0xff0,
    kDirtyPixelMaterial = 0x1000,
    kDirtyVertexMaterial = 0x2000,
    kDirtyLights = 0x4000,
    kDirtyBlockGroups = 0x3ffe,
    kDirtyConstants = kDirtyTransform | kDirtyPixelMaterial | kDirtyVertexMaterial | kDirtyLights,
};

namespace StateManager {
// The current block, the save slot and the dirty mask.
D3DStateBlock& Block();
const D3DStateBlock& SavedBlock();
uint32_t& DirtyMask();
// The lighting copy the draw path reads to choose the lit shader pair.
bool LightingCopy();

// Rebuilds what is dirty and hands it to the device. builtinShaders false: a user shader draws
// and the built-in constant blocks are left marked for the next built-in draw.
void Flush(bool builtinShaders);
// Builds the samplers of the marked stages into samplers[]; returns the highest rebuilt stage + 1.
int32_t UpdateSamplers(GRSamplerDesc samplers[8]);
int32_t MapBlend(int32_t code);
int32_t MapAlphaBlend(int32_t code);
int32_t MapComparison(int32_t code);
int32_t MapStencilOp(int32_t code);
// The descriptions the flush would build from the current block.
GRBlendDesc BlendDesc();
GRDepthStencilDesc DepthStencilDesc();
GRRasterizerDesc RasterizerDesc();
GRSamplerDesc SamplerDesc(int32_t stage);
GRVertexMaterialConstants VertexMaterial();
GRPixelMaterialConstants PixelMaterial();
GRLightingConstants Lights();

// Program-start values of the block, the save slot, the lighting copy, the bound textures and
// a mask of all ones (start-up, tests).
void Reset();
}  // namespace StateManager

// Data files of the second feature set write depth only through kind 4; older ones make the
// depth test switch depth writes too.
void GR_D3D_SetVersion2Features(bool on);

void GR_D3D_SetRenderState(uint32_t kind, uint32_t value);
void GR_D3D_SetSamplerState(int32_t stage, uint32_t kind, uint32_t value);
void GR_D3D_SetDefaultRenderState();
void GR_D3D_SaveRenderState();
void GR_D3D_RestoreRenderState();

struct DeviceTexture;
namespace StateManager {
// The texture record bound to each stage 0..7 (null: none). Recording a texture on an empty
// stage marks the stage's sampler.
void SetBoundTexture(int32_t stage, DeviceTexture* texture);
DeviceTexture* BoundTexture(int32_t stage);
}  // namespace StateManager
