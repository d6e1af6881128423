/*
 * Turns numbered render-state and sampler writes into one in-memory block plus a mask of what each
 * write affects, and turns that block into device descriptions when something is about to be
 * drawn. Setters change only the block and the mask; nothing reaches the device until Flush runs.
 * Flush asks the description builders for each marked group, and these read the live block and map
 * raw codes into the ranges the device layer takes. A single save slot holds a full copy of the
 * block, and restoring it marks its groups again. All state is file-wide, so there is one block
 * for the whole program.
 */
#include "runner/graphics/state_manager.h"

#include <cstring>

#include "runner/graphics/light_state.h"
#include "runner/graphics/matrix_store.h"

namespace state_manager_cpp {

// The value-initialised block starts as all zeros, so the assignments below matter only where they
// differ from zero or spell out a chosen start value. Reset uses the same function, which keeps
// program start and reset identical.
D3DStateBlock StartBlock() {
    D3DStateBlock b{};
    b.srcblend = 5;
    b.destblend = 6;
    b.srcblendalpha = 5;
    b.destblendalpha = 6;
    b.colorwriteenable = 15;
    b.blendenable = true;
    b.ztestenable = false;
    b.zfunc = 4;
    b.zwriteenable = false;
    b.lightingenable = true;
    b.cullmode = 2;
    b.fillmode = 3;
    // 0x7f7fffff is the bit pattern of the largest finite float, so the top mip level starts out
    // effectively unlimited.
    uint32_t maxFloatBits = 0x7f7fffff;
    float maxFloat;
    std::memcpy(&maxFloat, &maxFloatBits, 4);
    for (int s = 0; s < 8; ++s) {
        b.magfilter[s] = b.minfilter[s] = b.mipfilter[s] = 1;
        b.addressu[s] = b.addressv[s] = 1;
        b.minmip[s] = 0;
        b.maxmip[s] = maxFloat;
        b.mipbias[s] = 0;
        b.maxaniso[s] = 1;
    }
    b.alphatestenable = false;
    b.alphatestref = 0;
    b.fogenable = false;
    b.fogcolor = 0xFFFFFFFF;
    b.fogstart = 0;
    b.fogend = 1;
    b.stencilenable = false;
    b.stencilref = 0;
    b.stencilreadmask = b.stencilwritemask = 0xFFFFFFFF;
    b.stencilfunc = 8;
    b.stencilfail = b.stencilzfail = b.stencilpass = 1;
    return b;
}

D3DStateBlock g_block = StartBlock();
// The slot starts as a valid block, so a restore with no earlier save yields the start values.
D3DStateBlock g_saved = StartBlock();
// Mirrors lightingenable. The setters, the default state and the restore in this file each update
// both together.
bool g_lightingCopy = true;
uint32_t g_dirty = 0xFFFFFFFF;
bool g_version2 = false;
// Pointers recorded by SetBoundTexture. This file only tests them for null and hands them back; it
// never reads through them or frees them.
DeviceTexture* g_bound[8] = {};
// The last sampler built for each stage, so an unmarked stage can still be sent as part of a run
// of stages.
GRSamplerDesc g_builtSamplers[8];

// Reinterprets the bits rather than converting the number: 0x3F800000 becomes 1.0f, not
// 1065353216.0f. The memcpy does this without breaking the aliasing rules.
float AsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

}  // namespace state_manager_cpp

using namespace state_manager_cpp;

// A write through this reference sets no dirty bit and does not touch the lighting copy, so the
// writer has to keep both in step.
D3DStateBlock& StateManager::Block() { return g_block; }
const D3DStateBlock& StateManager::SavedBlock() { return g_saved; }
uint32_t& StateManager::DirtyMask() { return g_dirty; }
bool StateManager::LightingCopy() { return g_lightingCopy; }

// The version-2 switch is not touched here and keeps its setting across a reset.
void StateManager::Reset() {
    g_block = StartBlock();
    g_saved = StartBlock();
    g_lightingCopy = true;
    g_dirty = 0xFFFFFFFF;
    for (auto& t : g_bound) t = nullptr;
    for (auto& d : g_builtSamplers) d = GRSamplerDesc{};
}

void GR_D3D_SetVersion2Features(bool on) { g_version2 = on; }

