// A ds_map's entry as text, for tests that read the maps async events deliver: a string as it is,
// a number as its integer, `absent` when the map or its key is missing.
#pragma once

#include <cstdint>
#include <string>

#include "runner/ds/ds_map.h"
#include "runner/script/value/ref_string.h"

inline std::string DsMapText(int32_t map, const char* key, const char* absent = "<none>") {
    CDS_Map* m = DsMap_Get(map);
    RValue k;
    RValue_InitString(&k, key);
    DsMapNode* n = m ? m->Find(k) : nullptr;
    k.Free();
    if (!n) return absent;
    if (n->value.Kind() == VALUE_STRING) return n->value.str && n->value.str->text ? n->value.str->text : "";
    return std::to_string(int(n->value.real));
}
