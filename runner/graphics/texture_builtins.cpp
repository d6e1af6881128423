/*
 * Implements the script built-ins that query, load and flush textures and texture groups, plus a
 * few page and UV helpers that C++ code can call. Built-ins read their arguments through ArgView
 * and mostly write a default result first, so an early return still leaves the script a defined
 * value. Group names are looked up to an index, which then goes to the group functions or
 * TextureLoadManager, while numeric arguments go to the page and entry functions.
 * Texture_RegisterFunctions puts its table of built-ins within reach of scripts.
 */
#include "runner/graphics/texture_builtins.h"

#include "runner/builtin/misc_builtins.h"
#include "runner/graphics/image_decode.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_load_manager.h"
#include "runner/graphics/texture_page.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"

// Hooks filled from outside. spriteExists may be null, and texturegroup_set_mode then treats every
// sprite as nonexistent.
TextureBuiltinServices g_TextureBuiltinServices;

namespace texture_builtins_cpp {

constexpr uint32_t kTextureGroupWindow = 0x80u;

// Builds the value byte by byte, lowest first, so neither the list's alignment nor the host's byte
// order matters: 01 02 00 00 gives 1 + 2 * 256 = 513. Each byte is widened before its shift, since
// a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t ListWord(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The accessor hides how the list is stored, so one loop serves both the page vector and the raw
// file lists. It is a plain function pointer, so lambdas passed here cannot capture. With a count
// of 0 the list is never touched.
void NumberArray(RValue& result, int32_t count, int32_t (*at)(const void*, int32_t), const void* list) {
    RefArray* array = RefArray_NewSized(count);
    for (int32_t i = 0; i < count; ++i) array->elements[i].SetReal(at(list, i));
    RValue_InitArray(&result, array);
}

// The four list getters: one argument naming the group, else the built-in's error.
enum class GroupList { kTextures, kSprites, kFonts, kTilesets };
// Only a wrong argument count raises a script error, and result is then left as it came. An
// argument without text or an unknown group quietly yields an empty array, so scripts can loop
// over the answer unchecked.
void ListOf(RValue& result, const ArgView& a, GroupList which, const char* name) {
    if (a.Count() != 1) {
        Script_RuntimeError("%s() - needs the name of the texture group", name);
        return;
    }
    const char* text = RValue_StringText(a[0]);
    const TextureGroup* g = text ? TextureGroup_FindByName(text, nullptr) : nullptr;
    if (!g) {
        RValue_InitArray(&result, RefArray_NewSized(0));
        return;
    }
    // Entry i starts 4 * i bytes in, so entry 3 is read from bytes 12 to 15.
    auto fromFile = [](const void* list, int32_t i) {
        return int32_t(ListWord(static_cast<const uint8_t*>(list) + 4 * size_t(i)));
    };
    switch (which) {
        case GroupList::kTextures:
            NumberArray(result, int32_t(g->pages.size()),
                        [](const void* list, int32_t i) { return (*static_cast<const std::vector<int32_t>*>(list))[size_t(i)]; },
                        &g->pages);
            break;
        case GroupList::kSprites: NumberArray(result, g->spriteCount, fromFile, g->sprites); break;
        case GroupList::kFonts: NumberArray(result, g->fontCount, fromFile, g->fonts); break;
        case GroupList::kTilesets: NumberArray(result, g->tilesetCount, fromFile, g->tilesets); break;
    }
}

// A group argument that is a string naming no group: the built-in's line, and null.
const TextureGroup* NamedGroup(const char* text, int32_t* index, const char* format) {
    // The format needs exactly one %s, for the name. Callers check that text is not null
    // beforehand, and use index only when a group comes back.
    const TextureGroup* g = TextureGroup_FindByName(text, index);
    if (!g) DebugConsole.Output(format, text);
    return g;
}

}  // namespace texture_builtins_cpp

using namespace texture_builtins_cpp;

int32_t Texture_PageOfHandle(int32_t handle) {
    // Page numbers win over entry handles: with 10 pages, 7 is returned as it is, while 10 is
    // looked up as an entry. A value that is neither gives -1.
    if (handle >= 0 && handle < TexturePage_Count()) return handle;
    const TexturePageEntry* entry = TPE_FromHandle(handle);
    return entry ? entry->page : -1;
}

// The second argument, the priority a script passes, is ignored, and so is the outcome of the
// resolve.
void Texture_Touch(int32_t page, int32_t) {
    // The device keeps every texture it has alike: resolving (and so loading) is all there is.
    Texture_Resolve(page, false, false, false, true);
}

