// An asset of any kind found by name, as a reference value of its kind and index.
#pragma once

#include <cstdint>

struct RValue;

// Finds an asset of any kind by name (filled by the asset module; null: none).
extern bool (*g_AssetFindByName)(const char* name, int32_t* typeCode, int32_t* index);
// Sets value to -1, then to a reference of the asset's kind and index when the name is found.
bool Asset_FindByNameAnyType(const char* name, RValue* value);