// Kinds are plain numbers and unknown ones are ignored. A write marks its group even when the
// value is unchanged, because nothing is compared with the old value.
void GR_D3D_SetRenderState(uint32_t kind, uint32_t value) {
    D3DStateBlock& b = g_block;
    const int32_t v = int32_t(value);
    switch (kind) {
        case 1:
            b.ztestenable = value != 0;
            // With the switch off, order matters: kind 1 overwrites whatever kind 4 set before it,
            // while a later kind 4 still wins.
            if (!g_version2) b.zwriteenable = value != 0;
            g_dirty |= kDirtyDepthStencil;
            break;
        case 2: b.fillmode = v; g_dirty |= kDirtyRasterizer; break;
        case 4: b.zwriteenable = value != 0; g_dirty |= kDirtyDepthStencil; break;
        case 5: b.alphatestenable = value != 0; g_dirty |= kDirtyPixelMaterial; break;
        case 6: b.srcblend = v; g_dirty |= kDirtyBlend; break;
        case 7: b.destblend = v; g_dirty |= kDirtyBlend; break;
        case 8: b.cullmode = v; g_dirty |= kDirtyRasterizer; break;
        case 9: b.zfunc = v; g_dirty |= kDirtyDepthStencil; break;
        case 10: b.alphatestref = v; g_dirty |= kDirtyPixelMaterial; break;
        case 12: b.blendenable = value != 0; g_dirty |= kDirtyBlend; break;
        // Both constant blocks carry the fog switch, so both are marked.
        case 13: b.fogenable = value != 0; g_dirty |= kDirtyPixelMaterial | kDirtyVertexMaterial; break;
        case 15: b.fogcolor = value; g_dirty |= kDirtyPixelMaterial; break;
        // Fog distances arrive as float bits inside the integer value, as do the mip settings of
        // the sampler setter.
        case 17: b.fogstart = AsFloat(value); g_dirty |= kDirtyVertexMaterial; break;
        case 18: b.fogend = AsFloat(value); g_dirty |= kDirtyVertexMaterial; break;
        case 21:
            b.lightingenable = value != 0;
            g_lightingCopy = b.lightingenable;
            g_dirty |= kDirtyVertexMaterial;
            break;
        case 24: b.colorwriteenable = v; g_dirty |= kDirtyBlend; break;
        case 25: b.stencilenable = value != 0; g_dirty |= kDirtyDepthStencil; break;
        case 26: b.stencilfail = v; g_dirty |= kDirtyDepthStencil; break;
        case 27: b.stencilzfail = v; g_dirty |= kDirtyDepthStencil; break;
        case 28: b.stencilpass = v; g_dirty |= kDirtyDepthStencil; break;
        case 29: b.stencilfunc = v; g_dirty |= kDirtyDepthStencil; break;
        case 30: b.stencilref = v; g_dirty |= kDirtyDepthStencil; break;
        case 31: b.stencilreadmask = value; g_dirty |= kDirtyDepthStencil; break;
        case 32: b.stencilwritemask = value; g_dirty |= kDirtyDepthStencil; break;
        case 34: b.srcblendalpha = v; g_dirty |= kDirtyBlend; break;
        case 35: b.destblendalpha = v; g_dirty |= kDirtyBlend; break;
        default: break;  // spare slots and the alpha-test function never reach the device
    }
}

void GR_D3D_SetSamplerState(int32_t stage, uint32_t kind, uint32_t value) {
    // The arrays have eight entries and the mask eight sampler bits, so a stage outside 0..7 must
    // stop here.
    if (stage < 0 || stage > 7 || kind > 8) return;
    D3DStateBlock& b = g_block;
    switch (kind) {
        case 0: b.magfilter[stage] = int32_t(value); break;
        case 1: b.minfilter[stage] = int32_t(value); break;
        case 2: b.addressu[stage] = int32_t(value); break;
        case 3: b.addressv[stage] = int32_t(value); break;
        case 4: b.mipfilter[stage] = int32_t(value); break;
        case 5: b.minmip[stage] = AsFloat(value); break;
        case 6: b.maxmip[stage] = AsFloat(value); break;
        case 7: b.mipbias[stage] = AsFloat(value); break;
        case 8: b.maxaniso[stage] = int32_t(value); break;
    }
    // An empty stage is marked when a texture is bound there.
    if (g_bound[stage]) g_dirty |= kDirtySampler0 << stage;
}

