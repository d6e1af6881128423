/*
 * Keeps a record for each texture and makes its device copy when it is first needed. A record's
 * pixels come from a block in memory or from an encoded blob that is decoded at upload; render
 * targets have neither. GR_Texture_Ensure decides whether the device copy is missing, out of date
 * or has the wrong mip levels, and SetupD3DTexture builds it. Flushing drops only the device copy,
 * so it can be rebuilt from the record, while deleting first removes the references held by the
 * vertex builder, render targets and texture stages. All records sit in one shared list.
 */
#include "runner/graphics/texture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "runner/graphics/image_decode.h"
#include "runner/graphics/render_state_manager.h"
#include "runner/graphics/render_target.h"
#include "runner/graphics/state_manager.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/error/console.h"

namespace texture_cpp {

// Each creation path adds its record here and GR_Texture_Delete takes it out. A record must be
// deleted through that routine, or the list keeps a dangling pointer.
std::vector<DeviceTexture*> g_textures;
DeviceTexture* g_white = nullptr;
// Stamped on a record when its device copy is made. Raising it makes each older copy count as
// stale at its next GR_Texture_Ensure, without walking the list.
uint32_t g_generation = 1;
// One warning for all textures together, unlike failureReported, which each record has for itself.
bool g_formatWarned = false;

// Reads a little-endian word byte by byte, so p needs no alignment: bytes 0, 1, 0, 0 give 256.
uint32_t RawWord(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The pixels of a CPU block as RGBA8 for the device; null when the format has no such form here.
uint8_t* ToRGBA8(const uint8_t* pixels, int32_t format, int32_t width, int32_t height, bool* converted) {
    *converted = false;
    // RGBA8 input is handed back as it is, with converted false: the caller must neither write to
    // it nor free it. When converted is true the result is a new block that the caller releases
    // with std::free.
    if (format == kTexFormatRGBA8) return const_cast<uint8_t*>(pixels);
    if (format != kTexFormatRGBA4) return nullptr;
    const size_t count = size_t(width) * size_t(height);
    auto* out = static_cast<uint8_t*>(std::malloc(count * 4));
    if (!out) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        // B4G4R4A4: blue in the lowest nibble, alpha in the highest.
        const uint16_t v = uint16_t(pixels[2 * i] | pixels[2 * i + 1] << 8);
        // Multiplying by 17 spreads 0..15 evenly over 0..255. The word 0xF84C gives red 8 to 136,
        // green 4 to 68, blue 12 to 204 and alpha 15 to 255.
        out[4 * i + 0] = uint8_t(((v >> 8) & 15) * 17);
        out[4 * i + 1] = uint8_t(((v >> 4) & 15) * 17);
        out[4 * i + 2] = uint8_t((v & 15) * 17);
        out[4 * i + 3] = uint8_t((v >> 12) * 17);
    }
    *converted = true;
    return out;
}

// Mip levels are built by averaging RGBA8 bytes on the processor, so other formats are left out,
// and so are render targets, whose content is drawn on the device.
bool IsMipCapable(const DeviceTexture* t) { return t->format == kTexFormatRGBA8 && !t->renderTarget; }

}  // namespace texture_cpp

using namespace texture_cpp;

// Bytes per pixel, used for the size of pixel blocks and for row steps. Formats not listed count
// as one byte.
int32_t Surface_FormatPixelSize(int32_t format) {
    switch (format) {
        case kTexFormatRGBA8: case kTexFormatR32F: return 4;
        case kTexFormatR16F: case kTexFormatRGBA4: case kTexFormatRG8: return 2;
        case kTexFormatRGBA16F: return 8;
        case kTexFormatRGBA32F: return 16;
        default: return 1;
    }
}

int32_t GR_MaxTextureSize() {
    GraphicsDevice* device = Graphics_Device();
    // Before a device exists the fixed limit stands alone.
    return device ? std::min(device->MaxTextureSize(), kTextureDimensionLimit) : kTextureDimensionLimit;
}

