// Background assets: images on texture pages that legacy backgrounds, legacy tiles and tilemaps
// draw from. For layer-generation data a background is also a tileset: its tile grid and the
// animation frames of every tile.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CBitmap32;
struct TexturePageEntry;

// A chunk asset draws from its page entry in the data file. A bitmap-backed background (made by
// the runner, not read from the file) owns its pixels, a texture page made from them and a page
// entry covering that page whole.
struct CBackground {
    CBackground();
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    int32_t width = 0, height = 0;  // the page entry's full size, or the bitmap's
    bool transparent = false, smooth = false, preload = false;
    int32_t texture = -1;  // the texture page made from the bitmap, -1 none
    std::unique_ptr<CBitmap32> bitmap;  // null for chunk assets
    uint32_t pageEntry = 0;  // offset of the page entry in the data file, 0 none
    std::unique_ptr<TexturePageEntry> ownEntry;  // a bitmap-backed background's, covering its texture
    int32_t tileWidth = 0, tileHeight = 0;
    int32_t tileHSeparator = 0, tileVSeparator = 0;
    int32_t tileColumns = 0;
    int32_t frameCount = 0;  // frames per tile
    int32_t tileCount = 0;
    int32_t collisionSprite = -1;  // the sprite whose mask covers the image for tile collisions, -1 none
    uint64_t frameLength = 0;  // microseconds
    std::vector<int32_t> tileFrames;  // tileCount x frameCount tile ids

    bool IsTileset() const {
        return tileWidth > 0 && tileHeight > 0 && tileColumns > 0 && frameCount > 0 && tileCount > 0 &&
               tileFrames.size() == size_t(tileCount) * size_t(frameCount);
    }
    // The tile shown for tile index t at animation frame f, 0 (nothing) for an index outside the
    // tileset or a background that is no tileset.
    int32_t TileAt(uint32_t tile, double frame) const;
    // Source rectangle of tile k on the image; false for a background that is no tileset.
    bool TileRect(int32_t k, int32_t* left, int32_t* top) const;

    // The page entry it draws from: the data file's, else its own; null for none.
    TexturePageEntry* PageEntry() const;
    // The texture handle: the page entry's handle, else the texture page (-1 for none).
    int32_t GetTexture() const;
    // Takes the pixels of a bitmap-backed background; its size becomes the bitmap's.
    void SetBitmap(std::unique_ptr<CBitmap32> pixels);
    // Unloads the old texture and makes one from the bitmap (RGBA8), fetched when preload is set;
    // -1 without a bitmap.
    void CreateTexture();
    // A data-file entry is kept; else a bitmap-backed background with a texture gets an owned
    // entry over the whole texture, and any other none.
    void MakeOwnPageEntry();
    void UnloadTexture();
    // Deletes the bitmap, frees an owned entry, unloads an own texture and resets the size, the
    // flags and the tileset.
    void Clear();

private:
    void FreeOwnEntry();
};

// The "BGND" reader. False, after a message, for a malformed body.
bool Background_Load(const uint8_t* body, uint32_t length);
void Background_FreeAll();
// Runner release: every background goes with its texture and entry, before the graphics do.
void Background_ReleaseAll();
CBackground* Background_FromIndex(int32_t index);
bool Background_IsDefined(int32_t index);
const char* Background_GetName(int32_t index);  // "<undefined>" outside the table
int32_t Background_FindByName(const char* name);
int32_t Background_Count();
void Background_CollectIds(std::vector<int32_t>& out);
// Adds a background at the index (tests and runner-made assets).
CBackground* Background_Add(int32_t index, const char* name);
// At game start, once the graphics device exists: every background's texture and own entry.
void Background_InitTextures();

// The game's frame rate for per-second animation; the host sets it (0 stops such animation).
extern double g_RoomStepFps;
