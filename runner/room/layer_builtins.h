// The script built-ins of layers and their elements: layers as wholes, backgrounds and sprites,
// tilemaps and tile words, and single legacy tiles. They act on the target room (the running room
// unless layer_set_target_room names another).
#pragma once

#include <cstdint>

class CRoom;
struct CBackground;
struct CLayerTilemapElement;

// Registers the layer, element, tilemap and tile built-ins.
void Layer_RegisterFunctions();
// The room the layer built-ins act on.
CRoom* Layer_GetTargetRoom();

// Drawing on demand (draw_tilemap, draw_tile) goes to the graphics module, which fills this at
// start-up. Null: nothing is drawn.
struct LayerDrawServices {
    void (*drawTilemap)(const CLayerTilemapElement* tilemap, float x, float y, float depth) = nullptr;
    void (*drawTile)(const CBackground* tileset, uint32_t word, int32_t frame, float x, float y, float depth) = nullptr;
};
extern LayerDrawServices g_LayerDrawServices;
