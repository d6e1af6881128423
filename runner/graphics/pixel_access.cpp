#include "runner/graphics/pixel_access.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "runner/graphics/device.h"
#include "runner/graphics/graphics_builtin_support.h"
#include "runner/graphics/matrix_store.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/textured_quad.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/graphics/view_2d.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/rvalue.h"

namespace pixel_access_cpp {

uint8_t* NewBlock(int32_t w, int32_t h, int32_t bpp) {
    return static_cast<uint8_t*>(
        MemoryManager::Alloc(size_t(w) * size_t(h) * size_t(bpp), "Graphics/PixelAccess", __LINE__, true));
}

// The current colour target and its size; the frame's when none is set.
DeviceTexture* CurrentTarget(int32_t* width, int32_t* height) {
    DeviceTexture* target = GR_GetRenderTarget(0);
    if (target) {
        *width = target->width;
        *height = target->height;
    } else {
        Graphics_GetScreenSize(width, height);
    }
    return target;
}

// Reads the clipped part of (x, y, w, h) of the bound target into block (w x h, 4 bytes a pixel).
bool ReadBound(uint8_t* block, int32_t x, int32_t y, int32_t w, int32_t cw, int32_t ch) {
    GraphicsDevice* device = Graphics_Device();
    if (!device) return false;
    std::vector<uint8_t> rows(size_t(cw) * size_t(ch) * 4);
    if (!device->ReadPixels(std::max(x, 0), std::max(y, 0), cw, ch, rows.data())) return false;
    const int32_t dx = x < 0 ? -x : 0, dy = y < 0 ? -y : 0;
    for (int32_t r = 0; r < ch; ++r)
        std::memcpy(block + (size_t(r + dy) * size_t(w) + size_t(dx)) * 4, rows.data() + size_t(r) * size_t(cw) * 4,
                    size_t(cw) * 4);
    return true;
}

}  // namespace pixel_access_cpp

using namespace pixel_access_cpp;

int32_t Pixels_ClippedExtent(int32_t x, int32_t w, int32_t length) {
    int64_t extent = w;
    if (x < 0) extent += x;
    if (int64_t(x) + int64_t(w) > length) extent = std::min(extent, int64_t(length) - std::max<int64_t>(x, 0));
    return int32_t(std::clamp<int64_t>(extent, INT32_MIN, INT32_MAX));
}

uint8_t* GR_Texture_ReadPixels(DeviceTexture* t, int32_t x, int32_t y, int32_t w, int32_t h) {
    VertexBuilder_Flush();
    if (!t || w <= 0 || h <= 0) return nullptr;
    const int32_t cw = Pixels_ClippedExtent(x, w, t->width), ch = Pixels_ClippedExtent(y, h, t->height);
    if (cw <= 0 || ch <= 0) return nullptr;
    const int32_t bpp = Surface_FormatPixelSize(t->format);
    const int32_t dx = x < 0 ? -x : 0, dy = y < 0 ? -y : 0, sx = std::max(x, 0), sy = std::max(y, 0);
    if (t->renderTarget) {
        // What was drawn lives on the GPU only: read it through the target (8-bit targets).
        if (t->format != kTexFormatRGBA8 || !t->gpu) return nullptr;
        uint8_t* block = NewBlock(w, h, 4);
        bool ok = true;
        if (GR_GetRenderTarget(0) == t) {
            ok = ReadBound(block, x, y, w, cw, ch);
        } else if (GR_PushRenderTargetSet()) {
            ok = GR_SetRenderTarget(0, t) && ReadBound(block, x, y, w, cw, ch);
            GR_PopRenderTargetSet();
        } else {
            ok = false;
        }
        if (!ok) {
            MemoryManager::Free(block);
            return nullptr;
        }
        return block;
    }
    GR_Texture_Ensure(t, -1);
    if (!t->pixels) return nullptr;
    uint8_t* block = NewBlock(w, h, bpp);
    for (int32_t r = 0; r < ch; ++r)
        std::memcpy(block + (size_t(r + dy) * size_t(w) + size_t(dx)) * size_t(bpp),
                    t->pixels + (size_t(r + sy) * size_t(t->width) + size_t(sx)) * size_t(bpp), size_t(cw) * size_t(bpp));
    return block;
}

