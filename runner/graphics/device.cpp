#include "runner/graphics/device.h"

namespace device_cpp {
GraphicsDevice* g_device = nullptr;
}

GraphicsDevice* Graphics_Device() { return device_cpp::g_device; }
void Graphics_SetDevice(GraphicsDevice* device) { device_cpp::g_device = device; }
