// The script built-ins over texture pages and texture groups: residency queries, prefetch and
// flush, the lists a group holds, group loads and unloads, the load manager's mode and the texture
// log level (the resource family's texture rows); and the texture queries of the graphics family
// (sizes, UV arrays, preload, priority, the global scale), which that family's table registers.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class QZObjectBase;
struct TexturePageEntry;

// Filled by the host: whether a sprite exists (the loading placeholder of texturegroup_set_mode).
struct TextureBuiltinServices {
    bool (*spriteExists)(int32_t sprite) = nullptr;
};
extern TextureBuiltinServices g_TextureBuiltinServices;

// The 8 numbers of a UV array for an entry measured against its page (resolved, so a loading page
// measures against the placeholder it borrows): left, top, right, bottom, x and y offset, crop
// width and height over the untrimmed size. [0, 0, 1, 1, 0, 0, 1, 1] when nothing resolves.
void Texture_UVArray(const TexturePageEntry* entry, double out[8]);
// The page a texture handle draws from: a page index as it is, an entry handle's page; -1 for
// anything else.
int32_t Texture_PageOfHandle(int32_t handle);
// Resolves the page and gives the device its priority (the device has no use for it: nothing more).
void Texture_Touch(int32_t page, int32_t priority);

#define TEXTURE_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
// The resource family's rows.
TEXTURE_BUILTIN(F_TextureIsReady);
TEXTURE_BUILTIN(F_TexturePrefetch);
TEXTURE_BUILTIN(F_TextureFlush);
TEXTURE_BUILTIN(F_TexturegroupGetTextures);
TEXTURE_BUILTIN(F_TexturegroupGetSprites);
TEXTURE_BUILTIN(F_TexturegroupGetFonts);
TEXTURE_BUILTIN(F_TexturegroupGetTilesets);
TEXTURE_BUILTIN(F_TexturegroupGetNames);
TEXTURE_BUILTIN(F_TexturegroupLoad);
TEXTURE_BUILTIN(F_TexturegroupUnload);
TEXTURE_BUILTIN(F_TexturegroupGetStatus);
TEXTURE_BUILTIN(F_TexturegroupSetMode);
TEXTURE_BUILTIN(F_TextureDebugMessages);
// The graphics family's rows (registered by that family's table, not here).
TEXTURE_BUILTIN(F_TextureGetWidth);
TEXTURE_BUILTIN(F_TextureGetHeight);
TEXTURE_BUILTIN(F_TexturePreload);
TEXTURE_BUILTIN(F_TextureSetPriority);
TEXTURE_BUILTIN(F_TextureGlobalScale);
TEXTURE_BUILTIN(F_TextureGetUvs);
#undef TEXTURE_BUILTIN

// Appends the resource family's texture rows in their order; they exist only for version-2 data.
void Texture_RegisterFunctions(bool version2);
