// Device textures: the record of every image the runner draws and every surface it draws into.
// It owns the CPU copy of the pixels (or the still-encoded blob, decoded when first needed) and,
// while resident, the back end's objects made from them.
#pragma once

#include <cstdint>

#include "runner/graphics/device.h"

// Texture format codes (the surface formats).
enum : int32_t {
    kTexFormatRGBA8 = 6,
    kTexFormatR16F = 9,
    kTexFormatR32F = 10,
    kTexFormatRGBA4 = 11,
    kTexFormatR8 = 12,
    kTexFormatRG8 = 13,
    kTexFormatRGBA16F = 14,
    kTexFormatRGBA32F = 15,
};

// Record flags.
enum : uint32_t {
    kTexNoDownscale = 0x2,
    kTexMarkedForMips = 0x10,
    kTexResident = 0x80,
    kTexKeepResident = 0x100,
    kTexDepth = 0x200,
};

// Creation flags of GR_Texture_Create.
enum : uint32_t { kCreateRenderTarget = 0x2, kCreateDepth = 0x4, kCreateMipmapped = 0x20, kCreateKeepResident = 0x40 };

constexpr int32_t kTextureDimensionLimit = 16384;

struct DeviceTexture {
    int32_t format = kTexFormatRGBA8;
    int32_t width = 0, height = 0;
    int32_t maxMipLevel = 0;
    int32_t pageIndex = -1;
    uint32_t flags = 0;
    bool renderTarget = false;
    GPUTexture* gpu = nullptr;
    uint32_t generation = 0;
    uint8_t* pixels = nullptr;  // owned
    const uint8_t* blob = nullptr;
    int32_t blobSize = 0;
    bool ownsBlob = false;
    bool failureReported = false;  // its device copy could not be made: said once
};

struct TextureImageInfo {
    int32_t width, height, bits, zero, format;
};

// Bytes per pixel of a format on the CPU side.
int32_t Surface_FormatPixelSize(int32_t format);

// The device's largest texture side (16384 when the device does not say).
int32_t GR_MaxTextureSize();
// Bumped whenever the device changes: objects of an older generation are made again.
uint32_t GR_DeviceGeneration();
void GR_NewDeviceGeneration();

DeviceTexture* GR_Texture_Create(int32_t width, int32_t height, int32_t maxMipLevel, uint32_t creationFlags,
                                 int32_t format);
DeviceTexture* GR_Texture_CreateFromPixels(const uint8_t* pixels, uint32_t size, int32_t width, int32_t height,
                                           TextureImageInfo* info, int32_t format);
// A record that takes an RGBA8 block (malloc'd, as the decoders give it) as its own pixels, with
// no copy; null, the block left to the caller, when it is larger than the device takes.
DeviceTexture* GR_Texture_CreateAdopting(uint8_t* pixels, int32_t width, int32_t height);
// A record that decodes the blob when first needed; null for a blob of no known kind. copyBlob:
// the caller's bytes do not outlive the call, the record keeps its own copy.
DeviceTexture* Texture_DecodeImage(const uint8_t* blob, uint32_t size, TextureImageInfo* info, int32_t requestedFormat,
                                   bool allowDownscale, bool copyBlob = false);
namespace Graphics {
bool CopySurface(DeviceTexture* texture, int32_t width, int32_t height, const uint8_t* pixels, uint32_t size,
                 int32_t format);
}
bool GR_Texture_UpdateRect(DeviceTexture* texture, int32_t x, int32_t y, int32_t width, int32_t height);
void SetupD3DTexture(DeviceTexture* texture, int32_t mipMode, const uint8_t* pixels, int32_t width, int32_t height);
void GR_Texture_Ensure(DeviceTexture* texture, int32_t mipMode, const uint8_t* pixels = nullptr, int32_t width = 0,
                       int32_t height = 0);
void GR_Texture_Prepare(DeviceTexture* texture);
void GR_Texture_ReleaseD3D(DeviceTexture* texture);
void GR_Texture_Flush(DeviceTexture* texture);
// False (nothing freed) when the texture is a render target in use.
bool GR_Texture_Delete(DeviceTexture* texture);
// Drops the GPU copy of every texture; without force those marked keep-resident stay.
void GR_Texture_FlushAll(bool force);
int32_t GR_Texture_Count();

DeviceTexture* WhiteTexture();
void GR_CreateWhiteTexture();
// Frees every record (relaunch, tests).
void GR_Texture_DeleteAllRecords();
