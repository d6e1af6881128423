/*
 * Keeps a stack of render target sets and decides which GPU texture the device draws into and
 * which ones its stages read. Target changes edit the top set, then GR_ApplyRenderTargets passes
 * it to the device and takes its textures off the texture stages. Binds go through GR_BindTexture,
 * which compares with what StateManager holds as bound. Pending vertices are flushed before the
 * targets change, since they belong to the old ones. Clears work on the same top set.
 */
#include "runner/graphics/render_target.h"

#include <cstddef>
#include <vector>

#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/error/console.h"

namespace render_target_cpp {

struct RenderTargetSet {
    DeviceTexture* colour[4] = {};
    // Either null or the same texture as colour[0], so a search of the colour slots finds it too.
    DeviceTexture* depth = nullptr;
};

RenderTargetSet g_sets[kRenderTargetLevels];
int32_t g_top = 0;
int64_t g_binds = 0;

}  // namespace render_target_cpp

using namespace render_target_cpp;

bool GR_SetRenderTarget(int32_t slot, DeviceTexture* texture) {
    VertexBuilder_Flush();
    if (slot < 0 || slot > 3) return false;
    g_sets[g_top].colour[slot] = texture;
    // Only slot 0 decides the depth texture; slots 1 to 3 leave it as it was.
    if (slot == 0) g_sets[g_top].depth = texture && (texture->flags & kTexDepth) ? texture : nullptr;
    GR_ApplyRenderTargets();
    return true;
}

bool GR_PushRenderTargetSet() {
    if (g_top >= kRenderTargetLevels - 1) return false;
    // The new level starts as a copy, so the device's target is still right and needs no call.
    g_sets[g_top + 1] = g_sets[g_top];
    ++g_top;
    return true;
}

bool GR_PopRenderTargetSet() {
    VertexBuilder_Flush();
    if (g_top > 0) --g_top;
    GR_ApplyRenderTargets();
    return true;
}

void GR_ApplyRenderTargets() {
    GraphicsDevice* device = Graphics_Device();
    if (!device) return;
    // The device takes one colour target; the first slot that holds one is drawn into.
    GPUTexture* target = nullptr;
    // Runs over all four slots even after the target is found, since the other textures must leave
    // the texture stages too. If no slot has a GPU texture, the device is given null.
    for (DeviceTexture* t : g_sets[g_top].colour) {
        if (!t) continue;
        GR_Texture_Ensure(t, -1);
        for (int32_t stage = 0; stage < 8; ++stage)
            if (StateManager::BoundTexture(stage) == t) GR_BindTexture(stage, nullptr, true);
        if (!target && t->gpu) target = t->gpu;
    }
    device->SetRenderTarget(target);
}

int32_t GR_RenderTargetLevel() { return g_top; }

DeviceTexture* GR_GetRenderTarget(int32_t slot) { return slot >= 0 && slot < 4 ? g_sets[g_top].colour[slot] : nullptr; }

bool GR_RenderTargets_Holds(const DeviceTexture* texture) {
    // Levels above g_top are leftovers and are not searched. A null texture would match any empty
    // slot, so pass a real one.
    for (int32_t level = 0; level <= g_top; ++level)
        for (DeviceTexture* t : g_sets[level].colour)
            if (t == texture) return true;
    return false;
}

void GR_RenderTargets_Forget(const DeviceTexture* texture) {
    for (auto& set : g_sets) {
        for (auto& t : set.colour)
            if (t == texture) t = nullptr;
        if (set.depth == texture) set.depth = nullptr;
    }
}

void GR_RenderTargets_Reset() {
    for (auto& set : g_sets) set = RenderTargetSet{};
    g_top = 0;
    g_binds = 0;
}

void GR_SetTexture(int32_t stage, DeviceTexture* texture) {
    // Recorded even when the bind below is refused, so RenderStateManager::GetTexture tells what
    // was asked for, not what the device holds.
    RenderStateManager::SetTexture(stage, texture);
    GR_BindTexture(stage, texture, false);
}

void GR_BindTexture(int32_t stage, DeviceTexture* texture, bool force) {
    if (stage < 0 || stage > 7) return;
    if (!force) {
        if (StateManager::BoundTexture(stage) == texture) return;
        if (g_top > 0 && texture) {
            const RenderTargetSet& set = g_sets[g_top];
            // Tested before the colour slots: a depth texture also sits in colour[0], so in the
            // other order this message would never be reached.
            if (set.depth == texture) {
                DebugConsole.Output("Trying to set texture that is also bound as depth buffer - bailing...\n");
                return;
            }
            for (DeviceTexture* t : set.colour)
                if (t == texture) {
                    DebugConsole.Output("Trying to set texture that is also bound as surface - bailing...\n");
                    return;
                }
        }
    }
    GraphicsDevice* device = Graphics_Device();
    if (!device) return;
    StateManager::SetBoundTexture(stage, texture);
    GPUTexture* gpu = nullptr;
    if (texture) {
        GR_Texture_Ensure(texture, int32_t(RenderStateManager::GetAppliedSamplerState(stage, 9)));
        gpu = texture->gpu;
        // With no GPU texture the stage counts as unbound, so the next bind of the same texture
        // tries again instead of stopping at the equality test above.
        if (!gpu) StateManager::SetBoundTexture(stage, nullptr);
    }
    // White stands in for a missing texture; the bind still counts in g_binds.
    if (!gpu && WhiteTexture()) {
        GR_Texture_Ensure(WhiteTexture(), -1);
        gpu = WhiteTexture()->gpu;
    }
    device->BindTexture(stage, gpu);
    ++g_binds;
}

