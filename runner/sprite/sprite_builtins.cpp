#include "runner/sprite/sprite_builtins.h"

#include <cstring>
#include <strings.h>

#include "runner/builtin/builtin_args.h"
#include "runner/graphics/font/font_builtins.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_group.h"
#include "runner/graphics/texture_page.h"
#include "runner/graphics/vertex_builder.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_string.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_add_ext.h"
#include "runner/sprite/sprite_edit.h"

SpriteBuiltinServices g_SpriteBuiltinServices;

namespace sprite_builtins_cpp {

// An argument past the count reads as undefined, never outside the array.
RValue* ArgsFor(int32_t argc, RValue* args, int32_t n) {
    static RValue undefined[16];
    return n < argc ? args : undefined;
}

// The sprite argument, checked against the table (an empty slot raises the invalid reference
// error); the sprite or null.
CSprite* Bounded(int32_t argc, RValue* args, int32_t n = 0) {
    const int32_t index =
        Arg_GetRefBounded(ArgsFor(argc, args, n), n, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
    return Sprite_FromIndex(index);
}

// No table check; a reference of another type reads as no sprite.
CSprite* Lenient(int32_t argc, RValue* args, int32_t n = 0) {
    return Sprite_FromIndex(Arg_GetRef(ArgsFor(argc, args, n), n, REFTYPE_SPRITE, true));
}

int32_t Int(int32_t argc, RValue* args, int32_t n) { return builtin_args::Int32(ArgsFor(argc, args, n), n); }
float Flt(int32_t argc, RValue* args, int32_t n) { return builtin_args::Float(ArgsFor(argc, args, n), n); }

void MarkDirty(const CSprite* s) {
    if (s && g_SpriteBuiltinServices.markInstancesBBoxDirty) g_SpriteBuiltinServices.markInstancesBBoxDirty(s->spriteIndex);
}

}  // namespace sprite_builtins_cpp

using namespace sprite_builtins_cpp;

void F_SpriteExists(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    result.SetReal(Lenient(argc, args) ? 1 : 0);
}

void F_SpriteGetName(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Lenient(argc, args);
    RValue_SetString(&result, s ? Sprite_GetName(s->spriteIndex) : "<undefined>");
}

void F_SpriteGetNumber(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Lenient(argc, args);
    result.SetReal(s ? double(s->frameCount) : -1);
}

void F_SpriteGetWidth(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Lenient(argc, args);
    result.SetReal(s ? double(s->width) : -1);
}

#define SPRITE_QUERY(routine, expression)                                                       \
    void routine(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {    \
        const CSprite* s = Bounded(argc, args);                                                 \
        result.SetReal(s ? double(expression) : -1);                                            \
    }
SPRITE_QUERY(F_SpriteGetHeight, s->height)
SPRITE_QUERY(F_SpriteGetXOffset, s->xorigin)
SPRITE_QUERY(F_SpriteGetYOffset, s->yorigin)
SPRITE_QUERY(F_SpriteGetBBoxMode, s->bboxMode)
SPRITE_QUERY(F_SpriteGetBBoxLeft, s->bboxLeft)
SPRITE_QUERY(F_SpriteGetBBoxRight, s->bboxRight)
SPRITE_QUERY(F_SpriteGetBBoxTop, s->bboxTop)
SPRITE_QUERY(F_SpriteGetBBoxBottom, s->bboxBottom)
#undef SPRITE_QUERY

void F_SpriteGetSpeed(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Bounded(argc, args);
    if (!s) DebugConsole.Output("Sprite id %d not found\n", Int(argc, args, 0));
    result.SetReal(s ? double(s->playbackSpeed) : -1);
}

void F_SpriteGetSpeedType(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Bounded(argc, args);
    if (!s) DebugConsole.Output("Sprite id %d not found\n", Int(argc, args, 0));
    result.SetReal(s ? double(s->playbackSpeedType) : -1);
}

void F_SpriteSetSpeed(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* s = Bounded(argc, args);
    if (!s) {
        DebugConsole.Output("Sprite id %d not found\n", Int(argc, args, 0));
        return;
    }
    s->playbackSpeed = Flt(argc, args, 1);
    s->playbackSpeedType = Int(argc, args, 2);
}

void F_SpriteGetTpe(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.SetReal(0); }
void F_SpriteSetCacheSize(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.SetReal(0); }
void F_SpriteSetCacheSizeExt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) { result.SetReal(0); }

void F_SpriteSetOffset(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* s = Bounded(argc, args);
    if (!s) return;
    s->xorigin = Int(argc, args, 1);
    s->yorigin = Int(argc, args, 2);
    s->ComputeRadius();
    MarkDirty(s);
}

void F_SpriteSetBBoxMode(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* s = Bounded(argc, args);
    if (!s) return;
    s->SetBBoxMode(Int(argc, args, 1));
    MarkDirty(s);
}

void F_SpriteSetBBox(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* s = Bounded(argc, args);
    if (!s) return;
    // Only a manual box takes values.
    if (s->bboxMode == 2) {
        s->bboxLeft = Flt(argc, args, 1);
        s->bboxTop = Flt(argc, args, 2);
        s->bboxRight = Flt(argc, args, 3);
        s->bboxBottom = Flt(argc, args, 4);
    }
    MarkDirty(s);
}

void F_SpriteCollisionMask(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* s = Bounded(argc, args);
    if (!s || s->frameCount <= 0) return;
    if (s->spriteType != SPRITE_BITMAP) {
        Script_RuntimeError("sprite_collision_mask: not supported for vector sprites");
        return;
    }
    const bool separate = Int(argc, args, 1) > 0;
    const int32_t mode = Int(argc, args, 2);
    const float rect[4] = {Flt(argc, args, 3), Flt(argc, args, 4), Flt(argc, args, 5), Flt(argc, args, 6)};
    const int32_t kind = Int(argc, args, 7);
    const uint32_t tolerance = uint32_t(Int(argc, args, 8)) << 24;
    s->collisionKind = kind == MASKSHAPE_RECTANGLE ? 0 : 1;
    s->SetCollisionMask(separate, mode, rect, kind, tolerance);
    MarkDirty(s);
}

void F_SpriteSetAlphaFromSprite(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* to = Bounded(argc, args, 0);
    const CSprite* from = Bounded(argc, args, 1);
    if (!to || !from) return;
    if (to->spriteType != SPRITE_BITMAP)
        return Script_RuntimeError(
            "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
    if (from->spriteType != SPRITE_BITMAP)
        return Script_RuntimeError("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                                   "transparency from is a vector sprite");
    to->SetAlphaFromSprite(*from);
}

void F_SpriteDelete(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Bounded(argc, args);
    if (!s) {
        result.SetReal(-1);
        return;
    }
    result.SetReal(Sprite_Delete(s->spriteIndex) ? 1 : 0);
}

namespace sprite_builtins_cpp {

// A vector sprite file (".qzs" in any case): this runner draws no vector sprites, so such a file
// loads as one that cannot be read.
bool IsVectorSpriteFile(const char* name) {
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return dot && strcasecmp(dot, ".qzs") == 0;
}

}  // namespace sprite_builtins_cpp

void F_SpriteAdd(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // Read from the last argument to the first: the file name last.
    const int32_t yorigin = Int(argc, args, 5), xorigin = Int(argc, args, 4);
    const bool smooth = Int(argc, args, 3) > 0, removeBack = Int(argc, args, 2) > 0;
    const int32_t frames = Int(argc, args, 1);
    const char* name = Arg_GetString(ArgsFor(argc, args, 0), 0);
    int32_t index = -1;
    if (Sprite_IsUrl(name)) {
        // An empty sprite now; the download fills it.
        index = Sprite_AddNew();
        SpriteAddRecord record{index, frames, xorigin, yorigin,
                               (removeBack ? SPRITE_ADD_REMOVE_BACK : 0) | (smooth ? SPRITE_ADD_SMOOTH : 0)};
        if (!g_SpriteBuiltinServices.httpGet || !g_SpriteBuiltinServices.httpGet(name, record)) {
            Sprite_Delete(index);
            index = -1;
        }
    } else {
        std::vector<uint8_t> bytes;
        if (name && !IsVectorSpriteFile(name) && g_SpriteBuiltinServices.readFile &&
            g_SpriteBuiltinServices.readFile(name, &bytes))
            index = Sprite_AddFromImage(bytes.data(), uint32_t(bytes.size()), frames, removeBack, smooth, xorigin, yorigin,
                                        false);
    }
    result.InitRef(REFTYPE_SPRITE, uint32_t(index));
}

void F_SpriteAddExt(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // Read from the last argument to the first: the file name last.
    const bool prefetch = argc > 4 && Arg_GetBool(args, 4);
    const int32_t yorigin = Int(argc, args, 3), xorigin = Int(argc, args, 2);
    const int32_t frames = Int(argc, args, 1);
    const char* name = Arg_GetString(ArgsFor(argc, args, 0), 0);
    int32_t index = -1;
    if (Sprite_IsUrl(name)) {
        index = Sprite_AddNew();
        const int32_t id = SpriteLoad_Queue(name, index, frames, xorigin, yorigin, prefetch);
        if (!g_SpriteBuiltinServices.httpGetForRequest || !g_SpriteBuiltinServices.httpGetForRequest(name, id))
            SpriteLoad_OnDataLoaded(id, 0, nullptr, 0);  // ends through the event, as a failed download
    } else if (name) {
        // Read before a slot is made, so that a missing file leaves the next index free.
        std::vector<uint8_t> bytes;
        if (!g_SpriteBuiltinServices.readFile || !g_SpriteBuiltinServices.readFile(name, &bytes)) {
            SpriteLoad_PostEvent(name, -1, 0, -3);
        } else if (IsVectorSpriteFile(name)) {
            SpriteLoad_PostEvent(name, -1, 0, -4);
        } else {
            index = Sprite_AddNew();
            SpriteLoad_OnFileRead(std::move(bytes), SpriteLoad_Queue(name, index, frames, xorigin, yorigin, prefetch));
        }
    }
    result.InitRef(REFTYPE_SPRITE, uint32_t(index));
}

namespace sprite_builtins_cpp {

// A rectangle of a surface as an image, or false when it cannot be read.
bool ReadSurface(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, TBitmap* out) {
    std::vector<uint8_t> rgba;
    if (w <= 0 || h <= 0 || !g_SpriteBuiltinServices.readSurface ||
        !g_SpriteBuiltinServices.readSurface(surface, x, y, w, h, &rgba) || rgba.size() != size_t(w) * size_t(h) * 4)
        return false;
    out->SetFormat(7);
    out->SetWidth(w);
    out->SetHeight(h);
    for (int32_t row = 0; row < h; ++row) {
        uint8_t* line = nullptr;
        int32_t pitch = 0;
        out->Lock(row, &line, &pitch);
        if (line) std::memcpy(line, rgba.data() + size_t(row) * size_t(w) * 4, size_t(w) * 4);
    }
    return true;
}

int32_t SurfaceArgument(int32_t argc, RValue* args, int32_t n) {
    return Arg_GetRefChecked(ArgsFor(argc, args, n), n, REFTYPE_SURFACE, g_SpriteBuiltinServices.surfaceExists, false);
}

}  // namespace sprite_builtins_cpp

void F_SpriteCreateFromSurface(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // The slot first: it is the answer whatever the surface gives.
    const int32_t index = Sprite_AddNew();
    result.SetReal(index);
    const int32_t surface = SurfaceArgument(argc, args, 0);
    const int32_t x = Int(argc, args, 1), y = Int(argc, args, 2), w = Int(argc, args, 3), h = Int(argc, args, 4);
    const bool removeBack = Int(argc, args, 5) > 0, smooth = Int(argc, args, 6) > 0;
    const int32_t xorigin = Int(argc, args, 7), yorigin = Int(argc, args, 8);
    TBitmap image;
    if (!ReadSurface(surface, x, y, w, h, &image)) return;
    if (CSprite* s = Sprite_FromIndex(index))
        s->SetFromBitmap(&image, 1, removeBack, smooth, false, xorigin, yorigin, !removeBack);
}

void F_SpriteAddFromSurface(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* s = Bounded(argc, args);
    const int32_t surface = SurfaceArgument(argc, args, 1);
    const int32_t x = Int(argc, args, 2), y = Int(argc, args, 3), w = Int(argc, args, 4), h = Int(argc, args, 5);
    const bool removeBack = Int(argc, args, 6) > 0, smooth = Int(argc, args, 7) > 0;
    if (!s) return;
    if (s->spriteType != SPRITE_BITMAP) return Script_RuntimeError("sprite_add_from_surface: not supported with vector sprites");
    if (s->frameBitmaps.empty())
        return Script_RuntimeError("sprite_add_from_surface() requires the destination sprite to have been duplicated");
    TBitmap image;
    if (!ReadSurface(surface, x, y, w, h, &image)) return;
    s->AddFrameFromBitmap(&image, removeBack, smooth, !removeBack);
    MarkDirty(s);
}

void F_SpriteReplace(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* s = Bounded(argc, args);
    if (!s) {
        result.SetReal(-1);
        return;
    }
    const char* name = Arg_GetString(ArgsFor(argc, args, 1), 1);
    const int32_t frames = Int(argc, args, 2);
    const bool removeBack = Int(argc, args, 3) > 0, smooth = Int(argc, args, 4) > 0;
    const int32_t xorigin = Int(argc, args, 5), yorigin = Int(argc, args, 6);
    result.SetReal(0);
    if (Sprite_IsUrl(name)) {
        // Replaced when the download ends; false now.
        SpriteAddRecord record{s->spriteIndex, frames, xorigin, yorigin,
                               SPRITE_ADD_PRECISE | SPRITE_ADD_REPLACE | (removeBack ? SPRITE_ADD_REMOVE_BACK : 0) |
                                   (smooth ? SPRITE_ADD_SMOOTH : 0)};
        if (g_SpriteBuiltinServices.httpGet) g_SpriteBuiltinServices.httpGet(name, record);
        return;
    }
    std::vector<uint8_t> bytes;
    if (!name || !g_SpriteBuiltinServices.readFile || !g_SpriteBuiltinServices.readFile(name, &bytes)) return;
    if (Sprite_LoadImage(*s, bytes.data(), uint32_t(bytes.size()), frames, removeBack, smooth, xorigin, yorigin, true)) {
        result.SetReal(1);
        MarkDirty(s);
    }
}

void F_SpriteDuplicate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Bounded(argc, args);
    if (!s) {
        result.SetReal(-1);
        return;
    }
    if (s->spriteType == SPRITE_VECTOR) return Script_RuntimeError("sprite_duplicate: not supported for vector sprites");
    if (s->spriteType == SPRITE_SKELETON)
        return Script_RuntimeError("sprite_duplicate: not supported for skeleton based sprites");
    result.SetReal(Sprite_Duplicate(s->spriteIndex));
}

namespace sprite_builtins_cpp {

// The checks of assign and merge, in their order; the two sprites or nulls after the error.
bool PairChecks(const char* what, const char* missing, CSprite* to, CSprite* from) {
    if (!to || !from) {
        Script_RuntimeError("%s", missing);
        return false;
    }
    const struct {
        const CSprite* sprite;
        int32_t type;
        const char* text;
    } checks[] = {
        {to, SPRITE_VECTOR, "not supported for vector sprites - destination sprite is a vector sprite"},
        {from, SPRITE_VECTOR, "not supported for vector sprites - source sprite is a vector sprite"},
        {to, SPRITE_SKELETON, "not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {from, SPRITE_SKELETON, "not supported for skeleton based sprites - source sprite is a skeleton sprite"},
    };
    for (const auto& c : checks)
        if (c.sprite->spriteType == c.type) {
            Script_RuntimeError("%s: %s", what, c.text);
            return false;
        }
    return true;
}

}  // namespace sprite_builtins_cpp

void F_SpriteAssign(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* to = Bounded(argc, args, 0);
    CSprite* from = Bounded(argc, args, 1);
    if (!PairChecks("sprite_assign", "Cannot assign to or from non-existing sprite", to, from)) return;
    if (!Sprite_Assign(to->spriteIndex, from->spriteIndex)) Script_RuntimeError("Error assigning a sprite.");
}

void F_SpriteMerge(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    CSprite* to = Bounded(argc, args, 0);
    CSprite* from = Bounded(argc, args, 1);
    if (!PairChecks("sprite_merge", "Cannot merge to or from non-existing sprite", to, from)) return;
    to->AddFromSprite(*from);
}

void F_SpriteSave(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Bounded(argc, args);
    const int32_t frame = Int(argc, args, 1);
    const char* name = Arg_GetString(ArgsFor(argc, args, 2), 2);
    if (!s) return;
    if (s->spriteType != SPRITE_BITMAP) return Script_RuntimeError("sprite_save: not supported for vector sprites");
    if (!name) return;
    Sprite_SaveFrame(*s, frame, name);
}

void F_SpriteSaveStrip(RValue&, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const CSprite* s = Bounded(argc, args);
    const char* name = Arg_GetString(ArgsFor(argc, args, 1), 1);
    if (!s || s->frameCount <= 0 || !name) return;
    if (s->spriteType != SPRITE_BITMAP) return Script_RuntimeError("sprite_save_strip: not supported for vector sprites");
    Sprite_SaveStrip(*s, name);
}

void F_SpriteNineSliceCreate(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue*) {
    result.Free();
    result.InitObject(CNineSliceData::Create());
}

void F_SpriteGetNineSlice(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc != 1) return Script_RuntimeError("Invalid number of arguments to sprite_get_nineslice() - should be 1 argument");
    CSprite* s = Bounded(argc, args);
    if (!s) {
        DebugConsole.Output("Sprite id %d not found\n", Int(argc, args, 0));
        result.SetReal(-1);
        return;
    }
    if (!s->nineSlice || !s->nineSlice->Collected()) {
        // Plain settings become a script struct carrying the same values.
        s->SetNineSlice(s->nineSlice ? CNineSliceData::CreateCopy(*s->nineSlice) : CNineSliceData::Create());
    }
    result.Free();
    result.InitObject(s->nineSlice);
}

void F_SpriteSetNineSlice(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    if (argc != 2)
        return Script_RuntimeError("Invalid number of arguments passed to sprite_set_nineslice() - should be 2 arguments");
    result.SetReal(-1);
    CSprite* s = Bounded(argc, args);
    if (!s) {
        DebugConsole.Output("Sprite id %d not found\n", Int(argc, args, 0));
        return;
    }
    QZObjectBase* object = args[1].AsObject();
    if (object && object->objectKind == OBJECT_KIND_NINE_SLICE) {
        s->SetNineSlice(static_cast<CNineSliceData*>(object));
    } else if (!object && Int(argc, args, 1) == -1) {
        s->SetNineSlice(nullptr);
    } else {
        DebugConsole.Output("Invalid second argument passed to sprite_set_nineslice() - should be a nineslice object\n");
    }
}

namespace sprite_builtins_cpp {

// The pages a bitmap sprite's frames lie on, in frame order.
std::vector<int32_t> FramePages(const CSprite& s) {
    std::vector<int32_t> pages;
    for (int32_t f = 0; f < s.frameCount; ++f) pages.push_back(s.GetFrameTPE(f).page);
    return pages;
}

// One sprite of prefetch or flush: 0 when done, -1 for a kind that has no pages here (the walk of
// the multi forms stops there).
int32_t Residency(const CSprite* s, int32_t id, const char* name, bool prefetch) {
    if (!s) {
        DebugConsole.Output("%s: Sprite id %d not found\n", name, id);
        return 0;
    }
    if (s->spriteType == SPRITE_VECTOR) {
        DebugConsole.Output("%s: not supported for vector sprites (sprite id %d)\n", name, id);
        return -1;
    }
    if (s->spriteType == SPRITE_SKELETON) {
        DebugConsole.Output("%s: spine sprite does not have skeleton (sprite id %d)\n", name, id);
        return -1;
    }
    // A page that only borrows the loading placeholder's texture is neither put on the device nor
    // taken off it: the texture is not its own.
    int32_t group = -1;
    for (int32_t page : FramePages(*s)) {
        if (page < 0) continue;
        if (prefetch) {
            if (TexturePage* p = Texture_Resolve(page, true, true, false, true); p && p->texture && !p->borrowed) {
                group = p->group;
                GR_Texture_Prepare(p->texture);
            }
        } else if (TexturePage* p = Texture_Find(page); p && p->texture && !p->borrowed) {
            GR_Texture_Flush(p->texture);
        }
    }
    if (prefetch) TextureGroup_UpdateStatus(group);
    return 0;
}

void ResidencyMulti(RValue& result, int32_t argc, RValue* args, const char* name, bool prefetch) {
    RValue* a = ArgsFor(argc, args, 0);
    if (a[0].Kind() != VALUE_ARRAY || !a[0].arr) {
        DebugConsole.Output("%s: parameter should be array of sprite indices\n", name);
        result.SetReal(-1);
        return;
    }
    const RefArray* array = a[0].arr;
    if (!array->elements && array->length > 0) {
        DebugConsole.Output("%s: array parameter invalid\n", name);
        result.SetReal(-1);
        return;
    }
    if (!prefetch) VertexBuilder_Flush();
    for (int32_t i = 0; i < array->length; ++i) {
        const int32_t id = Arg_GetRef(array->elements, i, REFTYPE_SPRITE, true);
        if (Residency(Sprite_FromIndex(id), id, name, prefetch) < 0) {
            result.SetReal(-1);
            return;
        }
    }
    result.SetReal(0);
}

}  // namespace sprite_builtins_cpp

void F_SpritePrefetch(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int32_t id = Arg_GetRef(ArgsFor(argc, args, 0), 0, REFTYPE_SPRITE, true);
    result.SetReal(Residency(Sprite_FromIndex(id), id, "sprite_prefetch", true));
}

void F_SpriteFlush(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    const int32_t id = Arg_GetRef(ArgsFor(argc, args, 0), 0, REFTYPE_SPRITE, true);
    // What the batch holds is drawn before the pages leave the device.
    VertexBuilder_Flush();
    result.SetReal(Residency(Sprite_FromIndex(id), id, "sprite_flush", false));
}

void F_SpritePrefetchMulti(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ResidencyMulti(result, argc, args, "sprite_prefetch_multi", true);
}

void F_SpriteFlushMulti(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    ResidencyMulti(result, argc, args, "sprite_flush_multi", false);
}

void Sprite_RegisterFunctions(bool version2) {
    struct Row {
        const char* name;
        BuiltinRoutine routine;
        int32_t count;
        bool version2Only;
    };
    // In the order of the resource table's sprite family; the rows not built yet are left out.
    static const Row kRows[] = {
        {"sprite_exists", F_SpriteExists, 1, false},
        {"sprite_get_name", F_SpriteGetName, 1, false},
        {"sprite_get_number", F_SpriteGetNumber, 1, false},
        {"sprite_get_width", F_SpriteGetWidth, 1, false},
        {"sprite_get_height", F_SpriteGetHeight, 1, false},
        {"sprite_get_xoffset", F_SpriteGetXOffset, 1, false},
        {"sprite_get_yoffset", F_SpriteGetYOffset, 1, false},
        {"sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1, false},
        {"sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1, false},
        {"sprite_get_bbox_right", F_SpriteGetBBoxRight, 1, false},
        {"sprite_get_bbox_top", F_SpriteGetBBoxTop, 1, false},
        {"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1, false},
        {"sprite_collision_mask", F_SpriteCollisionMask, 9, false},
        {"sprite_set_cache_size", F_SpriteSetCacheSize, 2, false},
        {"sprite_set_cache_size_ext", F_SpriteSetCacheSizeExt, 3, false},
        {"font_set_cache_size", F_FontSetCacheSize, 2, false},  // the fonts' row sits among the sprites'
        {"sprite_get_tpe", F_SpriteGetTpe, 2, false},
        {"sprite_set_offset", F_SpriteSetOffset, 3, false},
        {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2, false},
        {"sprite_set_bbox", F_SpriteSetBBox, 5, false},
        {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2, false},
        {"sprite_add", F_SpriteAdd, 6, false},
        {"sprite_add_ext", F_SpriteAddExt, 5, false},
        {"sprite_create_from_surface", F_SpriteCreateFromSurface, 9, false},
        {"sprite_add_from_surface", F_SpriteAddFromSurface, 8, false},
        {"sprite_replace", F_SpriteReplace, 7, false},
        {"sprite_save_strip", F_SpriteSaveStrip, 2, false},
        {"sprite_delete", F_SpriteDelete, 1, false},
        {"sprite_duplicate", F_SpriteDuplicate, 1, false},
        {"sprite_assign", F_SpriteAssign, 2, false},
        {"sprite_merge", F_SpriteMerge, 2, false},
        {"sprite_save", F_SpriteSave, 3, false},
        {"sprite_prefetch", F_SpritePrefetch, 1, false},
        {"sprite_prefetch_multi", F_SpritePrefetchMulti, 1, false},
        {"sprite_flush", F_SpriteFlush, 1, false},
        {"sprite_flush_multi", F_SpriteFlushMulti, 1, false},
        {"sprite_set_speed", F_SpriteSetSpeed, 3, true},
        {"sprite_get_speed_type", F_SpriteGetSpeedType, 1, true},
        {"sprite_get_speed", F_SpriteGetSpeed, 1, true},
        {"sprite_get_nineslice", F_SpriteGetNineSlice, 1, false},
        {"sprite_set_nineslice", F_SpriteSetNineSlice, 2, false},
        {"sprite_nineslice_create", F_SpriteNineSliceCreate, 0, false},
    };
    for (const Row& row : kRows)
        if (version2 || !row.version2Only) Function_Add(row.name, row.routine, row.count, false);
}