uint32_t GR_DeviceGeneration() { return g_generation; }
void GR_NewDeviceGeneration() { ++g_generation; }

// Makes a record and, for an ordinary texture, a zeroed pixel block; the device copy waits for
// SetupD3DTexture. A width or height of zero or less gives an empty record without pixels. The
// record is returned even when the block could not be allocated, so callers that need the pixels
// must test for them.
DeviceTexture* GR_Texture_Create(int32_t width, int32_t height, int32_t maxMipLevel, uint32_t creationFlags,
                                 int32_t format) {
    auto* t = new DeviceTexture;
    t->format = format;
    if (width > 0 && height > 0) {
        // A render target gets no pixel block and keeps the size asked for, while the other branch
        // cuts the size to the device's limit.
        if (creationFlags & kCreateRenderTarget) {
            t->width = width;
            t->height = height;
            t->renderTarget = true;
            if (creationFlags & kCreateDepth) t->flags |= kTexDepth;
        } else {
            const int32_t limit = GR_MaxTextureSize();
            t->width = std::min(width, limit);
            t->height = std::min(height, limit);
            t->maxMipLevel = maxMipLevel;
            t->pixels = static_cast<uint8_t*>(
                std::calloc(size_t(t->width) * size_t(t->height), size_t(Surface_FormatPixelSize(format))));
        }
    }
    if (creationFlags & kCreateMipmapped) t->flags |= kTexMarkedForMips;
    if (creationFlags & kCreateKeepResident) t->flags |= kTexKeepResident;
    g_textures.push_back(t);
    return t;
}

DeviceTexture* GR_Texture_CreateFromPixels(const uint8_t* pixels, uint32_t size, int32_t width, int32_t height,
                                           TextureImageInfo* info, int32_t format) {
    const int32_t limit = GR_MaxTextureSize();
    const int32_t w = std::min(width, limit), h = std::min(height, limit);
    // Reports the size after the cut and the bits per pixel, 16 for RGBA4 for example.
    if (info) *info = {w, h, 8 * Surface_FormatPixelSize(format), 0, format};
    DeviceTexture* t = GR_Texture_Create(w, h, 0, 0, format);
    // A texture whose pixels memory could not hold is none: it would draw nothing as if it were.
    if (w > 0 && h > 0 && !t->pixels) {
        GR_Texture_Delete(t);
        return nullptr;
    }
    // The uncut width goes along because it is the row step of the source. With a limit of 4096, a
    // source 5000 wide has 4096 pixels copied from each row while the reading still advances by
    // 5000.
    Graphics::CopySurface(t, width, height, pixels, size, format);
    return t;
}

// Takes over an RGBA8 block without copying it. The block must come from malloc, since
// GR_Texture_Delete releases it with std::free. When null is returned the block still belongs to
// the caller. A size beyond the limit is refused and not cut, as the rows are already laid out for
// that width.
DeviceTexture* GR_Texture_CreateAdopting(uint8_t* pixels, int32_t width, int32_t height) {
    const int32_t limit = GR_MaxTextureSize();
    if (!pixels || width <= 0 || height <= 0 || width > limit || height > limit) return nullptr;
    // Created with size zero so that no pixel block is allocated only to be replaced by the
    // adopted one.
    DeviceTexture* t = GR_Texture_Create(0, 0, 0, 0, kTexFormatRGBA8);
    t->width = width;
    t->height = height;
    t->pixels = pixels;
    return t;
}

