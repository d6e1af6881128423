// Assets of every kind looked up by name, and names by kind and index. Each kind's table lives in
// its own module; the host fills one row per kind (sprites fill their own here).
#pragma once

#include <cstdint>
#include <vector>

enum AssetKind : int32_t {
    ASSET_OBJECT = 0, ASSET_SPRITE = 1, ASSET_SOUND = 2, ASSET_ROOM = 3, ASSET_BACKGROUND = 4, ASSET_PATH = 5,
    ASSET_SCRIPT = 6, ASSET_FONT = 7, ASSET_TIMELINE = 8, ASSET_TILESET = 9, ASSET_SHADER = 10, ASSET_SEQUENCE = 11,
    ASSET_ANIMCURVE = 12, ASSET_PARTICLESYSTEM = 13, ASSET_KIND_COUNT = 14,
};

struct AssetTable {
    int32_t (*count)() = nullptr;
    // The name of an existing asset, null for none.
    const char* (*name)(int32_t index) = nullptr;
    // The indices asset_get_ids lists, for a kind that lists other than its filled slots in
    // ascending order (objects in their table's order, sounds as the audio system lists them).
    void (*list)(std::vector<int32_t>* out) = nullptr;
    // A number that changes whenever an asset of the kind is added or removed or its name changes.
    // A kind that has one is looked up by name through a hashed index built on first use and again
    // after each change; one without is searched name by name.
    uint32_t (*version)() = nullptr;
};
// Indexed by kind; tile sets (9) use the background row (4).
extern AssetTable g_AssetTables[ASSET_KIND_COUNT];

// The first asset named exactly so, kinds searched in their fixed order (objects first, rooms
// after scripts); -1 when none. The kind is written only when found; backgrounds are reported as
// tile sets with version-2 data.
int32_t Asset_FindByName(const char* name, int32_t* kind, bool version2);
// Null for an unknown kind or a missing asset.
const char* Asset_GetName(int32_t index, int32_t kind);
// The indices of a kind's assets as asset_get_ids lists them: scripts as 100000 + every slot,
// empty ones too; an unknown kind lists nothing.
void Asset_ListIds(int32_t kind, std::vector<int32_t>* out);
