// What scripts learn of sprites and tile sets (listed in the graphics family's registration
// table): a sprite's description, UV arrays and texture handles.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

#define ASSET_TEXTURE_ROUTINE(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
ASSET_TEXTURE_ROUTINE(F_SpriteGetInfo);
ASSET_TEXTURE_ROUTINE(F_SpriteGetUvs);
ASSET_TEXTURE_ROUTINE(F_SpriteGetTexture);
ASSET_TEXTURE_ROUTINE(F_TilesetGetUvs);
ASSET_TEXTURE_ROUTINE(F_TilesetGetTexture);
#undef ASSET_TEXTURE_ROUTINE
