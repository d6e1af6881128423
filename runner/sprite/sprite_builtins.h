// The sprite family of the asset built-ins: queries of the sprite table, offsets, boxes, masks,
// speeds and deletion.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runner/script/value/rvalue.h"
#include "runner/sprite/sprite_download.h"

class QZObjectBase;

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

#define SPRITE_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
SPRITE_BUILTIN(F_SpriteExists);
SPRITE_BUILTIN(F_SpriteGetName);
SPRITE_BUILTIN(F_SpriteGetNumber);
SPRITE_BUILTIN(F_SpriteGetWidth);
SPRITE_BUILTIN(F_SpriteGetHeight);
SPRITE_BUILTIN(F_SpriteGetXOffset);
SPRITE_BUILTIN(F_SpriteGetYOffset);
SPRITE_BUILTIN(F_SpriteGetBBoxMode);
SPRITE_BUILTIN(F_SpriteGetBBoxLeft);
SPRITE_BUILTIN(F_SpriteGetBBoxRight);
SPRITE_BUILTIN(F_SpriteGetBBoxTop);
SPRITE_BUILTIN(F_SpriteGetBBoxBottom);
SPRITE_BUILTIN(F_SpriteGetSpeed);
SPRITE_BUILTIN(F_SpriteGetSpeedType);
SPRITE_BUILTIN(F_SpriteSetSpeed);
SPRITE_BUILTIN(F_SpriteGetTpe);
SPRITE_BUILTIN(F_SpriteSetCacheSize);
SPRITE_BUILTIN(F_SpriteSetCacheSizeExt);
SPRITE_BUILTIN(F_SpriteSetOffset);
SPRITE_BUILTIN(F_SpriteSetBBoxMode);
SPRITE_BUILTIN(F_SpriteSetBBox);
SPRITE_BUILTIN(F_SpriteCollisionMask);
SPRITE_BUILTIN(F_SpriteSetAlphaFromSprite);
SPRITE_BUILTIN(F_SpriteDelete);
SPRITE_BUILTIN(F_SpriteAdd);
SPRITE_BUILTIN(F_SpriteAddExt);
SPRITE_BUILTIN(F_SpriteCreateFromSurface);
SPRITE_BUILTIN(F_SpriteAddFromSurface);
SPRITE_BUILTIN(F_SpriteReplace);
SPRITE_BUILTIN(F_SpriteSaveStrip);
SPRITE_BUILTIN(F_SpriteDuplicate);
SPRITE_BUILTIN(F_SpriteAssign);
SPRITE_BUILTIN(F_SpriteMerge);
SPRITE_BUILTIN(F_SpriteSave);
SPRITE_BUILTIN(F_SpritePrefetch);
SPRITE_BUILTIN(F_SpritePrefetchMulti);
SPRITE_BUILTIN(F_SpriteFlush);
SPRITE_BUILTIN(F_SpriteFlushMulti);
SPRITE_BUILTIN(F_SpriteNineSliceCreate);
SPRITE_BUILTIN(F_SpriteGetNineSlice);
SPRITE_BUILTIN(F_SpriteSetNineSlice);
#undef SPRITE_BUILTIN

// Registers the family; three rows only for version-2 data.
void Sprite_RegisterFunctions(bool version2);