void GR_UnbindAllTextures() {
    if (!Graphics_Device()) return;
    for (int32_t stage = 0; stage < 8; ++stage) {
        StateManager::SetBoundTexture(stage, nullptr);
        GR_BindTexture(stage, nullptr, true);
    }
}

int64_t GR_TextureBindCount() { return g_binds; }

namespace {
bool g_drawsDiscarded = false;
}  // namespace

void GR_SetDrawsDiscarded(bool discarded) { g_drawsDiscarded = discarded; }
bool GR_DrawsDiscarded() { return g_drawsDiscarded; }

void GR_D3D_Clear(uint32_t colour, float depth, int32_t stencil, uint32_t flags) {
    GraphicsDevice* device = Graphics_Device();
    if (!device || flags == 0 || g_drawsDiscarded) return;
    std::vector<DeviceTexture*> targets;
    int32_t width = Graphics_GetBackBufferWidth(), height = Graphics_GetBackBufferHeight();
    for (DeviceTexture* t : g_sets[g_top].colour) {
        if (!t) continue;
        GR_Texture_Ensure(t, -1);
        if (!t->gpu) continue;
        if (targets.empty()) {
            width = t->width;
            height = t->height;
        }
        targets.push_back(t);
    }
    const auto viewport = Graphics_GetViewport();
    if (viewport[0] == 0 && viewport[1] == 0 && viewport[2] == width && viewport[3] == height) {
        uint32_t deviceFlags = 0;
        if (flags & 1) deviceFlags |= kClearColour;
        if (flags & 2) deviceFlags |= kClearDepth | kClearStencil;
        device->Clear(deviceFlags, colour, 1.0f, 0);
        return;
    }
    // The viewport covers part of the target: a quad clipped by it clears that part alone.
    float saved[3][16];
    Graphics_GetMatrix(kMatrixWorld, saved[0]);
    Graphics_GetMatrix(kMatrixView, saved[1]);
    Graphics_GetMatrix(kMatrixProjection, saved[2]);
    // With identity matrices, corners at -1 and 1 span exactly the viewport, whatever transforms
    // the caller had set.
    const GRMatrix id = Matrix_Identity();
    Graphics_SetMatrix(kMatrixWorld, id.data());
    Graphics_SetMatrix(kMatrixView, id.data());
    Graphics_SetMatrix(kMatrixProjection, id.data());
    GR_D3D_SaveRenderState();
    GR_D3D_SetRenderState(8, 0);
    GR_D3D_SetRenderState(5, 0);
    GR_D3D_SetRenderState(12, 0);
    GR_D3D_SetRenderState(24, (flags & 1) ? 15 : 0);
    if (flags & 2) {
        GR_D3D_SetRenderState(1, 1);
        GR_D3D_SetRenderState(9, 8);
        GR_D3D_SetRenderState(4, 1);
    } else {
        GR_D3D_SetRenderState(1, 0);
    }
    // The device takes one colour target, so several are cleared in turn, each put into slot 0 of
    // a pushed copy: with A and B, pass 0 draws into A and pass 1 into B. The pop brings the
    // caller's set back.
    const bool several = targets.size() > 1;
    if (several) GR_PushRenderTargetSet();
    const size_t passes = several ? targets.size() : 1;
    for (size_t i = 0; i < passes; ++i) {
        if (several) GR_SetRenderTarget(0, targets[i]);
        auto* v = static_cast<VertexColour*>(VertexBuilder_AllocVerts(kPrimTriangleStrip, nullptr, kFormatColour, 4));
        const float xy[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (int k = 0; k < 4; ++k) v[k] = {xy[k][0], xy[k][1], depth, colour};
        // The quad must be drawn while this pass's target, matrices and states are in force,
        // because the next pass or the restore below replaces them.
        VertexBuilder_Flush();
    }
    if (several) GR_PopRenderTargetSet();
    Graphics_SetMatrix(kMatrixWorld, saved[0]);
    Graphics_SetMatrix(kMatrixView, saved[1]);
    Graphics_SetMatrix(kMatrixProjection, saved[2]);
    GR_D3D_RestoreRenderState();
    (void)stencil;
}

void Draw_Clear(uint32_t colour) {
    // Earlier draws must reach the target before the clear, or they would land on top of it;
    // GR_D3D_Clear does not flush them first.
    VertexBuilder_Flush();
    // The top byte is forced full, so 0x00123456 becomes 0xFF123456. Flags 3 is 1 for colour plus
    // 2 for depth and stencil.
    GR_D3D_Clear(colour | 0xFF000000u, 1.0f, 0, 3);
}