// Changes only the fields listed. Depth writes, fog, stencil, alpha test and samplers keep their
// values, although their groups are marked too.
void GR_D3D_SetDefaultRenderState() {
    D3DStateBlock& b = g_block;
    b.srcblend = b.srcblendalpha = 2;
    b.destblend = b.destblendalpha = 1;
    b.blendenable = false;
    b.ztestenable = true;
    b.lightingenable = true;
    g_lightingCopy = true;
    b.cullmode = 0;
    b.fillmode = 3;
    // Covers 0x2 to 0x2000: blend, depth-stencil, rasterizer, the eight samplers and both material
    // blocks. Transform and lights lie outside it because the block does not hold them.
    g_dirty |= kDirtyBlockGroups;
}

void GR_D3D_SaveRenderState() { g_saved = g_block; }

void GR_D3D_RestoreRenderState() {
    g_block = g_saved;
    // The lighting copy is not part of the saved block, so it is derived again here.
    g_lightingCopy = g_block.lightingenable;
    g_dirty |= kDirtyBlockGroups;
}

void StateManager::SetBoundTexture(int32_t stage, DeviceTexture* texture) {
    if (stage < 0 || stage > 7) return;
    // Swapping one texture for another leaves the sampler alone. Only the step from empty to bound
    // marks it, which picks up any sampler writes made while the stage was empty.
    if (!g_bound[stage] && texture) g_dirty |= kDirtySampler0 << stage;
    g_bound[stage] = texture;
}

DeviceTexture* StateManager::BoundTexture(int32_t stage) { return stage >= 0 && stage < 8 ? g_bound[stage] : nullptr; }

// Codes 2..11, 14 and 15 pass unchanged; all others, such as 0, 12 or 13, become 1.
int32_t StateManager::MapBlend(int32_t code) {
    if ((code >= 2 && code <= 11) || code == 14 || code == 15) return code;
    return 1;
}

// Accepts fewer codes than MapBlend: the pairs 3/5, 4/6, 7/9 and 8/10 each fold to one code. A
// source code of 3 therefore gives 3 for colour but 5 for alpha.
int32_t StateManager::MapAlphaBlend(int32_t code) {
    switch (code) {
        case 2: return 2;
        case 3: case 5: return 5;
        case 4: case 6: return 6;
        case 7: case 9: return 7;
        case 8: case 10: return 8;
        case 11: case 14: case 15: return code;
        default: return 1;
    }
}

// Out-of-range codes fall back to 8 here and to 1 in the stencil mapping, so the device never
// receives a code outside 1..8.
int32_t StateManager::MapComparison(int32_t code) { return code >= 1 && code <= 7 ? code : 8; }
int32_t StateManager::MapStencilOp(int32_t code) { return code >= 2 && code <= 8 ? code : 1; }

GRBlendDesc StateManager::BlendDesc() {
    const D3DStateBlock& b = g_block;
    GRBlendDesc d;
    d.enable = b.blendenable;
    d.src = MapBlend(b.srcblend);
    d.dest = MapBlend(b.destblend);
    d.srcAlpha = MapAlphaBlend(b.srcblendalpha);
    d.destAlpha = MapAlphaBlend(b.destblendalpha);
    d.writeMask = uint8_t(b.colorwriteenable & 15);
    return d;
}

GRDepthStencilDesc StateManager::DepthStencilDesc() {
    const D3DStateBlock& b = g_block;
    GRDepthStencilDesc d;
    d.depthEnable = b.ztestenable;
    d.depthWrite = b.zwriteenable;
    d.depthFunc = MapComparison(b.zfunc);
    d.stencilEnable = b.stencilenable;
    // The block holds 32-bit masks but the description takes eight bits: the start value
    // 0xFFFFFFFF becomes 0xFF.
    d.readMask = uint8_t(b.stencilreadmask & 0xff);
    d.writeMask = uint8_t(b.stencilwritemask & 0xff);
    d.fail = MapStencilOp(b.stencilfail);
    d.depthFail = MapStencilOp(b.stencilzfail);
    d.pass = MapStencilOp(b.stencilpass);
    d.func = MapComparison(b.stencilfunc);
    d.ref = b.stencilref;
    return d;
}

GRRasterizerDesc StateManager::RasterizerDesc() {
    const D3DStateBlock& b = g_block;
    GRRasterizerDesc d;
    d.wireframe = b.fillmode == 1 || b.fillmode == 2;
    // The start block's 2 culls back faces; the 0 from the default render state culls nothing.
    d.cull = b.cullmode == 1 ? kCullFront : b.cullmode == 2 ? kCullBack : kCullNone;
    return d;
}

