// What scripts learn of sprites and tile sets (listed in the graphics family's registration
// table): a sprite's description, UV arrays and texture handles. They sit with the rooms: a
// sprite's own frame comes from the calling instance, and tile sets are the rooms' backgrounds.
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_SpriteGetInfo);
BUILTIN(F_SpriteGetUvs);
BUILTIN(F_SpriteGetTexture);
BUILTIN(F_TilesetGetUvs);
BUILTIN(F_TilesetGetTexture);
