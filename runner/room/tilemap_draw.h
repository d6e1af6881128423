// Drawing tilemaps and single tiles from a tileset's image. A tileset whose image is a whole
// page or an untrimmed page entry goes straight into the vertex batch, six vertices a tile and
// only the cells the cull rectangle shows; a trimmed entry draws tile by tile through the
// textured-quad routines.
#pragma once

#include <cstdint>

struct CBackground;
struct CLayer;
struct CLayerTilemapElement;

// left, top, right, bottom in room coordinates.
struct RoomCullRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// Draws a tilemap element. With a layer the element sits at its position plus the layer's
// offset at the current drawing depth; without one (draw_tilemap) at (x, y) and depth.
void Tilemap_Draw(const RoomCullRect& cull, const CLayer* layer, const CLayerTilemapElement& map, float x, float y,
                  float depth);
// Draws one tile word of a tileset at (x, y) in the current draw colour.
void Tile_DrawOne(const RoomCullRect& cull, const CBackground* tileset, uint32_t word, int32_t frame, float x, float y,
                  float depth);

// The texture handle of a tileset: its own, else the handle of its page entry; -1 none.
int32_t Background_GetTextureHandle(const CBackground& background);

// draw_tilemap and draw_tile: the same, culled by the graphics cull rectangle.
void Tilemap_DrawAt(const CLayerTilemapElement& map, float x, float y, float depth);
void Tile_DrawAt(const CBackground* tileset, uint32_t word, int32_t frame, float x, float y, float depth);
