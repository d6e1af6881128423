// Describes tilemap elements of the layer built-ins' target room to the instance module's tile
// collisions: the map and its layer offsets, the tile set's grid and frames, and the mask of the
// sprite that covers the tile set's image.
#pragma once

// Fills TilemapCollisionServices (find and the global tile mask); Room_Install calls it.
void TilemapCollision_Install();
