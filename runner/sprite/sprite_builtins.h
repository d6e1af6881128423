// The sprite family of the asset built-ins: queries of the sprite table, offsets, boxes, masks,
// speeds and deletion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/script/code/builtin_kit.h"
#include "runner/sprite/sprite_download.h"

// What these built-ins reach above this layer; the host fills it.
struct SpriteBuiltinServices {
    // Every instance of the running room showing the sprite recomputes its box.
    void (*markInstancesBBoxDirty)(int32_t sprite) = nullptr;
    // A script's file name under the file rules: where to write it (empty: refused), and the
    // bytes of a file to read (false when it is nowhere to be read).
    std::string (*savePath)(const char* name) = nullptr;
    bool (*readFile)(const char* name, std::vector<uint8_t>* bytes) = nullptr;
    // Starts a GET of an image whose end calls SpriteAdd_OnHttpDone with the record on the main
    // thread; false when no request could be made.
    bool (*httpGet)(const char* url, const SpriteAddRecord& record) = nullptr;
    // The same for a sprite_add_ext request: its end calls SpriteLoad_OnDataLoaded with the id.
    bool (*httpGetForRequest)(const char* url, int32_t requestId) = nullptr;
    // Posts a ds_map as an async other-event of the subtype (the event owns the map).
    void (*postMapEvent)(int32_t map, int32_t subtype) = nullptr;
    // Surfaces: whether the id names one, and a rectangle of it read back as RGBA rows top to
    // bottom (false when it cannot be read).
    bool (*surfaceExists)(int32_t surface) = nullptr;
    bool (*readSurface)(int32_t surface, int32_t x, int32_t y, int32_t width, int32_t height,
                        std::vector<uint8_t>* rgba) = nullptr;
};
extern SpriteBuiltinServices g_SpriteBuiltinServices;

BUILTIN(F_SpriteExists);
BUILTIN(F_SpriteGetName);
BUILTIN(F_SpriteGetNumber);
BUILTIN(F_SpriteGetWidth);
BUILTIN(F_SpriteGetHeight);
BUILTIN(F_SpriteGetXOffset);
BUILTIN(F_SpriteGetYOffset);
BUILTIN(F_SpriteGetBBoxMode);
BUILTIN(F_SpriteGetBBoxLeft);
BUILTIN(F_SpriteGetBBoxRight);
BUILTIN(F_SpriteGetBBoxTop);
BUILTIN(F_SpriteGetBBoxBottom);
BUILTIN(F_SpriteGetSpeed);
BUILTIN(F_SpriteGetSpeedType);
BUILTIN(F_SpriteSetSpeed);
BUILTIN(F_SpriteGetTpe);
BUILTIN(F_SpriteSetCacheSize);
BUILTIN(F_SpriteSetCacheSizeExt);
BUILTIN(F_SpriteSetOffset);
BUILTIN(F_SpriteSetBBoxMode);
BUILTIN(F_SpriteSetBBox);
BUILTIN(F_SpriteCollisionMask);
BUILTIN(F_SpriteSetAlphaFromSprite);
BUILTIN(F_SpriteDelete);
BUILTIN(F_SpriteAdd);
BUILTIN(F_SpriteAddExt);
BUILTIN(F_SpriteCreateFromSurface);
BUILTIN(F_SpriteAddFromSurface);
BUILTIN(F_SpriteReplace);
BUILTIN(F_SpriteSaveStrip);
BUILTIN(F_SpriteDuplicate);
BUILTIN(F_SpriteAssign);
BUILTIN(F_SpriteMerge);
BUILTIN(F_SpriteSave);
BUILTIN(F_SpritePrefetch);
BUILTIN(F_SpritePrefetchMulti);
BUILTIN(F_SpriteFlush);
BUILTIN(F_SpriteFlushMulti);
BUILTIN(F_SpriteNineSliceCreate);
BUILTIN(F_SpriteGetNineSlice);
BUILTIN(F_SpriteSetNineSlice);

// Registers the family; three rows only for version-2 data.
void Sprite_RegisterFunctions(bool version2);
