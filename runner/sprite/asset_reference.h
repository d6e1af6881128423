// An asset of any kind found by name, as a reference value of its kind and index.
#pragma once

#include <cstdint>

struct RValue;

// Sets value to -1, then to a reference of the asset's kind and index when Asset_FindByName finds
// the name.
bool Asset_FindByNameAnyType(const char* name, RValue* value);
