#include "runner/sprite/asset_reference.h"

#include "runner/script/value/rvalue.h"

bool (*g_AssetFindByName)(const char* name, int32_t* typeCode, int32_t* index) = nullptr;

bool Asset_FindByNameAnyType(const char* name, RValue* value) {
    value->Free();
    value->InitReal(-1);
    int32_t type = 0, index = 0;
    if (!name || !g_AssetFindByName || !g_AssetFindByName(name, &type, &index)) return false;
    value->InitRef(uint32_t(type), uint32_t(index));
    return true;
}
