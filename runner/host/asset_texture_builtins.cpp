/*
 * Answers script requests for the texture coordinates and texture handles of sprite frames and
 * tilesets. Each built-in first resolves its asset, raising a script error and stopping when there
 * is none, and then finds the texture page entry behind it. Two shared helpers turn that entry
 * into the result, either an array of eight reals or a pointer value.
 */
#include "runner/host/asset_texture_builtins.h"

#include <cmath>
#include <cstdint>

#include "runner/graphics/surface_builtins.h"
#include "runner/graphics/texture_page.h"
#include "runner/instance/instance.h"
#include "runner/room/background.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/sprite/sprite.h"

namespace asset_texture_builtins_cpp {

void AtUVArray(RValue& result, const TexturePageEntry* entry) {
    double uvs[8];
    Texture_EntryUVs(entry, uvs);
    RefArray* array = RefArray_NewSized(8);
    for (int32_t i = 0; i < 8; ++i) array->elements[i].InitReal(uvs[i]);
    // The result's earlier value is released before the array takes its place, otherwise what it
    // held would leak.
    result.Free();
    RValue_InitArray(&result, array);
}

// A texture handle as scripts hold it: a pointer value naming the page entry (or the bare page).
void AtTextureHandle(RValue& result, const SpriteFrameRef& ref) {
    // The page entry takes precedence; the page number is used only without one. It then travels
    // in the pointer's bits and is not an address to read from.
    const int64_t handle = ref.entry ? TPE_Handle(ref.entry) : ref.page;
    result.Free();
    result.InitPointer(reinterpret_cast<void*>(intptr_t(handle)));
}

// Returns null after raising the error, so callers must check before using the sprite.
CSprite* AtSprite(RValue* args) {
    const int32_t index = Arg_GetRef(args, 0, REFTYPE_SPRITE, false);
    CSprite* sprite = Sprite_Exists(index) ? Sprite_FromIndex(index) : nullptr;
    if (!sprite) Script_RuntimeError("Trying to get texture from non-existing sprite.");
    return sprite;
}

}  // namespace asset_texture_builtins_cpp

using namespace asset_texture_builtins_cpp;

void F_SpriteGetUvs(RValue& result, QZObjectBase* self, QZObjectBase*, int32_t, RValue* args) {
    CSprite* sprite = AtSprite(args);
    int32_t frame = Arg_GetInt32(args, 1);
    if (!sprite) return;
    // Every type but a bitmap is turned away here, skeleton sprites included, although the message
    // speaks of vector sprites.
    if (sprite->spriteType != SPRITE_BITMAP) {
        Script_RuntimeError("sprite_get_uvs: not supported for vector sprites");
        return;
    }
    // A negative frame asks for the calling instance's own, rounded down.
    if (frame < 0) {
        auto* instance = self && self->IsInstance() ? static_cast<CInstance*>(self) : nullptr;
        // An image index of 2.7 gives frame 2; a caller that is not an instance gets frame 0.
        frame = instance ? int32_t(std::floor(instance->GetImageIndex())) : 0;
    }
    // With no frames there is nothing to look up, so the array is built from a null entry.
    if (sprite->frameCount <= 0) {
        AtUVArray(result, nullptr);
        return;
    }
    AtUVArray(result, sprite->GetFrameTPE(frame).entry);
}

void F_SpriteGetTexture(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    CSprite* sprite = AtSprite(args);
    const int32_t frame = Arg_GetInt32(args, 1);
    if (!sprite) return;
    if (sprite->spriteType == SPRITE_VECTOR || sprite->spriteType == SPRITE_SKELETON) {
        // The result is already -1 when the error is raised.
        result.SetReal(-1);
        Script_RuntimeError(sprite->spriteType == SPRITE_VECTOR
                                ? "sprite_get_texture: not supported for vector sprites"
                                : "sprite_get_texture: not supported for skeleton based sprites");
        return;
    }
    AtTextureHandle(result, sprite->GetFrameTPE(frame));
}

namespace asset_texture_builtins_cpp {

// Like AtSprite, gives null after the error, and callers return without touching the result.
const CBackground* AtTileset(RValue* args) {
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Background_IsDefined(index)) {
        Script_RuntimeError("Trying to get texture from non-existing background.");
        return nullptr;
    }
    return Background_FromIndex(index);
}

}  // namespace asset_texture_builtins_cpp

void F_TilesetGetUvs(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    const CBackground* background = AtTileset(args);
    if (!background) return;
    // pageEntry is a file offset rather than a pointer, so it must be converted first; 0 means the
    // tileset has no entry.
    AtUVArray(result, background->pageEntry ? TPE_FromFileOffset(background->pageEntry) : nullptr);
}

void F_TilesetGetTexture(RValue& result, QZObjectBase*, QZObjectBase*, int32_t, RValue* args) {
    const CBackground* background = AtTileset(args);
    if (!background) return;
    // Wrapping the tileset as a frame reference gives it the same rule as sprites: the entry
    // first, then the bare texture page.
    SpriteFrameRef ref;
    ref.entry = background->pageEntry ? TPE_FromFileOffset(background->pageEntry) : nullptr;
    ref.page = background->texture;
    AtTextureHandle(result, ref);
}