// Finds out the size of an image and keeps its bytes; the pixels are decoded later in
// SetupD3DTexture. With copyBlob the record owns a copy, otherwise blob must stay valid for as
// long as the record does. An unknown kind or a raw block that does not fit gives null, but an
// image whose size cannot be read still gives a record.
DeviceTexture* Texture_DecodeImage(const uint8_t* blob, uint32_t size, TextureImageInfo* info, int32_t,
                                   bool allowDownscale, bool copyBlob) {
    const ImageBlobKind kind = Image_KindOf(blob, size);
    if (kind == kImageUnknown) return nullptr;
    DeviceTexture* t = nullptr;
    if (kind == kImageRaw) {
        // The header's size must fit the bytes that follow it before anything reads them.
        if (size < 16) return nullptr;
        // The raw header is 16 bytes, with width, height and pixel kind in the words at 4, 8 and
        // 12. Kind 1 has two bytes per pixel and others four, so 256 x 256 needs 131072 or 262144
        // bytes after the header.
        const uint32_t w = RawWord(blob + 4), h = RawWord(blob + 8), rawKind = RawWord(blob + 12);
        const uint64_t need = uint64_t(w) * h * (rawKind == 1 ? 2 : 4);
        if (w == 0 || h == 0 || w > uint32_t(kTextureDimensionLimit) * 4 || h > uint32_t(kTextureDimensionLimit) * 4 ||
            need > size - 16) {
            DebugConsole.Output("RAW texture of %u x %u does not fit its %u bytes\n", w, h, size);
            return nullptr;
        }
        t = new DeviceTexture;
        t->width = int32_t(w);
        t->height = int32_t(h);
        t->format = rawKind == 1 ? kTexFormatRGBA4 : kTexFormatRGBA8;
    } else {
        t = new DeviceTexture;
        t->width = t->height = 1;
        if (!allowDownscale) t->flags |= kTexNoDownscale;
        int32_t w = -1, h = -1;
        bool known = false;
        switch (kind) {
            case kImagePNG: known = PNG_DecodeForTexture(blob, size, &w, &h); break;
            case kImageGIF: known = GIF_DecodeForTexture(blob, size, &w, &h); break;
            case kImageJPEG: known = JPEG_DecodeForTexture(blob, size, &w, &h); break;
            default:  // the QOI-based blobs carry their size at bytes 4 and 6
                known = size >= 8;
                if (known) {
                    // Two bytes each, low byte first: 0 and 2 make 512.
                    w = blob[4] | blob[5] << 8;
                    h = blob[6] | blob[7] << 8;
                }
                break;
        }
        if (known && w > 0 && h > 0) {
            t->width = w;
            t->height = h;
            t->format = kTexFormatRGBA8;
        } else if (kind != kImageQOI && kind != kImageQOIBzip2 && Image_LastDecodeRanOutOfMemory()) {
            // An image whose size memory could not read would draw nothing for as long as the game
            // plays on: the game ends for want of memory instead.
            delete t;
            throw std::bad_alloc();
        } else {
            // The record is still kept, as 1 x 1 with format 0, so the caller gets a texture and
            // the decoding is tried again when it is set up.
            DebugConsole.Output("an error occured\n");
            t->format = 0;
        }
    }
    if (copyBlob) {
        auto* copy = static_cast<uint8_t*>(std::malloc(size));
        if (!copy) {
            delete t;
            throw std::bad_alloc();  // nothing would be left to decode it from
        }
        std::memcpy(copy, blob, size);
        t->blob = copy;
        t->ownsBlob = true;
    } else {
        t->blob = blob;
    }
    t->blobSize = int32_t(size);
    g_textures.push_back(t);
    if (info) *info = {t->width, t->height, t->format == kTexFormatRGBA8 ? 32 : 16, 0, t->format};
    return t;
}

