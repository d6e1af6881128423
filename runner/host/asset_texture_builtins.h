// The texture queries of sprites and tile sets (listed in the graphics family's registration
// table): their UV arrays and their texture handles.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

#define ASSET_TEXTURE_ROUTINE(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
ASSET_TEXTURE_ROUTINE(F_SpriteGetUvs);
ASSET_TEXTURE_ROUTINE(F_SpriteGetTexture);
ASSET_TEXTURE_ROUTINE(F_TilesetGetUvs);
ASSET_TEXTURE_ROUTINE(F_TilesetGetTexture);
#undef ASSET_TEXTURE_ROUTINE
