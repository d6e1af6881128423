// Background assets: images on texture pages that legacy backgrounds, legacy tiles and tilemaps
// draw from. For layer-generation data a background is also a tileset: its tile grid and the
// animation frames of every tile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CBackground {
    int32_t width = 0, height = 0;
    bool transparent = false, smooth = false, preload = false;
    int32_t texture = -1;
    uint32_t pageEntry = 0;  // offset of the page entry in the data file, 0 none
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
};

// The "BGND" reader. False, after a message, for a malformed body.
bool Background_Load(const uint8_t* body, uint32_t length);
void Background_FreeAll();
CBackground* Background_FromIndex(int32_t index);
bool Background_IsDefined(int32_t index);
const char* Background_GetName(int32_t index);  // "<undefined>" outside the table
int32_t Background_FindByName(const char* name);
int32_t Background_Count();
void Background_CollectIds(std::vector<int32_t>& out);
// Adds a background at the index (tests and runner-made assets).
CBackground* Background_Add(int32_t index, const char* name);

// The game's frame rate for per-second animation; the host sets it (0 stops such animation).
extern double g_RoomStepFps;
