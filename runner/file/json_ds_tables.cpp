// The JSON converters over the runner's own ds_map and ds_list tables.
#include "runner/ds/ds_core.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/file/json_convert.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/value/ref_string.h"

// Bridges the JSON converters to the ds_map and ds_list tables through plain function pointers.
// JsonDs_InstallTables fills g_JsonDs, and conversions then reach maps and lists by index, looked
// up under the shared table lock. A map built from JSON takes another path: made and filled
// through a bare pointer, it gets an index only at the end. The marks must equal the tables' own,
// since marked values pass between both sides unchanged.
static_assert(kDsNestedMapMark == DS_MARK_MAP && kDsNestedListMark == DS_MARK_LIST);

namespace json_ds_tables {

// The visitor runs with the lock held; since the lock is re-entrant, it may walk a nested map or
// list itself.
bool ForEachMapEntry(int32_t index, JsonDsServices::EntryVisit visit, void* context) {
    DsMutexGuard guard;
    CDS_Map* map = g_DsMaps.Get(index);
    if (!map) return false;
    for (DsMapNode* n = map->FindFirst(); n; n = map->Next(n)) visit(n->key, n->value, context);
    return true;
}

bool ForEachListValue(int32_t index, JsonDsServices::ValueVisit visit, void* context) {
    DsMutexGuard guard;
    CDS_List* list = g_DsLists.Get(index);
    if (!list) return false;
    for (int32_t i = 0; i < list->size; ++i) visit(list->elements[i], context);
    return true;
}

void* MapNew() { return new CDS_Map(256); }  // allocates nothing more until it holds something

// The key's text made, added, and let go of even when the add throws.
bool AddKeyed(CDS_Map* map, const char* key, const RValue& value) {
    // The map does not take over this key: it is freed here whether the add succeeds, is refused
    // or throws.
    RValue k;
    k.InitUndefined();
    RValue_SetString(&k, key);
    bool added = false;
    try {
        added = map->Add(k, value);
    } catch (...) {
        k.Free();
        throw;
    }
    k.Free();
    return added;
}

// Takes no lock, as the map is not in the table yet.
bool MapAddTo(void* map, const char* key, const RValue& value) { return AddKeyed(static_cast<CDS_Map*>(map), key, value); }

int32_t MapRegister(void* map) {
    DsMutexGuard guard;
    // Index and slot are taken under one lock, so no other holder of it can claim the index in
    // between.
    const int32_t index = DsMap_AllocIndex();
    g_DsMaps.slots[index] = static_cast<CDS_Map*>(map);
    return index;
}

void MapDelete(void* map) {
    DsMutexGuard guard;
    delete static_cast<CDS_Map*>(map);
}

int32_t ListCreate() { return DsList_Create(); }

bool MapAdd(int32_t index, const char* key, const RValue& value) {
    DsMutexGuard guard;
    CDS_Map* map = g_DsMaps.Get(index);
    // False also means a key already present, so the caller cannot tell the two apart.
    if (!map) return false;
    return AddKeyed(map, key, value);
}

void ListAdd(int32_t index, const RValue& value) {
    DsMutexGuard guard;
    if (CDS_List* list = g_DsLists.Get(index)) list->Add(value);
}

void Lock() { Ds_Mutex().Lock(); }
void Unlock() { Ds_Mutex().Unlock(); }

}  // namespace json_ds_tables

void JsonDs_InstallTables() {
    using namespace json_ds_tables;
    // Filled by position: the order must match the struct's members, and swapping Lock and Unlock
    // would still compile.
    g_JsonDs = JsonDsServices{ForEachMapEntry, ForEachListValue, MapNew,  MapAddTo, MapRegister, MapDelete,
                              ListCreate,      MapAdd,           ListAdd, Ds_DestroyMarked, Lock, Unlock};
    g_JsonMarkedToObject = Json_MarkedToObject;
}