// Copies w x h source pixels into the texture's top left corner, cut to its size, and refreshes
// the device copy if there is one. w is also the row step of the source. A null texture or an
// empty size counts as done and returns true.
bool Graphics::CopySurface(DeviceTexture* t, int32_t w, int32_t h, const uint8_t* pixels, uint32_t size, int32_t format) {
    if (!t || t->width == 0 || t->height == 0 || w <= 0 || h <= 0) return true;
    if (format != t->format) {
        DebugConsole.Output("Graphics::CopySurface - source buffer does not match format of destination texture\n");
        return false;
    }
    const size_t px = size_t(Surface_FormatPixelSize(format));
    const int32_t rows = std::min(h, t->height), cols = std::min(w, t->width);
    // Whole source rows are required even if the texture is narrower and uses only part of each
    // one.
    if (uint64_t(size) < uint64_t(rows) * uint64_t(w) * px) {
        DebugConsole.Output("Graphics::CopySurface - source buffer does not have enough data for specified width/height\n");
        return false;
    }
    if (!t->pixels) return false;
    const size_t pitch = size_t(t->width) * px;
    for (int32_t y = 0; y < rows; ++y) {
        uint8_t* out = t->pixels + size_t(y) * pitch;
        std::memcpy(out, pixels + size_t(y) * size_t(w) * px, size_t(cols) * px);
        // One more pixel of the row's edge, for bilinear filtering at the border.
        if (w < t->width) std::memcpy(out + size_t(w) * px, out + size_t(w - 1) * px, px);
    }
    // The same for the row below, and then the corner. A 100 x 50 image in a 128 x 64 texture
    // repeats column 99 at 100, row 49 at 50, and pixel 99, 49 at 100, 50.
    if (h < t->height) {
        std::memcpy(t->pixels + size_t(h) * pitch, t->pixels + size_t(h - 1) * pitch, size_t(cols) * px);
        if (w < t->width)
            std::memcpy(t->pixels + size_t(h) * pitch + size_t(w) * px, t->pixels + size_t(h - 1) * pitch + size_t(w - 1) * px,
                        px);
    }
    // Without a device copy there is nothing to refresh: the first setup uploads the block as it
    // then stands. Otherwise the whole texture is sent, not just the part that was copied.
    if (t->gpu) {
        GraphicsDevice* device = Graphics_Device();
        bool converted;
        uint8_t* rgba = ToRGBA8(t->pixels, t->format, t->width, t->height, &converted);
        if (device && rgba) device->UpdateTexture(t->gpu, 0, 0, 0, t->width, t->height, rgba);
        if (converted) std::free(rgba);
    }
    return true;
}

// Sends a rectangle of the pixel block, already changed by the caller, to the device. True also
// covers the cases with nothing to send: no device copy yet, or a rectangle wholly outside the
// texture.
bool GR_Texture_UpdateRect(DeviceTexture* t, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (!t || !t->pixels) return false;
    if (!t->gpu) return true;
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + width, t->width), y1 = std::min(y + height, t->height);
    if (x1 <= x0 || y1 <= y0) return true;
    bool converted;
    uint8_t* rgba = ToRGBA8(t->pixels, t->format, t->width, t->height, &converted);
    if (!rgba) return false;
    // The rectangle's rows are packed one after another, since in the full image they lie a
    // texture width apart. For a rectangle 10 wide in a texture 256 wide, 40 bytes are taken from
    // every 1024.
    std::vector<uint8_t> rows(size_t(x1 - x0) * size_t(y1 - y0) * 4);
    for (int32_t r = y0; r < y1; ++r)
        std::memcpy(rows.data() + size_t(r - y0) * size_t(x1 - x0) * 4, rgba + (size_t(r) * size_t(t->width) + size_t(x0)) * 4,
                    size_t(x1 - x0) * 4);
    if (converted) std::free(rgba);
    if (GraphicsDevice* device = Graphics_Device())
        device->UpdateTexture(t->gpu, 0, x0, y0, x1 - x0, y1 - y0, rows.data());
    return true;
}

