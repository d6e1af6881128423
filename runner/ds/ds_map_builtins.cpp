#include "runner/ds/ds_builtin_args.h"
#include "runner/ds/ds_builtins.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/script/error/error.h"
#include "runner/script/memory/mutex.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

using ds_args::Container;
using ds_args::CopyOut;

namespace ds_map_builtins {

CDS_Map* Map(RValue* args, int32_t n = 0, int32_t* index = nullptr) {
    return Container(args, n, g_DsMaps, REFTYPE_DS_MAP, index);
}

// Keys or values of every entry, appended to the array argument when one is given.
void ToArray(RValue& result, int32_t argc, RValue* args, bool keys) {
    CDS_Map* m = Map(args);
    if (!m) return;
    int32_t next = 0;
    result.Free();
    result.InitUndefined();
    if (argc > 1) {
        if (args[1].Kind() != VALUE_ARRAY) {
            Script_RuntimeError("expected array got %s\n", RValue_KindName(args[1]));
            return;
        }
        result.CopyInto(args[1]);
        next = args[1].arr ? args[1].arr->length : 0;
    }
    for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n))
        RValue_SetElementOrProperty(&result, keys ? &n->key : &n->value, nullptr, next++);
}

void KeyOut(RValue& result, const DsMapNode* n) {
    CopyOut(result, n ? &n->key : nullptr);
    result.kind &= 0x00ffffffu;
}

// The third argument as a marked handle of a nested container.
RValue Marked(RValue* args, uint32_t mark) {
    RValue v = args[2];
    v.kind = (v.kind & 0x0fffffffu) | mark;
    return v;
}

}  // namespace ds_map_builtins

using namespace ds_map_builtins;

#define LOCKED MutexLock dsLock(Ds_Mutex())

DS_BUILTIN(F_DsMapCreate) {
    (void)self, (void)other;
    LOCKED;
    int32_t buckets = 256;
    if (argc > 0) {
        buckets = Arg_GetInt32(args, 0);
        // The bucket array is made at once: a count outside 1..2^24 is refused rather than
        // allocated.
        if (buckets < 1 || buckets > (1 << 24)) {
            Script_RuntimeError("ds_map_create :: invalid bucket count %d", buckets);
            return;
        }
    }
    const int32_t index = DsMap_AllocIndex();
    g_DsMaps.slots[index] = new CDS_Map(buckets);
    ds_args::Handle(result, REFTYPE_DS_MAP, index);
}

DS_BUILTIN(F_DsMapDestroy) {
    (void)self, (void)other, (void)argc, (void)result;
    LOCKED;
    const int32_t index = Arg_GetRef(args, 0, REFTYPE_DS_MAP, false);
    if (index < 0 || index >= g_DsMaps.used) {
        Arg_GetRefBounded(args, 0, REFTYPE_DS_MAP, g_DsMaps.used, nullptr, false);
        return;
    }
    DsMap_DestroyIndex(index);
}

DS_BUILTIN(F_DsMapClear) {
    (void)self, (void)other, (void)argc, (void)result;
    LOCKED;
    if (CDS_Map* m = Map(args)) m->Clear();
}

DS_BUILTIN(F_DsMapCopy) {
    (void)self, (void)other, (void)argc, (void)result;
    LOCKED;
    CDS_Map* dest = Map(args, 0);
    CDS_Map* src = Map(args, 1);
    if (dest && src) dest->Assign(src);
}

DS_BUILTIN(F_DsMapSize) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) result.SetReal(m->count);
}

DS_BUILTIN(F_DsMapEmpty) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) result.SetReal(m->count == 0 ? 1 : 0);
}

DS_BUILTIN(F_DsMapAdd) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) result.SetReal(m->Add(args[1], args[2]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapSet) {
    (void)self, (void)other, (void)argc, (void)result;
    LOCKED;
    if (CDS_Map* m = Map(args)) m->Set(args[1], args[2], nullptr);
}

DS_BUILTIN(F_DsMapSetPre) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) {
        CopyOut(result, &args[2]);
        m->Set(args[1], args[2], nullptr);
    }
}

