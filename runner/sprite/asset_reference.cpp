/*
 * Turns a name into a reference value through Asset_FindByName, leaving -1 in the caller's value
 * and returning false when no asset has the name.
 */
#include "runner/sprite/asset_reference.h"

#include "runner/datafile/data_file_header.h"
#include "runner/script/value/rvalue.h"
#include "runner/sprite/asset_lookup.h"

bool Asset_FindByNameAnyType(const char* name, RValue* value) {
    value->Free();
    value->InitReal(-1);
    int32_t kind = 0;
    const int32_t index = Asset_FindByName(name, &kind, DataFile_Header().version2);
    if (index < 0) return false;
    value->InitRef(uint32_t(REFTYPE_OBJECT + kind), uint32_t(index));
    return true;
}
