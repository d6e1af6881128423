/*
 * Copies the finished frame to the window and swaps one graphics device for another. The composite
 * takes over targets, matrices, render state and current shader for a single quad, then puts them
 * back. The rebuild releases what hangs on the old device before that device is destroyed, then
 * marks the cached state as unsent so that it reaches the new one.
 */
#include "runner/graphics/device_frame.h"

#include "runner/graphics/device.h"
#include "runner/graphics/matrix.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"

void GR_D3D_CompositeFrame() {
    GraphicsDevice* device = Graphics_Device();
    if (!device) return;
    GPUTexture* frame = device->FrameTexture();
    if (!frame) return;
    // Pending vertices belong to the frame, so they are drawn while it is still the target.
    VertexBuilder_Flush();
    GR_PushRenderTargetSet();
    int32_t width = 0, height = 0;
    if (!device->BindBackBuffer(&width, &height)) {
        GR_PopRenderTargetSet();
        return;
    }
    float saved[3][16];
    const int32_t kinds[3] = {kMatrixWorld, kMatrixView, kMatrixProjection};
    const GRMatrix identity = Matrix_Identity();
    for (int i = 0; i < 3; ++i) {
        Graphics_GetMatrix(kinds[i], saved[i]);
        Graphics_SetMatrix(kinds[i], identity.data());
    }
    GR_D3D_SetRenderState(12, 0);
    GR_D3D_SaveRenderState();
    GR_D3D_SetRenderState(24, 15);
    GR_D3D_SetRenderState(5, 0);
    GR_D3D_SetRenderState(8, 0);
    GR_D3D_SetRenderState(1, 0);
    GR_D3D_SetViewport(0, 0, width, height);
    // The frame is the built-in pair's to draw, whatever shader the game left current.
    const ShaderRecord* shader = Shader_Current();
    Shader_SetCurrent(nullptr);
    device->BindTexture(0, frame);
    // With identity matrices these are clip coordinates: u 0, v 1 sits at the lower left (-1, -1),
    // so the frame's top row lands at the top.
    const VertexTextured quad[4] = {
        {0, 1, 0xFFFFFFFF, -1, -1, 0},
        {0, 0, 0xFFFFFFFF, -1, 1, 0},
        {1, 1, 0xFFFFFFFF, 1, -1, 0},
        {1, 0, 0xFFFFFFFF, 1, 1, 0},
    };
    GR_D3D_DrawPrimitive(kPrimTriangleStrip, 4, quad, kFormatTextured);
    // Stage 0 held a texture the records know nothing of: left empty for the next bind.
    device->BindTexture(0, nullptr);
    StateManager::SetBoundTexture(0, nullptr);
    Shader_SetCurrent(shader);
    for (int i = 0; i < 3; ++i) Graphics_SetMatrix(kinds[i], saved[i]);
    GR_D3D_RestoreRenderState();
    // State 12 was changed before the save, so it is set outright here instead of left to the
    // restore.
    GR_D3D_SetRenderState(12, 1);
    GR_D3D_SetViewport(0, 0, Graphics_GetBackBufferWidth(), Graphics_GetBackBufferHeight());
    GR_PopRenderTargetSet();
}

DeviceRebuildHooks g_DeviceRebuildHooks;

void GR_D3D_ReleaseDeviceObjects() {
    // What the batch holds was meant for the old device and is dropped.
    VertexBuilder_Reset();
    GR_RenderTargets_Reset();
    Shader_ReleaseDeviceObjects();
    GR_UnbindAllTextures();
    GR_Texture_FlushAll(true);
    if (g_DeviceRebuildHooks.surfacesReleased) g_DeviceRebuildHooks.surfacesReleased();
}

bool GR_D3D_RecreateDeviceObjects(GraphicsDevice* (*makeDevice)(void* user), void* user) {
    // Must come before makeDevice: that call destroys the old device, through which these objects
    // are released.
    GR_D3D_ReleaseDeviceObjects();
    GraphicsDevice* device = makeDevice ? makeDevice(user) : nullptr;
    // Stored even when null, so that a failed rebuild leaves no pointer to the destroyed device.
    Graphics_SetDevice(device);
    if (!device) return false;
    GR_NewDeviceGeneration();
    for (int32_t stage = 0; stage < 8; ++stage) StateManager::SetBoundTexture(stage, nullptr);
    Shader_RecreateDeviceObjects();
    // The new device knows no state: every object and constant block is sent at the next draw.
    StateManager::DirtyMask() = ~0u;
    RenderStateManager::ApplyAll();
    GR_ApplyRenderTargets();
    const auto viewport = Graphics_GetViewport();
    GR_D3D_SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    return true;
}
