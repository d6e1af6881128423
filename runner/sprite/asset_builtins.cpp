/*
 * Implements the script functions that find assets by name, list them by kind, and read or change
 * their tags. The tag functions put a default in the result before anything else, so a failed
 * check can simply return. ReadAsset turns an asset argument into an index and a kind, StringList
 * gathers the tag names, and TagManager then does the work. Assets go back to scripts as
 * references, with the kind in the high word and the index in the low word.
 */
#include "runner/sprite/asset_builtins.h"

#include <string>
#include <vector>

#include "runner/datafile/data_file_header.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/asset_lookup.h"
#include "runner/sprite/asset_reference.h"
#include "runner/sprite/asset_tags.h"

namespace asset_builtins_cpp {

void NewArray(RValue& result, int32_t n) { RValue_InitArray(&result, RefArray_NewSized(n)); }

// The asset of a tag built-in: a name (kind from the lookup) or an index with the kind from the
// type argument. False (after the error) when a number comes without its type.
bool ReadAsset(const char* name, const ArgView& a, int32_t typeArg, int32_t* index, int32_t* kind) {
    // The kind is zeroed here because the lookup writes it just when it finds something. An
    // unknown name still returns true, with index -1, and raises no error.
    if (const char* text = RValue_StringText(a[0])) {
        *kind = 0;
        *index = Asset_FindByName(text, kind, DataFile_Header().version2);
        return true;
    }
    // A reference names its own kind; a number needs the type argument.
    const RValue& asset = a[0];
    // The low byte of the high word is the kind: a high word of 0x01000004 with a low word of 7 is
    // asset 7 of kind 4. When the type argument is present, this branch is skipped and that
    // argument decides the kind.
    if (asset.Kind() == VALUE_REF && (uint32_t(asset.bits >> 32) & 0x1000000) && !a.Has(typeArg)) {
        *kind = int32_t((asset.bits >> 32) & 0xFF);
        *index = int32_t(uint32_t(asset.bits));
        return true;
    }
    if (!a.Has(typeArg)) {
        Script_RuntimeError("%s() - asset type argument is required", name);
        return false;
    }
    *index = a.Int32(0);
    *kind = a.Int32(typeArg) & 0xFF;
    return true;
}

// A string, or the strings of an array (other elements skipped); false after the console line
// "<name>: parameter <n> should be string or array of strings" for anything else.
bool StringList(const ArgView& a, int32_t n, const char* name, std::vector<std::string>* out) {
    out->clear();
    if (const char* text = RValue_StringText(a[n])) {
        out->push_back(text);
        return true;
    }
    if (a[n].Kind() == VALUE_ARRAY && a[n].arr) {
        const RefArray* array = a[n].arr;
        // An array that claims a length but has no storage is refused before the loop would read
        // through the null pointer.
        if (!array->elements && array->length > 0) {
            DebugConsole.Output("%s: array parameter %d invalid\n", name, n + 1);
            return false;
        }
        // An array without a single string still succeeds, with an empty list.
        for (int32_t i = 0; i < array->length; ++i)
            if (const char* text = RValue_StringText(array->elements[i])) out->push_back(text);
        return true;
    }
    DebugConsole.Output("%s: parameter %d should be string or array of strings\n", name, n + 1);
    return false;
}

// Shared by adding and removing, which differ in the edit function passed in. The result is 1 when
// edit reports a change, and 0 for a refused argument or no change.
void TagEdit(RValue& result, const ArgView& a, const char* name,
             bool (*edit)(int32_t, int32_t, const std::vector<std::string>&)) {
    result.SetReal(0);
    if (!a.Expect(2, 3, name)) return;
    int32_t index = -1, kind = 0;
    if (!ReadAsset(name, a, 2, &index, &kind)) return;
    std::vector<std::string> tags;
    if (!StringList(a, 1, name, &tags)) return;
    result.SetReal(edit(index, kind, tags) ? 1 : 0);
}

// With all set, the asset must carry every tag given; otherwise one of them is enough.
void HasTag(RValue& result, const ArgView& a, const char* name, bool all) {
    result.SetReal(0);
    if (!a.Expect(2, 3, name)) return;
    int32_t index = -1, kind = 0;
    if (!ReadAsset(name, a, 2, &index, &kind)) return;
    std::vector<std::string> tags;
    if (!StringList(a, 1, "asset_has_tag", &tags)) return;
    result.SetReal(TagManager::HasTags(index, kind, tags, all) ? 1 : 0);
}

}  // namespace asset_builtins_cpp

using namespace asset_builtins_cpp;

// An unknown name gives -1 and no error.
BUILTIN(F_AssetGetIndex) {
    ArgView a(argc, args);
    Asset_FindByNameAnyType(a.String(0), &result);
}

// A reference is answered from its own bits, without checking that the asset exists, so a high
// word of 0x01000001 gives 1. Anything else is looked up as a name, and -1 means not found.
BUILTIN(F_AssetGetType) {
    ArgView a(argc, args);
    if (a.Kind(0) == VALUE_REF) {
        const uint32_t type = uint32_t(a[0].bits >> 32);
        result.SetReal((type & 0x1000000) ? double(type & 0xFF) : -1);
        return;
    }
    int32_t kind = -1;
    const int32_t index = Asset_FindByName(a.String(0), &kind, DataFile_Header().version2);
    result.SetReal(index < 0 ? -1 : kind);
}