// Fills out with left, top, right and bottom in texture coordinates, then the trim offsets in
// pixels, then the share of the frame's width and height that is kept. The defaults go in first,
// so a null entry or a page that does not resolve reads as a whole, untrimmed texture. With x 64,
// width 32 and texelWidth 1/256, left is 0.25 and right 0.375; a targetWidth of 30 in a frameWidth
// of 40 gives 0.75.
void Texture_UVArray(const TexturePageEntry* entry, double out[8]) {
    static constexpr double kDefault[8] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int i = 0; i < 8; ++i) out[i] = kDefault[i];
    const TexturePage* p = entry ? Texture_Resolve(entry->page, false, false, false, true) : nullptr;
    if (!p) return;
    const float u = p->texelWidth, v = p->texelHeight;
    out[0] = double(float(entry->x) * u);
    out[1] = double(float(entry->y) * v);
    out[2] = double(float(entry->x + entry->width) * u);
    out[3] = double(float(entry->y + entry->height) * v);
    out[4] = entry->xOffset;
    out[5] = entry->yOffset;
    // An entry with no untrimmed size (hand-made or forged) covers its frame whole.
    out[6] = entry->frameWidth != 0 ? double(entry->targetWidth) / double(entry->frameWidth) : 1.0;
    out[7] = entry->frameHeight != 0 ? double(entry->targetHeight) / double(entry->frameHeight) : 1.0;
}

BUILTIN(F_TextureIsReady) {
    ArgView a(argc, args);
    // Stands as the answer for a missing argument and for an unknown group.
    result.SetReal(0);
    if (!a.Has(0)) return;
    // Text selects a group by name; anything else is read as a number and handed to the page
    // function. texture_prefetch and texture_flush split the same way.
    if (const char* name = RValue_StringText(a[0])) {
        int32_t index = -1;
        if (NamedGroup(name, &index, "texture_is_ready(): Texture group %s not found\n"))
            result.SetReal(TextureGroup_IsReady(index) ? 1 : 0);
        return;
    }
    result.SetReal(Texture_IsReady(a.Int32(0)) ? 1 : 0);
}

BUILTIN(F_TexturePrefetch) {
    ArgView a(argc, args);
    // Stays -1 whether or not the prefetch happens, so a script learns of an unknown group only
    // from the console.
    result.SetReal(-1);
    if (!a.Has(0)) return;
    if (const char* name = RValue_StringText(a[0])) {
        int32_t index = -1;
        if (NamedGroup(name, &index, "texture_prefetch(): Texture group %s not found\n")) TextureGroup_Prefetch(index);
        return;
    }
    Texture_Prefetch(a.Int32(0));
}

BUILTIN(F_TextureFlush) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (!a.Has(0)) return;
    if (const char* name = RValue_StringText(a[0])) {
        int32_t index = -1;
        if (NamedGroup(name, &index, "texture_flush(): Texture group %s not found\n")) TextureGroup_Flush(index);
        return;
    }
    Texture_FlushPage(a.Int32(0));
}

BUILTIN(F_TexturegroupGetTextures) {
    ListOf(result, ArgView(argc, args), GroupList::kTextures, "texturegroup_get_textures");
}
BUILTIN(F_TexturegroupGetSprites) {
    ListOf(result, ArgView(argc, args), GroupList::kSprites, "texturegroup_get_sprites");
}
BUILTIN(F_TexturegroupGetFonts) {
    ListOf(result, ArgView(argc, args), GroupList::kFonts, "texturegroup_get_fonts");
}
BUILTIN(F_TexturegroupGetTilesets) {
    ListOf(result, ArgView(argc, args), GroupList::kTilesets, "texturegroup_get_tilesets");
}

BUILTIN(F_TexturegroupGetNames) {
    const int32_t count = TextureGroup_Count();
    RefArray* array = RefArray_NewSized(count);
    // A name's position in the array is its group's index.
    for (int32_t i = 0; i < count; ++i) RValue_SetString(&array->elements[i], TextureGroup_Get(i)->name);
    RValue_InitArray(&result, array);
}

BUILTIN(F_TexturegroupLoad) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const char* name = RValue_StringText(a[0]);
    if (!name) return;
    int32_t index = -1;
    if (!NamedGroup(name, &index, "texturegroup_load(): Texture group \"%s\" not found\n")) return;
    // Prefetching is on unless the script passes a second argument that turns it off.
    const bool prefetch = a.Has(1) ? a.Bool(1) : true;
    // The manager's success flag becomes 0 for success and -1 for failure, the same -1 an unknown
    // name gives.
    result.SetReal(TextureLoadManager::LoadGroup(index, prefetch, TextureLoadManager::Asynchronous()) ? 0 : -1);
}

BUILTIN(F_TexturegroupUnload) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const char* name = RValue_StringText(a[0]);
    if (!name) return;
    int32_t index = -1;
    if (!NamedGroup(name, &index, "texturegroup_unload(): Texture group \"%s\" not found\n")) return;
    result.SetReal(TextureLoadManager::UnloadGroup(index) ? 0 : -1);
}

BUILTIN(F_TexturegroupGetStatus) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const char* name = RValue_StringText(a[0]);
    if (!name) return;
    int32_t index = -1;
    if (!NamedGroup(name, &index, "texturegroup_get_status(): Texture group \"%s\" not found\n")) return;
    const int32_t status = TextureGroup_GetStatus(index);
    // An unknown group also returns -1, so the console line is what tells the two cases apart.
    if (status == -1)
        DebugConsole.Output("texturegroup_get_status(): The status of texture group \"%s\" cannot be determined\n", name);
    result.SetReal(status);
}