uint8_t* Graphics_ReadTargetPixels(int32_t x, int32_t y, int32_t w, int32_t h, int32_t* format) {
    VertexBuilder_Flush();
    int32_t width = 0, height = 0;
    DeviceTexture* target = CurrentTarget(&width, &height);
    if (format) *format = target ? target->format : kTexFormatRGBA8;
    if (target) return GR_Texture_ReadPixels(target, x, y, w, h);
    if (w <= 0 || h <= 0) return nullptr;
    const int32_t cw = Pixels_ClippedExtent(x, w, width), ch = Pixels_ClippedExtent(y, h, height);
    if (cw <= 0 || ch <= 0) return nullptr;
    uint8_t* block = NewBlock(w, h, 4);
    if (!ReadBound(block, x, y, w, cw, ch)) {
        MemoryManager::Free(block);
        return nullptr;
    }
    return block;
}

bool Graphics_GetPixel(int32_t x, int32_t y, RValue* out) {
    out->InitReal(0);
    int32_t format = kTexFormatRGBA8;
    uint8_t* block = Graphics_ReadTargetPixels(x, y, 1, 1, &format);
    if (!block) return false;
    const bool ok = Graphics_PixelToValue(out, block, format) == 1;
    MemoryManager::Free(block);
    return ok;
}

void GR_Texture_WritePixels(const uint8_t* pixels, DeviceTexture* t, int32_t x, int32_t y, int32_t w, int32_t h) {
    VertexBuilder_Flush();
    if (!t || !pixels || w <= 0 || h <= 0) return;
    const int32_t cw = Pixels_ClippedExtent(x, w, t->width), ch = Pixels_ClippedExtent(y, h, t->height);
    if (cw <= 0 || ch <= 0) return;
    const int32_t bpp = Surface_FormatPixelSize(t->format);
    const int32_t dx = x < 0 ? -x : 0, dy = y < 0 ? -y : 0, tx = std::max(x, 0), ty = std::max(y, 0);
    if (!t->renderTarget) GR_Texture_Ensure(t, -1);
    if (t->pixels) {
        // The CPU copy first; the GPU copy is refreshed from it.
        for (int32_t r = 0; r < ch; ++r)
            std::memcpy(t->pixels + (size_t(r + ty) * size_t(t->width) + size_t(tx)) * size_t(bpp),
                        pixels + (size_t(r + dy) * size_t(w) + size_t(dx)) * size_t(bpp), size_t(cw) * size_t(bpp));
        GR_Texture_UpdateRect(t, tx, ty, cw, ch);
        return;
    }
    GraphicsDevice* device = Graphics_Device();
    if (!device || !t->gpu || t->format != kTexFormatRGBA8) return;
    if (cw == w && ch == h) {
        device->UpdateTexture(t->gpu, 0, x, y, w, h, pixels);
        return;
    }
    for (int32_t r = 0; r < ch; ++r)
        device->UpdateTexture(t->gpu, 0, tx, ty + r, cw, 1, pixels + (size_t(r + dy) * size_t(w) + size_t(dx)) * 4);
}

void GR_Texture_CopyRect(DeviceTexture* source, float x, float y, float left, float top, float w, float h) {
    if (!source || source->width <= 0 || source->height <= 0) return;
    VertexBuilder_Flush();
    float saved[3][16];
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, saved[i]);
    const GRView2D view = Graphics_GetView2D();
    int32_t width = 0, height = 0;
    CurrentTarget(&width, &height);
    Graphics_SetView2D(0, 0, float(width), float(height), 0);
    const float sw = float(source->width), sh = float(source->height);
    GR_DrawTexturedQuad(source, x, y, x + w, y, x + w, y + h, x, y + h, left / sw, top / sh, (left + w) / sw,
                        (top + h) / sh, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    VertexBuilder_Flush();
    Graphics_SetMatrices(saved[kMatrixWorld], saved[kMatrixView], saved[kMatrixProjection]);
    // The cull rectangle goes back with the matrices it was derived from.
    Graphics_UpdateCullRect(view.x, view.y, view.width, view.height, view.angle);
    const std::array<int32_t, 4> port = Graphics_GetViewport();
    Graphics_SetViewport(port[0], port[1], port[2], port[3]);
}

bool GR_D3D_CheckRenderTargetFormat(int32_t format) {
    // OpenGL 3.3 renders into and blends every one of these; the 4-bit format is not offered.
    switch (format) {
        case kTexFormatRGBA8:
        case kTexFormatR16F:
        case kTexFormatR32F:
        case kTexFormatR8:
        case kTexFormatRG8:
        case kTexFormatRGBA16F:
        case kTexFormatRGBA32F: return true;
        default: return false;
    }
}
