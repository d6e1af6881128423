/*
 * Keeps the current device pointer and the rasterising flag as module-wide state; the pointer is
 * borrowed, never deleted here.
 */
#include "runner/graphics/device.h"

namespace device_cpp {
GraphicsDevice* g_device = nullptr;
bool g_rasterising = true;
}

GraphicsDevice* Graphics_Device() { return device_cpp::g_device; }
void Graphics_SetDevice(GraphicsDevice* device) { device_cpp::g_device = device; }
void Graphics_SetRasterising(bool on) { device_cpp::g_rasterising = on; }
bool Graphics_Rasterising() { return device_cpp::g_rasterising; }