DS_BUILTIN(F_DsMapSetPost) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) m->Set(args[1], args[2], &result);
}

DS_BUILTIN(F_DsMapAddList) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    CDS_Map* m = Map(args);
    if (!m || !Container(args, 2, g_DsLists, REFTYPE_DS_LIST)) return;
    result.SetReal(m->Add(args[1], Marked(args, DS_MARK_LIST)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapAddMap) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    CDS_Map* m = Map(args);
    if (!m || !Container(args, 2, g_DsMaps, REFTYPE_DS_MAP)) return;
    result.SetReal(m->Add(args[1], Marked(args, DS_MARK_MAP)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplace) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) result.SetReal(m->Replace(args[1], args[2]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplaceList) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    CDS_Map* m = Map(args);
    if (!m) return;
    if (!g_DsLists.Get(Arg_GetInt32(args, 2))) return Script_RuntimeError("Invalid list index for value");
    result.SetReal(m->Replace(args[1], Marked(args, DS_MARK_LIST)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplaceMap) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    int32_t index = -1;
    CDS_Map* m = Map(args, 0, &index);
    if (!m) return;
    const int32_t value = Arg_GetInt32(args, 2);
    if (value == index) return Script_RuntimeError("Unable to use same map for replace");
    if (!g_DsMaps.Get(value)) return Script_RuntimeError("Invalid map index for value");
    result.SetReal(m->Replace(args[1], Marked(args, DS_MARK_MAP)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapDelete) {
    (void)self, (void)other, (void)argc, (void)result;
    LOCKED;
    if (CDS_Map* m = Map(args)) m->Delete(args[1]);
}

DS_BUILTIN(F_DsMapExists) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) result.SetReal(m->Find(args[1]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapKeysToArray) {
    (void)self, (void)other;
    LOCKED;
    ToArray(result, argc, args, true);
}

DS_BUILTIN(F_DsMapValuesToArray) {
    (void)self, (void)other;
    LOCKED;
    ToArray(result, argc, args, false);
}

DS_BUILTIN(F_DsMapFindValue) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) {
        DsMapNode* n = m->Find(args[1]);
        CopyOut(result, n ? &n->value : nullptr);
    }
}

DS_BUILTIN(F_DsMapIsMap) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args))
        if (DsMapNode* n = m->Find(args[1])) result.SetBool((n->value.kind & DS_MARK_MAP) != 0);
}

DS_BUILTIN(F_DsMapIsList) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args))
        if (DsMapNode* n = m->Find(args[1])) result.SetBool((n->value.kind & DS_MARK_LIST) != 0);
}

DS_BUILTIN(F_DsMapFindPrevious) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) KeyOut(result, m->FindPrevious(args[1]));
}

DS_BUILTIN(F_DsMapFindNext) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) KeyOut(result, m->FindNext(args[1]));
}

DS_BUILTIN(F_DsMapFindFirst) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) KeyOut(result, m->FindFirst());
}

DS_BUILTIN(F_DsMapFindLast) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) KeyOut(result, m->FindLast());
}

DS_BUILTIN(F_DsMapWrite) {
    (void)self, (void)other, (void)argc;
    LOCKED;
    if (CDS_Map* m = Map(args)) {
        char* text = m->WriteToString();
        RValue_SetString(&result, text);
        delete[] text;
    }
}

DS_BUILTIN(F_DsMapRead) {
    (void)self, (void)other, (void)result;
    LOCKED;
    if (CDS_Map* m = Map(args)) {
        const char* text = Arg_GetString(args, 1);
        if (argc > 2) Arg_GetInt32(args, 2);
        m->ReadFromString(text);
    }
}

// Device-bound map files need files and JSON, which sit above; until that layer provides them,
// the names keep their places in the table and say so when called.
DS_BUILTIN(F_DsMapSecureUnavailable) {
    (void)self, (void)other, (void)argc, (void)args;
    result.SetReal(-1);
    Script_RuntimeError("%s :: not available", BuiltinEntry_GetName(g_CurrentBuiltin));
}
