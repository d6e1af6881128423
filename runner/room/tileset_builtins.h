// tileset_get_name and tileset_get_info: a tile set's name, and its sizes, tile grid and animated
// tiles as a new struct. Registered among the tilemap rows of the layer family.
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_TilesetGetName);
BUILTIN(F_TilesetGetInfo);