// Builds the device copy from the first source that applies: the record's own pixels when it has
// no blob, else the caller's pixels, else the decoded blob. On failure gpu stays null, so the next
// GR_Texture_Ensure tries again.
void SetupD3DTexture(DeviceTexture* t, int32_t mipMode, const uint8_t* callerPixels, int32_t callerWidth,
                     int32_t callerHeight) {
    GraphicsDevice* device = Graphics_Device();
    if (!device || !t) return;
    const uint8_t* source = nullptr;
    int32_t w = t->width, h = t->height;
    uint8_t* decoded = nullptr;
    bool usesCachedPng = false;
    int32_t format = t->format;
    if (!t->blob) {
        // May be null, as for a render target: the device texture is then created and nothing is
        // uploaded.
        source = t->pixels;
    } else if (callerPixels) {
        source = callerPixels;
        w = callerWidth;
        h = callerHeight;
    } else {
        const uint32_t size = uint32_t(t->blobSize);
        // A page whose image could not be decoded is tried again at its next draw, having said
        // why once.
        const Image_QuietDecodes quiet(t->failureReported);
        bool decoding = true;
        switch (Image_KindOf(t->blob, size)) {
            case kImageRaw:
                // Raw pixels are used where they lie, just past the header; Texture_DecodeImage
                // has checked that the blob holds them all.
                source = t->blob + 16;
                decoding = false;
                break;
            case kImagePNG:
                source = PNG_DecodeRGBA(t->blob, size, &w, &h, !(t->flags & kTexNoDownscale));
                // PNG pixels are given back through PNG_FreeDecoder, while those of the other
                // decoders go through decoded and Image_FreePixels. The two must not be mixed.
                usesCachedPng = source != nullptr;
                break;
            case kImageGIF: source = decoded = ReadGIF(t->blob, size, &w, &h, true); break;
            case kImageJPEG: source = decoded = JPEG_Decode(t->blob, size, &w, &h); break;
            case kImageQOI:
            case kImageQOIBzip2: source = decoded = QOI_Decode(t->blob, size, &w, &h); break;
            default: decoding = false; break;
        }
        if (!source && !t->renderTarget) {
            t->failureReported = true;
            // One memory could not decode would stay missing for as long as the game plays on
            // (each try finding no more room): the game ends for want of memory instead.
            if (decoding && Image_LastDecodeRanOutOfMemory()) throw std::bad_alloc();
            return;  // the decoders said why
        }
        // The decoders deliver RGBA8 whatever the record says; a raw blob keeps the format from
        // its header.
        if (Image_KindOf(t->blob, size) != kImageRaw) format = kTexFormatRGBA8;
    }
    // Every way out from here on has to call this. It must come after the upload, because rgba may
    // point straight into the decoded pixels.
    auto release = [&] {
        if (usesCachedPng) PNG_FreeDecoder();
        Image_FreePixels(decoded);
    };
    if (w > kTextureDimensionLimit || h > kTextureDimensionLimit || w <= 0 || h <= 0) {
        // Logged once, not a modal box: the frame goes on and the stage shows white.
        if (!t->failureReported)
            DebugConsole.Output(
            "Attempting to create a texture of size %d x %d in SetupD3DTexture, this is bigger than the maximum "
            "allowable dimension (%d)\n",
            t->width, t->height, kTextureDimensionLimit);
        t->failureReported = true;
        release();
        return;
    }
    bool converted = false;
    uint8_t* rgba = source ? ToRGBA8(source, format, w, h, &converted) : nullptr;
    // Null despite a source means a format without an RGBA8 form, or no memory for the conversion.
    if (source && !rgba) {
        if (!g_formatWarned) DebugConsole.Output("Texture format %d cannot be drawn on this device\n", format);
        g_formatWarned = true;
        release();
        return;
    }
    int32_t levels = 1;
    // Mode 1 gives mip levels to every texture that can have them, mode 2 only to those marked for
    // them.
    if (IsMipCapable(t) && (mipMode == 1 || (mipMode == 2 && (t->flags & kTexMarkedForMips)))) {
        levels = 1;
        // One level for each halving of the longer side, plus the first: 256 x 128 gives 9. A
        // maxMipLevel of 3 cuts that to 4, the full image and three smaller ones.
        for (int32_t side = std::max(w, h); side > 1; side /= 2) ++levels;
        if (t->maxMipLevel > 0 && levels >= t->maxMipLevel + 1) levels = t->maxMipLevel + 1;
    }
    GPUTexture* gpu = device->CreateTexture(w, h, levels, t->renderTarget, (t->flags & kTexDepth) != 0);
    if (!gpu) {
        if (!t->failureReported) DebugConsole.Output("Texture of %d x %d could not be created on the device\n", w, h);
        t->failureReported = true;
        if (converted) std::free(rgba);
        release();
        return;
    }
    if (rgba) {
        device->UpdateTexture(gpu, 0, 0, 0, w, h, rgba);
        // The mip chain is built here: each level the 2x2 (or 2x1) average of the one above. The
        // first level is read where it lies: a copy of it was a third of a texture page's setup.
        const uint8_t* above = rgba;
        std::vector<uint8_t> previous, next;
        int32_t pw = w, ph = h;
        for (int32_t level = 1; level < levels; ++level) {
            // A side stops at 1 while the other goes on halving: 256 x 4 is followed by 128 x 2,
            // 64 x 1 and 32 x 1.
            const int32_t lw = std::max(1, pw / 2), lh = std::max(1, ph / 2);
            next.assign(size_t(lw) * size_t(lh) * 4, 0);
            for (int32_t y = 0; y < lh; ++y)
                for (int32_t x = 0; x < lw; ++x)
                    for (int c = 0; c < 4; ++c) {
                        auto at = [&](int32_t sx, int32_t sy) { return uint32_t(above[(size_t(sy) * size_t(pw) + size_t(sx)) * 4 + size_t(c)]); };
                        uint32_t v;
                        // With one side down to 1 there is no second row or column to read, so two
                        // pixels are averaged instead of four. An odd side drops its last line: 5
                        // columns make 2, from columns 0 to 3.
                        if (pw > 1 && ph > 1)
                            v = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) >> 2;
                        else if (pw > 1)
                            v = (at(2 * x, 0) + at(2 * x + 1, 0)) >> 1;
                        else
                            v = (at(0, 2 * y) + at(0, 2 * y + 1)) >> 1;
                        next[(size_t(y) * size_t(lw) + size_t(x)) * 4 + size_t(c)] = uint8_t(v);
                    }
            device->UpdateTexture(gpu, level, 0, 0, lw, lh, next.data());
            // The level just made becomes the source of the next one. It has to move out of next,
            // which the following round overwrites.
            previous.swap(next);
            above = previous.data();
            pw = lw;
            ph = lh;
        }
    }
    if (converted) std::free(rgba);
    // Recorded once the texture exists and is filled, so the failure paths above leave the record
    // without a device copy.
    t->gpu = gpu;
    t->generation = g_generation;
    t->flags |= kTexResident;
    release();
    if (Texture_DebugLevel() != 0) Texture_LogUnpacked(t);
    Texture_UpdateGroupStatus(t->pageIndex);
}

