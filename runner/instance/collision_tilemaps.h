// Tile collisions: whether a point, a rectangle, an ellipse, a segment or an instance's mask
// placed somewhere meets a non-empty tile of a tilemap element. A tile is tested by its whole
// cell, or, when its tile set's mask sprite is precise, by the pixels of its mask with the tile's
// mirror, flip and rotation applied. The room module, which owns layers and tilemaps, describes
// an element through TilemapCollisionServices::find.
#pragma once

#include <cstdint>

class CInstance;

// What the tests read of one tilemap element, its layer, its tile set and the tile set's mask.
struct TilemapCollisionView {
    float x = 0, y = 0;  // the map's origin: the element's position plus its layer's offsets
    float elementX = 0, elementY = 0;  // the element's own position
    int32_t width = 0, height = 0;  // in cells
    const int32_t* cells = nullptr;  // width x height tile words, row by row
    int32_t tileMask = 0x7fffffff;
    float frame = 0;  // the current animation frame
    bool tileSetExists = false;
    int32_t tileWidth = 0, tileHeight = 0, framesPerTile = 1;
    const int32_t* frameTable = nullptr;  // frame tile of tile t in frame f: t * framesPerTile + f
    int32_t frameTableLength = 0;
    bool hasMask = false;  // the tile set's sprite exists and has collision mask data
    bool precise = false;
    int32_t maskWidth = 0, maskHeight = 0;
    const uint8_t* maskBits = nullptr;  // frame 0: rows of (width + 7) / 8 bytes, high bit first
};

struct TilemapCollisionServices {
    // False when the id names no tilemap element with a layer and cell data in the room the
    // layer built-ins act on.
    bool (*find)(int32_t element, TilemapCollisionView* view) = nullptr;
    // The global tile mask (null: 0x7fffffff).
    int32_t (*globalMask)() = nullptr;
};
extern TilemapCollisionServices g_TilemapCollision;

// The mask corners mapped onto a cell's top-left, top-right, bottom-right and bottom-left.
struct TileQuad {
    float x[4];
    float y[4];
};
void Tilemap_GetTileQuad(TileQuad* quad, int32_t row, int32_t column, int32_t tileWidth, int32_t tileHeight,
                         int32_t tileWord);

bool Tilemap_PointPlace(float x, float y, int32_t element);
bool Tilemap_CollisionRect(float x1, float y1, float x2, float y2, int32_t element, bool precise);
bool Tilemap_CollisionEllipse(float x1, float y1, float x2, float y2, int32_t element, bool precise);
bool Tilemap_CollisionLine(float x1, float y1, float x2, float y2, int32_t element, bool precise);
// The instance's mask placed at (x, y); the instance is back where it was afterwards.
bool Tilemap_InstancePlace(CInstance* instance, float x, float y, int32_t element, bool precise);
// The element's own position, for ordering list results; false when it names no tilemap.
bool Tilemap_ElementPosition(int32_t element, float* x, float* y);
