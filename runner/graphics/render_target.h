// What the device draws into and samples from: a stack of render-target sets (four colour targets
// and a depth target each; level 0 is the frame's), the textures bound to the eight stages, and
// the clear.
#pragma once

#include <cstdint>

struct DeviceTexture;

constexpr int32_t kRenderTargetLevels = 8;

bool GR_SetRenderTarget(int32_t slot, DeviceTexture* texture);
bool GR_PushRenderTargetSet();
bool GR_PopRenderTargetSet();
void GR_ApplyRenderTargets();
int32_t GR_RenderTargetLevel();
DeviceTexture* GR_GetRenderTarget(int32_t slot);
// True when a colour slot of any level holds the texture.
bool GR_RenderTargets_Holds(const DeviceTexture* texture);
// Removes the texture from every colour and depth slot of every level.
void GR_RenderTargets_Forget(const DeviceTexture* texture);
void GR_RenderTargets_Reset();
// While set, draws and clears go nowhere: the surface stack's top is a surface whose texture the
// device could not make.
void GR_SetDrawsDiscarded(bool discarded);
bool GR_DrawsDiscarded();

void GR_SetTexture(int32_t stage, DeviceTexture* texture);
void GR_BindTexture(int32_t stage, DeviceTexture* texture, bool force);
void GR_UnbindAllTextures();
int64_t GR_TextureBindCount();

// flags: 1 colour, 2 depth and stencil. colour: red in the low byte, alpha in the top byte.
void GR_D3D_Clear(uint32_t colour, float depth, int32_t stencil, uint32_t flags);
// draw_clear: flushes and clears colour, depth and stencil.
void Draw_Clear(uint32_t colour);
