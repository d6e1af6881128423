/*
 * Puts the script's ds_map functions on top of CDS_Map. Nearly all of them follow one path: wrap
 * the arguments in an ArgView, take the data structure lock, turn argument 0 into a map, call one
 * method on it and put the answer in result. When the lookup gives null, the body is skipped and
 * result stays as it came in. Nested lists and maps are stored as plain handles with a mark bit in
 * the value's kind, which the add and replace handlers set and the is_map and is_list handlers
 * test.
 */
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

// Null when Container finds no map for argument n, so callers test it before use. A caller that
// also needs the table position passes index.
CDS_Map* Map(const ArgView& a, int32_t n = 0, int32_t* index = nullptr) {
    return Container(a, n, g_DsMaps, REFTYPE_DS_MAP, index);
}

// Keys or values of every entry, appended to the array argument when one is given.
void ToArray(RValue& result, const ArgView& a, bool keys) {
    CDS_Map* m = Map(a);
    if (!m) return;
    int32_t next = 0;
    // Result is reset only once the map is known, so a failed lookup leaves it alone.
    result.Free();
    result.InitUndefined();
    if (a.Count() > 1) {
        if (a[1].Kind() != VALUE_ARRAY) {
            Script_RuntimeError("expected array got %s\n", RValue_KindName(a[1]));
            return;
        }
        result.CopyInto(a[1]);
        // New elements go after the existing ones: an array of length 3 gets the first entry at
        // position 3. An array value with no storage yet counts as length 0.
        next = a[1].arr ? a[1].arr->length : 0;
    }
    // An empty map runs no step, so result stays undefined, or the array given.
    for (DsMapNode* n = m->FindFirst(); n; n = m->Next(n))
        RValue_SetElementOrProperty(&result, keys ? &n->key : &n->value, nullptr, next++);
}

// Keeps just the low 24 bits of kind, so a key of kind 0x80000001 leaves as 0x00000001 and no mark
// reaches the script. A null node stands for "no such entry" and is left to CopyOut.
void KeyOut(RValue& result, const DsMapNode* n) {
    CopyOut(result, n ? &n->key : nullptr);
    result.kind &= 0x00ffffffu;
}

// The third argument as a marked handle of a nested container.
RValue Marked(const ArgView& a, uint32_t mark) {
    // Works on a local value, so the script's argument keeps its own kind. The top four bits are
    // cleared first, so a handle that already carries one mark doesn't end up with two.
    RValue v = a[2];
    v.kind = (v.kind & 0x0fffffffu) | mark;
    return v;
}

}  // namespace ds_map_builtins

using namespace ds_map_builtins;

// Declares a named local, so the lock lasts to the end of the handler, early returns included. It
// can stand only once in a scope.
#define LOCKED MutexLock dsLock(Ds_Mutex())

BUILTIN(F_DsMapCreate) {
    ArgView a(argc, args);
    LOCKED;
    int32_t buckets = 256;
    if (argc > 0) {
        buckets = a.Int32(0);
        // The bucket array is made at once: a count outside 1..2^24 is refused rather than
        // allocated.
        if (buckets < 1 || buckets > (1 << 24)) {
            Script_RuntimeError("ds_map_create :: invalid bucket count %d", buckets);
            return;
        }
    }
    // Taken after the range check, so a refused bucket count uses up no table position.
    const int32_t index = DsMap_AllocIndex();
    g_DsMaps.slots[index] = new CDS_Map(buckets);
    ds_args::Handle(result, REFTYPE_DS_MAP, index);
}

BUILTIN(F_DsMapDestroy) {
    ArgView a(argc, args);
    LOCKED;
    const int32_t index = a.Ref(0, REFTYPE_DS_MAP, false);
    if (index < 0 || index >= g_DsMaps.used) {
        // The answer is dropped and the handler returns, so an index outside 0..used-1 never
        // reaches DsMap_DestroyIndex.
        a.RefBounded(0, REFTYPE_DS_MAP, g_DsMaps.used, nullptr, false);
        return;
    }
    DsMap_DestroyIndex(index);
}

BUILTIN(F_DsMapClear) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) m->Clear();
}

BUILTIN(F_DsMapCopy) {
    ArgView a(argc, args);
    LOCKED;
    CDS_Map* dest = Map(a, 0);
    // Both handles are resolved before anything is copied, so a bad source leaves the destination
    // as it was.
    CDS_Map* src = Map(a, 1);
    if (dest && src) dest->Assign(src);
}

BUILTIN(F_DsMapSize) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) result.SetReal(m->count);
}

BUILTIN(F_DsMapEmpty) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) result.SetReal(m->count == 0 ? 1 : 0);
}

BUILTIN(F_DsMapAdd) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) result.SetReal(m->Add(a[1], a[2]) ? 1 : 0);
}

BUILTIN(F_DsMapSet) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) m->Set(a[1], a[2], nullptr);
}

