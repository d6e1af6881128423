// The asset built-ins of the sprite module: lookups by name and the tag family.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_AssetGetIndex);
BUILTIN(F_AssetGetType);
BUILTIN(F_AssetGetIds);
BUILTIN(F_AssetAddTags);
BUILTIN(F_AssetRemoveTags);
BUILTIN(F_AssetClearTags);
BUILTIN(F_AssetGetTags);
BUILTIN(F_AssetHasTags);
BUILTIN(F_AssetHasAnyTag);
BUILTIN(F_TagGetAssetIds);
BUILTIN(F_TagGetAssets);

// asset_get_index, asset_get_type and asset_get_ids; the tag rows apart, as they register later.
void Asset_RegisterFunctions();
void Tag_RegisterFunctions();
