// The texture page table: one page per image of the data file's "TXTR" chunk and one per texture
// made at run time, and the entries that place one image on a page.
#pragma once

#include <cstdint>

struct DeviceTexture;
struct TextureEntry;

struct TexturePage {
    DeviceTexture* texture = nullptr;
    int16_t width = 0, height = 0;       // nominal size
    float texelWidth = 1, texelHeight = 1;
    int16_t deviceWidth = 0, deviceHeight = 0;
    int32_t mipLevels = 0;
    int32_t filePage = -1;
    int32_t groupSlot = 0;
    int32_t group = -1;
    int32_t loadFailed = 0;
    bool valid = false;
    bool borrowed = false;
    bool internal = false;
};

// One image on a page (the 22-byte record of "TPAG").
struct TexturePageEntry {
    int16_t x, y, width, height;
    int16_t xOffset, yOffset;
    int16_t targetWidth, targetHeight;
    int16_t frameWidth, frameHeight;
    int16_t page;
};

int32_t TexturePage_Alloc();
int32_t TexturePage_Count();
TexturePage* Texture_Find(int32_t page);
// Surface format picks the bytes per texel; the data is taken as raw texels only when it is
// exactly that many bytes and does not start as an image file of a kind the decoders read.
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const uint8_t* data, uint32_t size, int32_t format);
int32_t Texture_CreateFromImage(const uint8_t* blob, uint32_t size);
// blob: inside the loaded data file (not copied); null for an image in an external file.
int32_t Texture_CreateFromChunkImage(const uint8_t* blob, uint32_t size, bool noDownscale);
// The "TXTR" reader's service: the page of one file image.
int32_t Texture_CreateFromChunkEntry(const TextureEntry& entry);
int32_t TexturePage_AddDeviceTexture(DeviceTexture* texture, int32_t width, int32_t height);
int32_t Texture_CreateTarget(int32_t width, int32_t height, bool renderTarget, bool extra, int32_t format);
bool Texture_RequestLoad(int32_t page, bool reportTrue, bool force, bool synchronous, bool byGroup);
// Filled by the sprite module: the page of a sprite's first frame (-1 for none), whose texture a
// loading page borrows while the load manager's loading sprite is set.
struct TexturePlaceholderServices {
    int32_t (*spriteFirstPage)(int32_t sprite) = nullptr;
};
extern TexturePlaceholderServices g_TexturePlaceholderServices;
TexturePage* Texture_Resolve(int32_t page, bool reportTrue, bool force, bool synchronous, bool byGroup);
DeviceTexture* Texture_GetDeviceTexture(int32_t page);
void Texture_Unload(int32_t page);
// The status of the page's group again (its textures were made or dropped on the GPU).
void Texture_UpdateGroupStatus(int32_t page);
// Loads the page (even with implicit loading off) and puts its own texture on the GPU.
void Texture_Prefetch(int32_t page);
// The page's queued loads (and its group's) cancelled and its own texture's GPU copy dropped.
void Texture_FlushPage(int32_t page);
// The page owns a texture that is on the GPU.
bool Texture_IsReady(int32_t page);
void Texture_DeleteAll();

// Texture handles as scripts hold them: a page index (0 .. count - 1), or an entry handle given
// out by TPE_Handle. Any other number, forged ones included, names nothing.
constexpr int32_t kEntryHandleBase = 0x40000000;
int32_t TPE_Handle(const TexturePageEntry* entry);
TexturePageEntry* TPE_FromHandle(int32_t handle);
// An entry that goes away (its owner frees it): its handle names nothing from now on.
void TPE_ForgetHandle(const TexturePageEntry* entry);
float Texture_GetUVWidth(int32_t handle);
float Texture_GetUVHeight(int32_t handle);

// The embedded images of "EMBI": named entries (the fallback image and the particle shapes).
struct EmbeddedImage {
    const char* name = nullptr;  // inside the data file; null: none
    TexturePageEntry* entry = nullptr;
};
// Reads the "EMBI" body; offsets count from the start of image. False for a version other than 1
// or anything outside the image (the table is empty then).
bool Texture_LoadEmbeddedImages(const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length);
// The first image whose name contains the text (by substring) or is the text; null for none.
const EmbeddedImage* Texture_FindEmbeddedImage(const char* name, bool bySubstring);
// After every chunk: the image named "...fallbacktexture..." becomes what a page that cannot be
// drawn borrows (when neither it nor a loading placeholder is resident).
void Texture_FindFallback();
const EmbeddedImage* Texture_Fallback();

// The data file's entries, copied out of "TPAG" after "TXTR" gave them their pages, by their
// offset in the file (what sprites, fonts and backgrounds point at). Null: no entry there.
void TexturePage_LoadFileEntries();
TexturePageEntry* TPE_FromFileOffset(uint32_t offset);
