// tileset_get_name and tileset_get_info: a tile set's name, and its sizes, tile grid and animated
// tiles as a new struct. Registered among the tilemap rows of the layer family.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class QZObjectBase;

void F_TilesetGetName(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_TilesetGetInfo(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
