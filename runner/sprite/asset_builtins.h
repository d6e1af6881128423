// The asset built-ins of the sprite module: lookups by name and the tag family.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/script/value/rvalue.h"

class QZObjectBase;

// A string, or the strings of an array (other elements skipped); false after the console line
// "<name>: parameter <n> should be string or array of strings" for anything else.
bool Arg_GetStringList(RValue* args, int32_t n, const char* name, std::vector<std::string>* out);

#define ASSET_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
ASSET_BUILTIN(F_AssetGetIndex);
ASSET_BUILTIN(F_AssetGetType);
ASSET_BUILTIN(F_AssetGetIds);
ASSET_BUILTIN(F_AssetAddTags);
ASSET_BUILTIN(F_AssetRemoveTags);
ASSET_BUILTIN(F_AssetClearTags);
ASSET_BUILTIN(F_AssetGetTags);
ASSET_BUILTIN(F_AssetHasTags);
ASSET_BUILTIN(F_AssetHasAnyTag);
ASSET_BUILTIN(F_TagGetAssetIds);
ASSET_BUILTIN(F_TagGetAssets);
#undef ASSET_BUILTIN

// asset_get_index, asset_get_type and asset_get_ids; the tag rows apart, as they register later.
void Asset_RegisterFunctions();
void Tag_RegisterFunctions();