BUILTIN(F_TexturegroupSetMode) {
    ArgView a(argc, args);
    result.SetReal(-1);
    // The sense is inverted: true for the first argument turns implicit loading off. Each of the
    // three arguments is applied on its own, and an omitted one leaves its setting alone.
    if (a.Has(0)) TextureLoadManager::SetImplicitLoading(!a.Bool(0));
    if (a.Has(1)) {
        const bool debug = a.Bool(1);
        TextureLoadManager::SetDebugView(debug);
        // Opening the window must also set kShown. Closing clears just this window's bit, so other
        // open windows and kShown stay as they are.
        if (debug) g_DebugOverlay.openMask |= kTextureGroupWindow | DebugOverlayState::kShown;
        else g_DebugOverlay.openMask &= ~kTextureGroupWindow;
    }
    if (a.Has(2)) {
        int32_t sprite = a.Int32(2);
        // The null test has to come first, as the hook may be unset. A rejected sprite becomes -1,
        // which is still passed on and so replaces an earlier choice.
        if (!g_TextureBuiltinServices.spriteExists || !g_TextureBuiltinServices.spriteExists(sprite)) {
            DebugConsole.Output("texturegroup_mode: Specified sprite %d does not exist, switching back to default\n",
                                sprite);
            sprite = -1;
        }
        TextureLoadManager::SetLoadingSprite(sprite);
    }
}

BUILTIN(F_TextureDebugMessages) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (a.Has(0)) Texture_SetDebugLevel(a.Int32(0));
}

BUILTIN(F_TextureGetWidth) {
    ArgView a(argc, args);
    result.SetReal(a.Has(0) ? Texture_GetUVWidth(a.Int32(0)) : 1.0);
}

BUILTIN(F_TextureGetHeight) {
    ArgView a(argc, args);
    result.SetReal(a.Has(0) ? Texture_GetUVHeight(a.Int32(0)) : 1.0);
}

BUILTIN(F_TexturePreload) {
    ArgView a(argc, args);
    if (!a.Has(0)) return;
    const int32_t page = Texture_PageOfHandle(a.Int32(0));
    // The load request must succeed before the page is resolved. The device copy is then prepared
    // only for a page that has a texture and does not borrow it.
    if (!Texture_RequestLoad(page, false, false, false, true)) return;
    const TexturePage* p = Texture_Resolve(page, false, true, false, true);
    if (p && p->texture && !p->borrowed) GR_Texture_Prepare(p->texture);
}

BUILTIN(F_TextureSetPriority) {
    ArgView a(argc, args);
    if (!a.Has(1)) return;
    Texture_Touch(Texture_PageOfHandle(a.Int32(0)), a.Int32(1));
}

BUILTIN(F_TextureGlobalScale) {
    ArgView a(argc, args);
    const int32_t scale = a.Has(0) ? a.Int32(0) : 0;
    // A power of two has a single bit set, so 8 & 7 is 0 while 6 & 5 is 4 and is refused. Zero
    // would pass that bit test, hence the separate check, which also turns a missing argument into
    // the error.
    if (scale <= 0 || (scale & (scale - 1)) != 0) {
        Script_RuntimeError("texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
        return;
    }
    Image_SetTextureGlobalScale(scale);
}

BUILTIN(F_TextureGetUvs) {
    ArgView a(argc, args);
    double uvs[8];
    // The argument is looked up only as an entry handle; without a match the script gets the
    // default eight values.
    Texture_UVArray(a.Has(0) ? TPE_FromHandle(a.Int32(0)) : nullptr, uvs);
    RefArray* array = RefArray_NewSized(8);
    for (int32_t i = 0; i < 8; ++i) array->elements[i].SetReal(uvs[i]);
    // Lets go of whatever result still held before the array overwrites it.
    result.Free();
    RValue_InitArray(&result, array);
}

void Texture_RegisterFunctions(bool version2) {
    // Without version2 nothing is registered here.
    if (!version2) return;
    // The last column is the argument count; the two rows with -1 are built-ins that test for
    // their optional arguments themselves.
    static constexpr BuiltinFunctionEntry kRows[] = {
        {"texture_is_ready", F_TextureIsReady, 1},
        {"texture_prefetch", F_TexturePrefetch, 1},
        {"texture_flush", F_TextureFlush, 1},
        {"texturegroup_get_textures", F_TexturegroupGetTextures, 1},
        {"texturegroup_get_sprites", F_TexturegroupGetSprites, 1},
        {"texturegroup_get_fonts", F_TexturegroupGetFonts, 1},
        {"texturegroup_get_tilesets", F_TexturegroupGetTilesets, 1},
        {"texturegroup_get_names", F_TexturegroupGetNames, 0},
        {"texturegroup_load", F_TexturegroupLoad, -1},
        {"texturegroup_unload", F_TexturegroupUnload, 1},
        {"texturegroup_get_status", F_TexturegroupGetStatus, 1},
        {"texturegroup_set_mode", F_TexturegroupSetMode, -1},
        {"texture_debug_messages", F_TextureDebugMessages, 1},
    };
    Builtins_Register(kRows);
}
