// Texture groups ("TGIN"): sets of texture pages loaded and unloaded together. A default group
// (type 0) keeps its images in the data file and counts as loaded from the start; a dynamic one
// (type 1) keeps them in files beside the game, loaded through the texture load manager.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct TextureGroup {
    const char* name = "";
    const char* directory = nullptr;  // null or empty: none
    const char* extension = "";
    int32_t type = 0;
    bool loaded = false;   // every page has its own device texture
    bool fetched = false;  // and every one of those is on the GPU
    bool failed = false;   // a page of the group failed to load
    std::vector<int32_t> pages;  // page-table indices once the pages exist
    // Asset indices, inside the data file.
    const uint8_t* sprites = nullptr;
    const uint8_t* fonts = nullptr;
    const uint8_t* tilesets = nullptr;
    int32_t spriteCount = 0, fontCount = 0, tilesetCount = 0;
};

// Reads the "TGIN" body; offsets count from the start of image (size bytes). False for a version
// above 1 or anything lying outside the image (nothing is kept then).
bool TextureGroup_LoadChunk(const uint8_t* image, uint32_t size, const uint8_t* body, uint32_t length);
// File page numbers to page-table indices (map[file page] = page), then each page told its group.
void TextureGroup_RemapPages(const std::vector<int32_t>& map);
void TextureGroup_LinkPages();
int32_t TextureGroup_Count();
TextureGroup* TextureGroup_Get(int32_t index);
TextureGroup* TextureGroup_FindByName(const char* name, int32_t* index);
TextureGroup* TextureGroup_FindByTexture(int32_t page);
void TextureGroup_UpdateStatus(int32_t group);
// -1 bad index, 0 unloaded, 1 loading, 2 loaded, 3 fetched.
int32_t TextureGroup_GetStatus(int32_t group);
// The external file of a page of a dynamic group ("dir/name_slot.ext", "name_slot.ext", or
// "texture_<file page>.qztex" for a page of no group).
void TextureGroup_PageFileName(int32_t page, char* out, size_t size);
// Every page of the group loaded and on the GPU (texture_prefetch of a group), or its queued
// loads cancelled and every owned page's GPU copy dropped (texture_flush of a group).
void TextureGroup_Prefetch(int32_t group);
void TextureGroup_Flush(int32_t group);
// Every page of the group owns a texture that is on the GPU.
bool TextureGroup_IsReady(int32_t group);
// The texture log level (texture_debug_messages; 0 at start): with any level a texture of a group
// logs its upload and its flush; from 2 on every texture of the page table does.
int32_t Texture_DebugLevel();
void Texture_SetDebugLevel(int32_t level);
struct DeviceTexture;
void Texture_LogUnpacked(const DeviceTexture* texture);
void Texture_LogFlushed(const DeviceTexture* texture);

// The debug overlay's drawing, filled by the host: outlined text, the width of a text and the
// line height (null: 8 pixels a character, 14 a line).
struct TextureGroupDebugServices {
    void (*text)(float x, float y, uint32_t outline, uint32_t colour, const char* text) = nullptr;
    float (*textWidth)(const char* text) = nullptr;
    float (*lineHeight)() = nullptr;
};
extern TextureGroupDebugServices g_TextureGroupDebugServices;
// The "Texture Group Info" view: every group but the internal ones with its status.
void TextureGroup_DrawDebugInfo();

// Tests and relaunch: no groups.
void TextureGroup_DeleteAll();
// Registers the "TGIN" reader and links the groups after "TXTR".
void TextureGroup_Install();