// Makes sure the device copy is there, is of the current generation and has the mip levels that
// mipMode asks for: 0 none, 1 wherever possible, 2 for marked textures only. With -1 the existing
// levels are accepted as they are.
void GR_Texture_Ensure(DeviceTexture* t, int32_t mipMode, const uint8_t* pixels, int32_t width, int32_t height) {
    if (!t) return;
    bool remake = !t->gpu || t->generation != g_generation;
    // Reading gpu below relies on remake being false, which means that the device copy exists.
    if (!remake && mipMode != -1) {
        const bool hasMips = t->gpu->levels > 1;
        const bool marked = (t->flags & kTexMarkedForMips) != 0;
        // Asking IsMipCapable keeps a texture that cannot have mip levels from being remade for
        // lacking them.
        if (mipMode == 1) remake = IsMipCapable(t) && !hasMips;
        else if (mipMode == 0) remake = hasMips;
        else if (mipMode == 2) remake = (marked && IsMipCapable(t) && !hasMips) || (!marked && hasMips);
    }
    if (!remake) return;
    // The old copy is released first, since SetupD3DTexture overwrites gpu without looking at it.
    if (t->gpu) GR_Texture_ReleaseD3D(t);
    SetupD3DTexture(t, mipMode, pixels, width, height);
}