BUILTIN(F_DsMapSetPre) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) {
        // Hands back the value being stored, where F_DsMapSetPost has Set fill result with the one
        // it replaces.
        CopyOut(result, &a[2]);
        m->Set(a[1], a[2], nullptr);
    }
}

BUILTIN(F_DsMapSetPost) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) m->Set(a[1], a[2], &result);
}

BUILTIN(F_DsMapAddList) {
    ArgView a(argc, args);
    LOCKED;
    CDS_Map* m = Map(a);
    // The list found is only a check that the handle is good; what gets stored is the marked
    // handle, not the list.
    if (!m || !Container(a, 2, g_DsLists, REFTYPE_DS_LIST)) return;
    result.SetReal(m->Add(a[1], Marked(a, DS_MARK_LIST)) ? 1 : 0);
}

BUILTIN(F_DsMapAddMap) {
    ArgView a(argc, args);
    LOCKED;
    CDS_Map* m = Map(a);
    if (!m || !Container(a, 2, g_DsMaps, REFTYPE_DS_MAP)) return;
    result.SetReal(m->Add(a[1], Marked(a, DS_MARK_MAP)) ? 1 : 0);
}

BUILTIN(F_DsMapReplace) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) result.SetReal(m->Replace(a[1], a[2]) ? 1 : 0);
}

BUILTIN(F_DsMapReplaceList) {
    ArgView a(argc, args);
    LOCKED;
    CDS_Map* m = Map(a);
    if (!m) return;
    // Looks the value up in the list table by plain number, and before Replace, so a bad list
    // leaves the entry unchanged.
    if (!g_DsLists.Get(a.Int32(2))) return Script_RuntimeError("Invalid list index for value");
    result.SetReal(m->Replace(a[1], Marked(a, DS_MARK_LIST)) ? 1 : 0);
}

BUILTIN(F_DsMapReplaceMap) {
    ArgView a(argc, args);
    LOCKED;
    int32_t index = -1;
    CDS_Map* m = Map(a, 0, &index);
    if (!m) return;
    const int32_t value = a.Int32(2);
    // Needs the map's own table position, which Map filled in: replacing in map 3 with value 3 is
    // refused, as the map would become its own child.
    if (value == index) return Script_RuntimeError("Unable to use same map for replace");
    if (!g_DsMaps.Get(value)) return Script_RuntimeError("Invalid map index for value");
    result.SetReal(m->Replace(a[1], Marked(a, DS_MARK_MAP)) ? 1 : 0);
}

BUILTIN(F_DsMapDelete) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) m->Delete(a[1]);
}

BUILTIN(F_DsMapExists) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) result.SetReal(m->Find(a[1]) ? 1 : 0);
}

BUILTIN(F_DsMapKeysToArray) {
    ArgView a(argc, args);
    LOCKED;
    ToArray(result, a, true);
}

BUILTIN(F_DsMapValuesToArray) {
    ArgView a(argc, args);
    LOCKED;
    ToArray(result, a, false);
}

BUILTIN(F_DsMapFindValue) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) {
        DsMapNode* n = m->Find(a[1]);
        CopyOut(result, n ? &n->value : nullptr);
    }
}

// Result is set only when the key is found. The answer comes from the mark on the stored value,
// not from whether the nested map still exists.
BUILTIN(F_DsMapIsMap) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a))
        if (DsMapNode* n = m->Find(a[1])) result.SetBool((n->value.kind & DS_MARK_MAP) != 0);
}

BUILTIN(F_DsMapIsList) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a))
        if (DsMapNode* n = m->Find(a[1])) result.SetBool((n->value.kind & DS_MARK_LIST) != 0);
}

BUILTIN(F_DsMapFindPrevious) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) KeyOut(result, m->FindPrevious(a[1]));
}

BUILTIN(F_DsMapFindNext) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) KeyOut(result, m->FindNext(a[1]));
}

BUILTIN(F_DsMapFindFirst) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) KeyOut(result, m->FindFirst());
}

BUILTIN(F_DsMapFindLast) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) KeyOut(result, m->FindLast());
}

BUILTIN(F_DsMapWrite) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) {
        // The buffer is ours to free with delete[], which happens once result has been set from
        // it.
        char* text = m->WriteToString();
        RValue_SetString(&result, text);
        delete[] text;
    }
}

BUILTIN(F_DsMapRead) {
    ArgView a(argc, args);
    LOCKED;
    if (CDS_Map* m = Map(a)) {
        const char* text = a.String(1);
        // The optional third argument is converted but its value is dropped: it doesn't change how
        // the text is read.
        if (argc > 2) a.Int32(2);
        m->ReadFromString(text);
    }
}

// Device-bound map files need files and JSON, which sit above; until that layer provides them,
// the names keep their places in the table and say so when called.
BUILTIN(F_DsMapSecureUnavailable) {
    // One handler serves several names, so the message takes the name from the table entry being
    // called.
    result.SetReal(-1);
    Script_RuntimeError("%s :: not available", BuiltinEntry_GetName(g_CurrentBuiltin));
}
