// Reading rectangles of device textures and render targets back into memory, writing rectangles
// of pixels into textures, copying a texture rectangle into the current target, and whether a
// surface format can be drawn into. Blocks are tightly packed rows of the texture format's
// pixels, from the memory manager; the caller frees them (MemoryManager::Free).
#pragma once

#include <cstdint>

struct DeviceTexture;
struct RValue;

// The clipped extent of a rectangle of size w at x on an axis of the given length: x < 0 and
// x + w beyond the length clip together. Computed in 64 bits: no sum overflows.
int32_t Pixels_ClippedExtent(int32_t x, int32_t w, int32_t length);

// A w x h block (always the requested size; what lies outside the texture stays 0), or null when
// nothing of the rectangle is inside or the texture cannot be read.
uint8_t* GR_Texture_ReadPixels(DeviceTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h);
// The same of the current render target (the frame when none is set); format gets its format.
uint8_t* Graphics_ReadTargetPixels(int32_t x, int32_t y, int32_t w, int32_t h, int32_t* format);
// The pixel of the current render target at (x, y) as a script value; false (value the number 0)
// when nothing is read.
bool Graphics_GetPixel(int32_t x, int32_t y, RValue* out);
// Writes the w x h block at (x, y), clipped to the texture.
void GR_Texture_WritePixels(const uint8_t* pixels, DeviceTexture* texture, int32_t x, int32_t y, int32_t w, int32_t h);
// Draws the rectangle (left, top, w, h) of source 1:1 at (x, y) of the current target.
void GR_Texture_CopyRect(DeviceTexture* source, float x, float y, float left, float top, float w, float h);
// True for the surface formats this device can render into and blend.
bool GR_D3D_CheckRenderTargetFormat(int32_t format);