// The stage is used as an index unchecked, so it must be 0..7. Mip filter 2 selects anisotropic
// and 1 linear, and address code 0 is the one that wraps.
GRSamplerDesc StateManager::SamplerDesc(int32_t s) {
    const D3DStateBlock& b = g_block;
    GRSamplerDesc d;
    d.anisotropic = b.mipfilter[s] == 2;
    d.minLinear = b.minfilter[s] == 1;
    d.magLinear = b.magfilter[s] == 1;
    d.mipLinear = b.mipfilter[s] == 1;
    d.wrapU = b.addressu[s] == 0;
    d.wrapV = b.addressv[s] == 0;
    d.mipBias = b.mipbias[s];
    d.minMip = b.minmip[s];
    d.maxMip = b.maxmip[s];
    d.maxAniso = b.maxaniso[s];
    return d;
}

GRVertexMaterialConstants StateManager::VertexMaterial() {
    const D3DStateBlock& b = g_block;
    const float range = b.fogend - b.fogstart;
    // The last value is the reciprocal of the fog range: start 100 and end 300 give 1/200 = 0.005.
    // An empty or reversed range gives 1 instead of a division by zero or a negative factor.
    return {uint32_t(b.lightingenable), uint32_t(b.fogenable), b.fogstart, range > 0 ? 1 / range : 1.0f};
}

GRPixelMaterialConstants StateManager::PixelMaterial() {
    const D3DStateBlock& b = g_block;
    GRPixelMaterialConstants c{};
    c.fogEnable = b.fogenable;
    // Channel 0 comes from the lowest byte: 0x00FF8040 gives 64/255, 128/255 and 1.0. The top byte
    // is not used.
    for (int i = 0; i < 3; ++i) c.fogColour[i] = float((b.fogcolor >> (8 * i)) & 0xff) / 255.0f;
    c.alphaTestEnable = b.alphatestenable;
    c.alphaRef = float(b.alphatestref) / 255.0f;
    return c;
}

GRLightingConstants StateManager::Lights() { return Light_Constants(); }

int32_t StateManager::UpdateSamplers(GRSamplerDesc samplers[8]) {
    // A stage keeps the sampler last built for it until its bit is set again.
    int32_t count = 0;
    // Clears the bits it handles. With stages 0 and 3 marked the result is 4, and stages 1 and 2
    // are filled from the samplers built earlier, since the device is given one run starting at
    // stage 0.
    for (int32_t s = 0; s < 8; ++s) {
        if (!(g_dirty & (kDirtySampler0 << s))) continue;
        g_dirty &= ~(kDirtySampler0 << s);
        g_builtSamplers[s] = SamplerDesc(s);
        count = s + 1;
    }
    for (int32_t s = 0; s < count; ++s) samplers[s] = g_builtSamplers[s];
    return count;
}

void StateManager::Flush(bool builtinShaders) {
    if (g_dirty == 0) return;
    GraphicsDevice* device = Graphics_Device();
    // Returning before the mask is cleared keeps every mark for a later flush that has a device.
    if (!device) return;
    if (builtinShaders) {
        if (g_dirty & kDirtyTransform) {
            GRTransformConstants t;
            Graphics_GetMatrix(kMatrixWorld, t.world);
            Graphics_GetMatrix(kMatrixWorldView, t.worldView);
            float projection[16];
            Graphics_GetMatrix(kMatrixProjection, projection);
            // Combines the world-view matrix fetched above with the projection, so that fetch has
            // to come first.
            Matrix_Multiply(t.worldViewProj, t.worldView, projection);
            device->SetTransformConstants(t);
        }
        if (g_dirty & kDirtyVertexMaterial) device->SetVertexMaterialConstants(VertexMaterial());
        if (g_dirty & kDirtyLights) device->SetLightingConstants(Lights());
        if (g_dirty & kDirtyPixelMaterial) device->SetPixelMaterialConstants(PixelMaterial());
    }
    if (g_dirty & kDirtyBlend) device->SetBlendState(BlendDesc());
    if (g_dirty & kDirtyDepthStencil) device->SetDepthStencilState(DepthStencilDesc());
    if (g_dirty & kDirtyRasterizer) device->SetRasterizerState(RasterizerDesc());
    if (g_dirty & kDirtySamplers) {
        GRSamplerDesc samplers[8];
        const int32_t n = UpdateSamplers(samplers);
        if (n > 0) device->SetSamplers(n, samplers);
    }
    // After a user-shader draw the constant bits stay set, because their blocks were skipped
    // above.
    g_dirty = builtinShaders ? 0 : (g_dirty & kDirtyConstants);
}
