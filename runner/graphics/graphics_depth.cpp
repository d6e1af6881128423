/*
 * Keeps one shared drawing depth, starting at 0: GR_SetDepth stores 20000 as 16000, while
 * GR_SetDepthUnclamped keeps it whole.
 */
#include "runner/graphics/graphics_depth.h"

#include <algorithm>

namespace graphics_depth_cpp {
float g_depth = 0.0f;
}

float Depth_Clamp(float depth) { return std::clamp(depth, -kDepthLimit, kDepthLimit); }
void GR_SetDepth(float depth) { graphics_depth_cpp::g_depth = Depth_Clamp(depth); }
float GR_GetDepth() { return graphics_depth_cpp::g_depth; }
void GR_SetDepthUnclamped(float depth) { graphics_depth_cpp::g_depth = depth; }
