// The script built-ins over texture pages and texture groups: residency queries, prefetch and
// flush, the lists a group holds, group loads and unloads, the load manager's mode and the texture
// log level (the resource family's texture rows); and the texture queries of the graphics family
// (sizes, UV arrays, preload, priority, the global scale), which that family's table registers.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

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

// The resource family's rows.
BUILTIN(F_TextureIsReady);
BUILTIN(F_TexturePrefetch);
BUILTIN(F_TextureFlush);
BUILTIN(F_TexturegroupGetTextures);
BUILTIN(F_TexturegroupGetSprites);
BUILTIN(F_TexturegroupGetFonts);
BUILTIN(F_TexturegroupGetTilesets);
BUILTIN(F_TexturegroupGetNames);
BUILTIN(F_TexturegroupLoad);
BUILTIN(F_TexturegroupUnload);
BUILTIN(F_TexturegroupGetStatus);
BUILTIN(F_TexturegroupSetMode);
BUILTIN(F_TextureDebugMessages);
// The graphics family's rows (registered by that family's table, not here).
BUILTIN(F_TextureGetWidth);
BUILTIN(F_TextureGetHeight);
BUILTIN(F_TexturePreload);
BUILTIN(F_TextureSetPriority);
BUILTIN(F_TextureGlobalScale);
BUILTIN(F_TextureGetUvs);

// Appends the resource family's texture rows in their order; they exist only for version-2 data.
void Texture_RegisterFunctions(bool version2);
