/*
 * Finds assets by name and names by index through one table of function pointers per kind.
 * Asset_FindByName tries the kinds in turn, and Search answers from a cached hash index when the
 * table reports a version, or by a plain scan when it does not. Scripts bypass the tables and go
 * to the script module.
 */
#include "runner/sprite/asset_lookup.h"

#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runner/script/code/script.h"
#include "runner/sprite/sprite.h"

AssetTable g_AssetTables[ASSET_KIND_COUNT];

namespace asset_lookup_cpp {

// The built-in sprite table is used until the host fills the sprite row. Tile sets share the
// background row, so kinds 4 and 9 give the same table. The kind must already be in range.
const AssetTable& TableOf(int32_t kind) {
    if (kind == ASSET_SPRITE && !g_AssetTables[ASSET_SPRITE].name) {
        static const AssetTable sprites{Sprite_Count, [](int32_t i) { return Sprite_Exists(i) ? Sprite_GetName(i) : nullptr; },
                                        nullptr, Sprite_NamesVersion};
        return sprites;
    }
    return g_AssetTables[kind == ASSET_TILESET ? ASSET_BACKGROUND : kind];
}

// A kind's names to the first index of each, as of one version and count of its table.
struct NameIndex {
    bool built = false;
    uint32_t version = 0;
    int32_t count = 0;
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // Owns copies of the names, so the index does not depend on the tables' own strings staying
    // alive.
    std::unordered_map<std::string, int32_t, Hash, std::equal_to<>> first;
};

NameIndex g_indexes[ASSET_KIND_COUNT];

// Compares the names themselves, never only a hash of them.
int32_t Scan(const AssetTable& t, const char* name) {
    const int32_t n = t.count();
    for (int32_t i = 0; i < n; ++i) {
        const char* candidate = t.name(i);
        if (candidate && std::strcmp(candidate, name) == 0) return i;
    }
    return -1;
}

int32_t Search(int32_t kind, const char* name) {
    const AssetTable& t = TableOf(kind);
    if (!t.count || !t.name) return -1;
    if (!t.version) return Scan(t, name);
    NameIndex& index = g_indexes[kind == ASSET_TILESET ? ASSET_BACKGROUND : kind];
    const uint32_t version = t.version();
    const int32_t n = t.count();
    // The count is compared as well as the version, and a difference in either rebuilds the whole
    // index. Unchanged tables cost one hash lookup.
    if (!index.built || index.version != version || index.count != n) {
        index.first.clear();
        for (int32_t i = 0; i < n; ++i)
            if (const char* candidate = t.name(i)) index.first.emplace(candidate, i);  // the first of a name stays
        index.built = true;
        index.version = version;
        index.count = n;
    }
    // A string_view avoids building a std::string for each lookup; the transparent Hash and
    // equal_to make this possible.
    const auto it = index.first.find(std::string_view(name));
    return it == index.first.end() ? -1 : it->second;
}

}  // namespace asset_lookup_cpp

using namespace asset_lookup_cpp;

int32_t Asset_FindByName(const char* name, int32_t* kind, bool version2) {
    if (!name) return -1;
    // The order decides which asset wins when two kinds share a name: an object hides a sprite.
    // Tile sets are not listed, as the background entry covers them.
    const int32_t order[] = {ASSET_OBJECT, ASSET_SPRITE, ASSET_SOUND, ASSET_BACKGROUND, ASSET_PATH, ASSET_FONT,
                             ASSET_TIMELINE, ASSET_SCRIPT, ASSET_ROOM, ASSET_SHADER, ASSET_SEQUENCE, ASSET_ANIMCURVE,
                             ASSET_PARTICLESYSTEM};
    for (int32_t k : order) {
        // Scripts answer their id (100000 + slot), the latest of a name winning, so that the
        // reference calls the script.
        const int32_t index = k == ASSET_SCRIPT ? Script_FindByName(name) : Search(k, name);
        if (index < 0) continue;
        if (kind) *kind = (k == ASSET_BACKGROUND && version2) ? ASSET_TILESET : k;
        return index;
    }
    return -1;
}

const char* Asset_GetName(int32_t index, int32_t kind) {
    if (kind < 0 || kind >= ASSET_KIND_COUNT) return nullptr;
    if (kind == ASSET_SCRIPT) return Script_Exists(index) ? Script_GetName(index) : nullptr;
    const AssetTable& t = TableOf(kind);
    if (!t.count || !t.name || index < 0 || index >= t.count()) return nullptr;
    return t.name(index);
}

// A table's own list function takes precedence; otherwise the slots that have a name are listed in
// ascending order.
void Asset_ListIds(int32_t kind, std::vector<int32_t>* out) {
    out->clear();
    if (kind < 0 || kind >= ASSET_KIND_COUNT) return;
    if (kind == ASSET_SCRIPT) return Script_ListIds(*out);
    const AssetTable& t = TableOf(kind);
    if (t.list) return t.list(out);
    if (!t.count || !t.name) return;
    const int32_t n = t.count();
    for (int32_t i = 0; i < n; ++i)
        if (t.name(i)) out->push_back(i);
}
