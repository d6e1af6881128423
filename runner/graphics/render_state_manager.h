// The drawing state scripts and the runner change between draws: 36 render-state slots and 10
// sampler states for each of 8 texture stages, each with its current value (for the next draw)
// and its applied value (what the device layer last received), and the GPU state stack.
#pragma once

#include <cstdint>

#include "runner/graphics/device.h"

struct DeviceTexture;


namespace RenderStateManager {
constexpr int32_t kRenderStates = 36;
constexpr int32_t kSamplerStates = 10;
constexpr int32_t kStages = 8;
constexpr int32_t kStackEntries = 32;

void Init();
void SetRenderState(int32_t slot, uint32_t value);
uint32_t GetRenderState(int32_t slot);
uint32_t GetAppliedRenderState(int32_t slot);
void SetSamplerState(int32_t stage, int32_t index, uint32_t value);
uint32_t GetSamplerState(int32_t stage, int32_t index);
uint32_t GetAppliedSamplerState(int32_t stage, int32_t index);
void SetTexture(int32_t stage, DeviceTexture* texture);
DeviceTexture* GetTexture(int32_t stage);
void ForgetTexture(DeviceTexture* texture);
// Non-zero when anything differs from what the device layer has.
uint64_t AnyDirty();
// Every state is sent again at the next apply, equal to what the device layer has or not (a view
// changed under the drawing).
void MarkDirty();
void ApplyDirty();
void ApplyAll();
void PushState();
void PopState(bool restoreTextures);
uint32_t PeekPrevState(int32_t slot);
int32_t StackDepth();
void SetAllTexFilter(bool linear);
void SetBlendMode(int32_t mode);
void SetLighting(bool on);
// The default drawing state after device creation or reset (needs a device).
void SetDefaults(bool interpolate);
// Forgets the stack too (tests, relaunch).
void Reset();
}  // namespace RenderStateManager

bool Graphics_GetInterpolation();
// Writes the current values of render states 1..35 as 35 little-endian words into out (140
// bytes); returns 35.
int32_t Graphics_WriteStateBlock(uint8_t* out);