// Takes the mip mode from sampler state 9 of stage 0, so a texture is prepared to suit the state
// currently set there.
void GR_Texture_Prepare(DeviceTexture* t) { GR_Texture_Ensure(t, int32_t(RenderStateManager::GetSamplerState(0, 9))); }

// Drops the device copy and keeps the record with its pixels or blob, from which it can be built
// again. What was drawn into a render target has no such source and is lost.
void GR_Texture_ReleaseD3D(DeviceTexture* t) {
    if (!t || !t->gpu) return;
    t->flags &= ~kTexResident;
    if (GraphicsDevice* device = Graphics_Device()) device->ReleaseTexture(t->gpu);
    // Cleared even when there is no device left to release it on, so the record does not point at
    // a texture that is gone.
    t->gpu = nullptr;
    if (Texture_DebugLevel() != 0) Texture_LogFlushed(t);
    Texture_UpdateGroupStatus(t->pageIndex);
}

// The vertex builder and the render targets let go of the texture before its device copy is
// released.
void GR_Texture_Flush(DeviceTexture* t) {
    if (!t) return;
    VertexBuilder_ForgetTexture(t);
    GR_RenderTargets_Forget(t);
    GR_Texture_ReleaseD3D(t);
}

// Frees the record and all it owns; t is invalid after a true. False means that the texture is
// still held as a render target, and then the record stays in the list and must be deleted again
// later. Null counts as deleted.
bool GR_Texture_Delete(DeviceTexture* t) {
    if (!t) return true;
    RenderStateManager::ForgetTexture(t);
    VertexBuilder_ForgetTexture(t);
    if (GR_RenderTargets_Holds(t)) {
        DebugConsole.Output("Cannot free this surface - call surface_reset_target before calling surface_free\n");
        return false;
    }
    GR_RenderTargets_Forget(t);
    // Clears the texture from each of the eight stages, both in the render state manager and on
    // the device side, before the memory goes.
    for (int32_t stage = 0; stage < 8; ++stage)
        if (StateManager::BoundTexture(stage) == t) {
            RenderStateManager::SetTexture(stage, nullptr);
            GR_BindTexture(stage, nullptr, true);
        }
    GR_Texture_ReleaseD3D(t);
    // A blob that was not copied belongs to whoever passed it in and is left alone.
    if (t->ownsBlob) std::free(const_cast<uint8_t*>(t->blob));
    std::free(t->pixels);
    g_textures.erase(std::remove(g_textures.begin(), g_textures.end(), t), g_textures.end());
    if (t == g_white) g_white = nullptr;
    delete t;
    return true;
}

// Drops the device copies and keeps the records. Textures marked to stay resident are spared
// unless force is set.
void GR_Texture_FlushAll(bool force) {
    for (DeviceTexture* t : g_textures)
        if (force || !(t->flags & kTexKeepResident)) GR_Texture_Flush(t);
}

// Counts records, including those without pixels or a device copy.
int32_t GR_Texture_Count() { return int32_t(g_textures.size()); }

// Null until GR_CreateWhiteTexture has run, and again after the texture is deleted.
DeviceTexture* WhiteTexture() { return g_white; }

void GR_CreateWhiteTexture() {
    if (g_white) GR_Texture_Delete(g_white);
    g_white = GR_Texture_Create(16, 16, 1, 0, kTexFormatRGBA8);
    // 16 x 16 pixels of four bytes make 1024, all at full colour and full alpha.
    const std::vector<uint8_t> white(1024, 0xff);
    Graphics::CopySurface(g_white, 16, 16, white.data(), 1024, kTexFormatRGBA8);
}

void GR_Texture_DeleteAllRecords() {
    while (!g_textures.empty()) {
        DeviceTexture* t = g_textures.back();
        // GR_Texture_Delete refuses a texture still held as a render target and leaves it in the
        // list. The loop would then meet the same record for ever, so the targets are told to
        // forget it first.
        GR_RenderTargets_Forget(t);
        GR_Texture_Delete(t);
    }
    g_white = nullptr;
}
