// The current drawing depth: the z every quad is drawn at.
#pragma once

constexpr float kDepthLimit = 16000.0f;

// The depth clamped to -16000 .. 16000.
float Depth_Clamp(float depth);
// Stores the clamped depth as the current drawing depth.
void GR_SetDepth(float depth);
float GR_GetDepth();
// Stores the depth as it is (gpu_set_depth: a script may place drawing outside the range).
void GR_SetDepthUnclamped(float depth);