BUILTIN(F_AssetAddTags) { TagEdit(result, ArgView(argc, args), "asset_add_tags", TagManager::AddTags); }

BUILTIN(F_AssetRemoveTags) {
    TagEdit(result, ArgView(argc, args), "asset_remove_tags", TagManager::RemoveTags);
}

BUILTIN(F_AssetClearTags) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (!a.Expect(1, 2, "asset_clear_tags")) return;
    int32_t index = -1, kind = 0;
    if (!ReadAsset("asset_clear_tags", a, 1, &index, &kind)) return;
    result.SetReal(TagManager::ClearTags(index, kind) ? 1 : 0);
}

BUILTIN(F_AssetGetTags) {
    ArgView a(argc, args);
    // The empty array is made before the checks, so scripts get an array even after a failed one.
    NewArray(result, 0);
    if (!a.Expect(1, 2, "asset_get_tags")) return;
    int32_t index = -1, kind = 0;
    if (!ReadAsset("asset_get_tags", a, 1, &index, &kind)) return;
    // Null means that no list was ever made for the asset, and the empty array stands. A list can
    // hold null entries from the data file, which come out as empty strings.
    const auto* list = TagManager::GetTags(index, kind);
    if (!list) return;
    RefArray_Resize(result.arr, int32_t(list->size()));
    for (size_t i = 0; i < list->size(); ++i) RValue_SetString(&result.arr->elements[i], (*list)[i] ? (*list)[i] : "");
}

BUILTIN(F_AssetHasTags) { HasTag(result, ArgView(argc, args), "asset_has_tag", true); }

BUILTIN(F_AssetHasAnyTag) { HasTag(result, ArgView(argc, args), "asset_has_any_tag", false); }

BUILTIN(F_TagGetAssetIds) {
    ArgView a(argc, args);
    NewArray(result, 0);
    if (!a.Expect(2, "tag_get_asset_ids")) return;
    std::vector<std::string> tags;
    if (!StringList(a, 0, "tag_get_asset_ids", &tags)) return;
    const int32_t type = a.Int32(1);
    const std::vector<int32_t> keys = TagManager::FindAssets(tags, type);
    RefArray_Resize(result.arr, int32_t(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        RValue& e = result.arr->elements[i];
        // The key's top byte is masked off and the type argument goes into the reference: type 1
        // with key 0x01000005 gives high word 0x01000001 and index 5.
        e.Free();
        e.InitRef(uint32_t(0x01000000 | type), uint32_t(keys[i]) & 0xFFFFFF);
    }
}

BUILTIN(F_TagGetAssets) {
    ArgView a(argc, args);
    NewArray(result, 0);
    if (!a.Expect(1, "tag_get_assets")) return;
    std::vector<std::string> tags;
    if (!StringList(a, 0, "tag_get_assets", &tags)) return;
    std::vector<const char*> names;
    // The key 0x04000007 splits into kind 4 and index 7. The cast to unsigned before the shift
    // keeps a large kind from turning negative. Assets without a name are left out, so names are
    // counted before the array is sized.
    for (int32_t key : TagManager::FindAssets(tags, -1))
        if (const char* n = Asset_GetName(key & 0xFFFFFF, int32_t(uint32_t(key) >> 24))) names.push_back(n);
    RefArray_Resize(result.arr, int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) RValue_SetString(&result.arr->elements[i], names[i]);
}

BUILTIN(F_AssetGetIds) {
    ArgView a(argc, args);
    // Without an argument the kind is -1, which Asset_ListIds treats as unknown, so the result is
    // an empty array.
    const int32_t kind = a.Has(0) ? a.Int32(0) : -1;
    std::vector<int32_t> ids;
    Asset_ListIds(kind, &ids);
    RefArray* array = RefArray_NewSized(int32_t(ids.size()));
    // Each under the kind asked for: backgrounds and tile sets list one array under two types.
    for (size_t i = 0; i < ids.size(); ++i) array->elements[i].InitRef(0x1000000u + uint32_t(kind), uint32_t(ids[i]));
    result.Free();
    RValue_InitArray(&result, array);
}

void Asset_RegisterFunctions() {
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"asset_get_index", F_AssetGetIndex, 1},
        {"asset_get_type", F_AssetGetType, 1},
        {"asset_get_ids", F_AssetGetIds, 1},
    };
    Builtins_Register(kRows);
}

void Tag_RegisterFunctions() {
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"tag_get_asset_ids", F_TagGetAssetIds, 2}, {"tag_get_assets", F_TagGetAssets, 1},
        {"asset_get_tags", F_AssetGetTags, 1},      {"asset_add_tags", F_AssetAddTags, 2},
        {"asset_remove_tags", F_AssetRemoveTags, 2}, {"asset_has_tags", F_AssetHasTags, 2},
        {"asset_has_any_tag", F_AssetHasAnyTag, 2}, {"asset_clear_tags", F_AssetClearTags, 1},
    };
    Builtins_Register(kRows);
}
