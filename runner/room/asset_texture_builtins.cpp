/*
 * Answers script queries about sprites and tile sets: UV coordinates, texture handles and a struct
 * describing a whole sprite. The UV and texture builtins resolve their first argument through
 * AtSprite or AtTileset and stop on null, then share AtUVArray or AtTextureHandle for the result.
 * F_SpriteGetInfo builds its struct member by member through the AtSet helpers, adding frames,
 * skeleton and sequence parts according to the sprite. The helpers that build nested arrays and
 * structs release their own references once the values have been stored.
 */
#include "runner/room/asset_texture_builtins.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/graphics/surface_builtins.h"
#include "runner/graphics/texture_builtins.h"
#include "runner/graphics/texture_page.h"
#include "runner/instance/instance.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_string.h"
#include "runner/room/background.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/rvalue.h"
#include "runner/sequence/sequence.h"
#include "runner/sequence/sprite_sequence.h"
#include "runner/sprite/sprite.h"

namespace asset_texture_builtins_cpp {

// Replaces result with a new array of eight numbers. A null entry is passed on to Texture_UVArray,
// which is how a sprite without frames is answered.
void AtUVArray(RValue& result, const TexturePageEntry* entry) {
    double uvs[8];
    Texture_UVArray(entry, uvs);
    RefArray* array = RefArray_NewSized(8);
    for (int32_t i = 0; i < 8; ++i) array->elements[i].InitReal(uvs[i]);
    result.Free();
    RValue_InitArray(&result, array);
}

// A texture handle as scripts hold it: a pointer value naming the page entry (or the bare page).
void AtTextureHandle(RValue& result, const SpriteFrameRef& ref) {
    // The page entry wins when there is one; the page number is used for a frame that has no
    // entry.
    const int64_t handle = ref.entry ? TPE_Handle(ref.entry) : ref.page;
    result.Free();
    result.InitPointer(reinterpret_cast<void*>(intptr_t(handle)));
}

// Returns null after reporting a missing sprite. Script_RuntimeError can return when errors are
// suppressed, so callers must test the pointer themselves.
CSprite* AtSprite(const ArgView& a) {
    const int32_t index = a.Ref(0, REFTYPE_SPRITE, false);
    CSprite* sprite = Sprite_Exists(index) ? Sprite_FromIndex(index) : nullptr;
    if (!sprite) Script_RuntimeError("Trying to get texture from non-existing sprite.");
    return sprite;
}

}  // namespace asset_texture_builtins_cpp

using namespace asset_texture_builtins_cpp;

BUILTIN(F_SpriteGetUvs) {
    const ArgView a(argc, args);
    CSprite* sprite = AtSprite(a);
    int32_t frame = a.Int32(1);
    if (!sprite) return;
    // Any type but bitmap is refused, skeletons included, whereas F_SpriteGetTexture names the two
    // types it rejects.
    if (sprite->spriteType != SPRITE_BITMAP) {
        Script_RuntimeError("sprite_get_uvs: not supported for vector sprites");
        return;
    }
    // A negative frame asks for the calling instance's own, rounded down.
    if (frame < 0) {
        auto* instance = self && self->IsInstance() ? static_cast<CInstance*>(self) : nullptr;
        // An image index of 2.7 gives frame 2. Without a calling instance, for example when self
        // is a plain struct, frame 0 is used.
        frame = instance ? int32_t(std::floor(instance->GetImageIndex())) : 0;
    }
    // Without frames there is nothing to look up, so the array is built from a null entry and the
    // script still gets eight numbers.
    if (sprite->frameCount <= 0) {
        AtUVArray(result, nullptr);
        return;
    }
    AtUVArray(result, sprite->GetFrameTPE(frame).entry);
}

BUILTIN(F_SpriteGetTexture) {
    const ArgView a(argc, args);
    CSprite* sprite = AtSprite(a);
    const int32_t frame = a.Int32(1);
    if (!sprite) return;
    if (sprite->spriteType == SPRITE_VECTOR || sprite->spriteType == SPRITE_SKELETON) {
        // Set before the error is raised, so that a script which carries on after it finds -1 as
        // the texture.
        result.SetReal(-1);
        Script_RuntimeError(sprite->spriteType == SPRITE_VECTOR
                                ? "sprite_get_texture: not supported for vector sprites"
                                : "sprite_get_texture: not supported for skeleton based sprites");
        return;
    }
    // The frame is passed on as given: a negative one does not stand for the caller's own frame
    // here, unlike in F_SpriteGetUvs.
    AtTextureHandle(result, sprite->GetFrameTPE(frame));
}

namespace asset_texture_builtins_cpp {

// The tile set counterpart of AtSprite, with the same contract: a null return means the error has
// been reported and the caller should simply leave.
const CBackground* AtTileset(const ArgView& a) {
    const int32_t index = a.Int32(0);
    if (!Background_IsDefined(index)) {
        Script_RuntimeError("Trying to get texture from non-existing background.");
        return nullptr;
    }
    return Background_FromIndex(index);
}

}  // namespace asset_texture_builtins_cpp

BUILTIN(F_TilesetGetUvs) {
    const ArgView a(argc, args);
    const CBackground* background = AtTileset(a);
    if (!background) return;
    AtUVArray(result, background->PageEntry());
}

BUILTIN(F_TilesetGetTexture) {
    const ArgView a(argc, args);
    const CBackground* background = AtTileset(a);
    if (!background) return;
    // The reference is filled by hand so that tile sets go through the same entry-before-page
    // choice as sprite frames.
    SpriteFrameRef ref;
    ref.entry = background->PageEntry();
    ref.page = background->texture;
    AtTextureHandle(result, ref);
}

namespace asset_texture_builtins_cpp {

// Turns the member name into a variable id and stores the value as a whole, not as an array
// element. The caller keeps its own value and has to free it if it holds a string, array or
// struct.
void AtSet(QZObjectBase* target, const char* name, const RValue& value) {
    Object_SetVariable(target, Variable_GetIdForName(name), ARRAY_NO_INDEX, &value);
}

// A real owns no memory, so the temporary needs no Free; AtSetBool relies on the same.
void AtSetNumber(QZObjectBase* target, const char* name, double value) {
    RValue v;
    v.InitReal(value);
    AtSet(target, name, v);
}

void AtSetBool(QZObjectBase* target, const char* name, bool value) {
    RValue v;
    v.InitBool(value);
    AtSet(target, name, v);
}

// One struct per frame, from the frame's page entry (a bare page gives its index alone).
void AtSetFrames(QZObjectBase* info, const CSprite& sprite) {
    RValue frames;
    RValue_InitArray(&frames, RefArray_New());
    for (int32_t i = 0; i < sprite.frameCount; ++i) {
        const SpriteFrameRef ref = sprite.GetFrameTPE(i);
        const TexturePageEntry* e = ref.entry;
        RValue frame;
        frame.InitUndefined();  // Struct_New releases what it is given
        Struct_New(&frame);
        // A frame without a page entry keeps the full set of members, with zeros for its geometry,
        // so scripts can read them without checking.
        AtSetNumber(frame.obj, "x", e ? e->x : 0);
        AtSetNumber(frame.obj, "y", e ? e->y : 0);
        AtSetNumber(frame.obj, "w", e ? e->width : 0);
        AtSetNumber(frame.obj, "h", e ? e->height : 0);
        AtSetNumber(frame.obj, "x_offset", e ? e->xOffset : 0);
        AtSetNumber(frame.obj, "y_offset", e ? e->yOffset : 0);
        AtSetNumber(frame.obj, "crop_width", e ? e->targetWidth : 0);
        AtSetNumber(frame.obj, "crop_height", e ? e->targetHeight : 0);
        AtSetNumber(frame.obj, "original_width", e ? e->frameWidth : 0);
        AtSetNumber(frame.obj, "original_height", e ? e->frameHeight : 0);
        // This is the bare page number, not the pointer handle that F_SpriteGetTexture returns.
        AtSetNumber(frame.obj, "texture", ref.page);
        RefArray_SetElement(&frames, &frame, nullptr, i);
        // Drops the local reference; the struct lives on through the array element.
        frame.Free();
    }
    // An array that would be empty is the number 0.
    if (frames.arr->length == 0) {
        // The empty array has to be released before the value is overwritten, or its reference
        // would be lost.
        frames.Free();
        frames.InitReal(0);
    }
    AtSet(info, "frames", frames);
    frames.Free();
}

// An array of texts, or the number 0 when it would be empty.
void AtSetTexts(QZObjectBase* info, const char* name, const std::vector<std::string>& texts, bool zeroWhenEmpty) {
    RValue array;
    if (texts.empty() && zeroWhenEmpty) {
        array.InitReal(0);
    } else {
        RValue_InitArray(&array, RefArray_NewSized(int32_t(texts.size())));
        for (size_t i = 0; i < texts.size(); ++i) RValue_SetString(&array.arr->elements[i], texts[i].c_str());
    }
    AtSet(info, name, array);
    array.Free();
}

// The members of a skeleton sprite with skeleton data: pages, names, bones and slots.
void AtSetSkeleton(QZObjectBase* info, const CSprite& sprite) {
    const SkeletonSpriteData& d = *sprite.skeleton;
    const int32_t pages = d.GetPageCount();
    AtSetNumber(info, "num_atlas", pages);
    RValue textures;
    if (pages == 0) {
        textures.InitReal(0);
    } else {
        RValue_InitArray(&textures, RefArray_NewSized(pages));
        for (int32_t i = 0; i < pages; ++i)
            textures.arr->elements[i].SetReal(d.atlas->pages[size_t(i)]->rendererObject
                                                  ? SkeletonPage_Texture(d.atlas->pages[size_t(i)].get())
                                                  : -1);
    }
    AtSet(info, "atlas_textures", textures);
    textures.Free();
    AtSetBool(info, "premultiplied", d.IsPremultiplied());
    // With an atlas but no skeleton data the struct ends here: the page members are set, and
    // names, bones and slots are absent.
    if (!d.data) return;
    AtSetTexts(info, "animation_names", d.AnimationNames(), true);
    AtSetTexts(info, "skin_names", d.SkinNames(), true);
    RValue bones;
    RValue_InitArray(&bones, RefArray_New());
    for (size_t i = 0; i < d.data->bones.size(); ++i) {
        const skel::BoneData& b = *d.data->bones[i];
        RValue bone;
        bone.InitUndefined();  // Struct_New releases what it is given
        Struct_New(&bone);
        RValue text;
        // A root bone has no parent, so its "parent" member stays undefined. The same value is
        // then reused for the bone's own name.
        text.InitUndefined();
        if (b.parent) RValue_SetString(&text, b.parent->name.c_str());
        AtSet(bone.obj, "parent", text);
        RValue_SetString(&text, b.name.c_str());
        AtSet(bone.obj, "name", text);
        text.Free();
        // Position in the skeleton's bone list, the same as the struct's index in the array.
        AtSetNumber(bone.obj, "index", double(i));
        AtSetNumber(bone.obj, "length", b.length);
        AtSetNumber(bone.obj, "x", b.x);
        AtSetNumber(bone.obj, "y", b.y);
        AtSetNumber(bone.obj, "rotation", b.rotation);
        AtSetNumber(bone.obj, "scale_x", b.scaleX);
        AtSetNumber(bone.obj, "scale_y", b.scaleY);
        AtSetNumber(bone.obj, "shear_x", b.shearX);
        AtSetNumber(bone.obj, "shear_y", b.shearY);
        AtSetNumber(bone.obj, "transform_mode", double(int(b.transformMode)));
        RefArray_SetElement(&bones, &bone, nullptr, int32_t(i));
        bone.Free();
    }
    if (bones.arr->length == 0) bones.Free(), bones.InitReal(0);
    AtSet(info, "bones", bones);
    bones.Free();
    RValue slots;
    RValue_InitArray(&slots, RefArray_New());
    for (size_t i = 0; i < d.data->slots.size(); ++i) {
        const skel::SlotData& sd = *d.data->slots[i];
        RValue slot;
        slot.InitUndefined();  // Struct_New releases what it is given
        Struct_New(&slot);
        RValue text;
        // Initialised directly as a string because the value is fresh; the later texts replace it
        // in place, and a single Free ends it.
        RValue_InitString(&text, sd.name.c_str());
        AtSet(slot.obj, "name", text);
        AtSetNumber(slot.obj, "index", double(i));
        RValue_SetString(&text, sd.bone ? sd.bone->name.c_str() : "(none)");
        AtSet(slot.obj, "bone", text);
        RValue_SetString(&text, sd.attachmentName.c_str());
        AtSet(slot.obj, "attachment", text);
        text.Free();
        AtSetNumber(slot.obj, "red", sd.colour.r);
        AtSetNumber(slot.obj, "green", sd.colour.g);
        AtSetNumber(slot.obj, "blue", sd.colour.b);
        AtSetNumber(slot.obj, "alpha", sd.colour.a);
        AtSetNumber(slot.obj, "blend_mode", double(int(sd.blend)));
        // The four dark members exist just on slots with a dark colour, so scripts have to test
        // for them before reading.
        if (sd.hasDark) {
            AtSetNumber(slot.obj, "dark_red", sd.dark.r);
            AtSetNumber(slot.obj, "dark_green", sd.dark.g);
            AtSetNumber(slot.obj, "dark_blue", sd.dark.b);
            AtSetNumber(slot.obj, "dark_alpha", sd.dark.a);
        }
        AtSetTexts(slot.obj, "attachments", d.GetSlotAttachmentNames(sd.name), false);
        RefArray_SetElement(&slots, &slot, nullptr, int32_t(i));
        slot.Free();
    }
    if (slots.arr->length == 0) slots.Free(), slots.InitReal(0);
    AtSet(info, "slots", slots);
    slots.Free();
}

// A new struct appended to the array, to be filled.
QZObjectBase* AtAppendStruct(RValue& array) {
    RValue entry;
    entry.InitUndefined();  // Struct_New releases what it is given
    Struct_New(&entry);
    QZObjectBase* made = entry.obj;
    // Writing at the current length appends: an array of two elements receives the new one at
    // index 2.
    RefArray_SetElement(&array, &entry, nullptr, array.arr->length);
    entry.Free();
    return made;
}

// Sets the array as the member, or the number 0 when it holds nothing.
void AtSetArrayOrZero(QZObjectBase* info, const char* name, RValue& array) {
    if (array.arr->length == 0) {
        array.Free();
        array.InitReal(0);
    }
    AtSet(info, name, array);
    array.Free();
}

// The broadcast messages of the sprite's frame sequence (frame and text, in key order and, within
// a key, message order) and the keys of its frames track (frame, duration, image index); a
// sequence without a frames track has no "frame_info".
void AtSetFrameSequence(QZObjectBase* info, const CSequence& sequence) {
    RValue messages;
    RValue_InitArray(&messages, RefArray_New());
    // Stands in for a missing messageEvents, so the loop runs zero times and "messages" becomes 0.
    static const std::vector<CKeyframe*> kNoKeys;
    for (const CKeyframe* keyframe : sequence.messageEvents ? sequence.messageEvents->keys : kNoKeys) {
        const CTrackKey* key = keyframe ? keyframe->FirstKey() : nullptr;
        if (!key) continue;
        // One key can carry several messages, and each becomes its own struct: two texts on a key
        // at time 10 give two entries with frame 10.
        for (const auto& [present, text] : key->messages) {
            QZObjectBase* entry = AtAppendStruct(messages);
            AtSetNumber(entry, "frame", keyframe->time);
            RValue message;
            message.InitUndefined();
            // A message not marked present still gets an entry, whose text stays undefined.
            if (present) RValue_SetString(&message, text.c_str());
            AtSet(entry, "message", message);
            message.Free();
        }
    }
    AtSetArrayOrZero(info, "messages", messages);

    const CSequenceBaseTrack* frames = Sequence_FramesTrack(&sequence);
    // The messages are already stored by now, so leaving early affects "frame_info" alone, which
    // is set to undefined.
    if (!frames || !frames->store) {
        RValue undefined;
        undefined.InitUndefined();
        AtSet(info, "frame_info", undefined);
        return;
    }
    RValue keys;
    RValue_InitArray(&keys, RefArray_New());
    for (const CKeyframe* keyframe : frames->store->keys) {
        // Empty key slots are skipped, so an index in the result need not equal the index in the
        // track.
        if (!keyframe) continue;
        const CTrackKey* key = keyframe->FirstKey();
        QZObjectBase* entry = AtAppendStruct(keys);
        AtSetNumber(entry, "frame", keyframe->time);
        AtSetNumber(entry, "duration", keyframe->length);
        // A keyframe without a key is still listed with its time and length, and its image index
        // is -1.
        AtSetNumber(entry, "image_index", key ? key->asset : -1);
    }
    AtSetArrayOrZero(info, "frame_info", keys);
}

}  // namespace asset_texture_builtins_cpp

BUILTIN(F_SpriteGetInfo) {
    const ArgView a(argc, args);
    // Set first because a missing sprite returns quietly: scripts then see undefined, where
    // AtSprite would raise an error.
    result.SetUndefined();
    const int32_t index = a.RefBounded(0, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
    const CSprite* sprite = Sprite_Exists(index) ? Sprite_FromIndex(index) : nullptr;
    if (!sprite) return;
    Struct_New(&result);
    // Borrowed from result, which owns the struct, so result must not be reassigned while members
    // are being added.
    QZObjectBase* info = result.obj;
    AtSetNumber(info, "width", sprite->width);
    AtSetNumber(info, "height", sprite->height);
    AtSetNumber(info, "xoffset", sprite->xorigin);
    AtSetNumber(info, "yoffset", sprite->yorigin);
    AtSetBool(info, "transparent", sprite->transparent);
    AtSetBool(info, "smooth", sprite->smooth);
    AtSetBool(info, "preload", sprite->preload);
    AtSetNumber(info, "type", sprite->spriteType);
    AtSetNumber(info, "bbox_left", sprite->bboxLeft);
    AtSetNumber(info, "bbox_top", sprite->bboxTop);
    AtSetNumber(info, "bbox_right", sprite->bboxRight);
    AtSetNumber(info, "bbox_bottom", sprite->bboxBottom);
    RValue name;
    name.InitUndefined();
    RValue_SetString(&name, sprite->name ? sprite->name : "");
    AtSet(info, "name", name);
    name.Free();
    const bool bitmap = sprite->spriteType == SPRITE_BITMAP;
    // A bitmap sprite whose first frame is not valid reports 0 images whatever its frameCount
    // says; other types give the count directly.
    AtSetNumber(info, "num_subimages", bitmap && !sprite->GetFrameTPE(0).Valid() ? 0 : sprite->frameCount);
    const CSequence* sequence = Sprite_FrameSequence(sprite);
    // Without a frame sequence the speed reads 1 and its type -1.
    AtSetNumber(info, "frame_speed", sequence ? sequence->playbackSpeed : 1);
    AtSetNumber(info, "frame_type", sequence ? sequence->playbackSpeedType : -1);
    // The two flags exclude each other: kind 1 sets the first, kind 2 the second, and any other
    // kind leaves both false.
    AtSetBool(info, "use_mask", sprite->collisionKind == 1);
    AtSetBool(info, "rotated_bounds", sprite->collisionKind == 2);
    // Until the masks have been built the stored chunkMaskCount is reported; afterwards it is the
    // number actually built.
    AtSetNumber(info, "num_masks", sprite->masksBuilt ? double(sprite->builtMasks.size()) : sprite->chunkMaskCount);
    if (bitmap) AtSetFrames(info, *sprite);
    // These tests are what AtSetSkeleton depends on. A skeleton sprite without its data or atlas
    // just lacks those members.
    if (sprite->spriteType == SPRITE_SKELETON && sprite->skeleton && sprite->skeleton->atlas) AtSetSkeleton(info, *sprite);
    RValue undefined;
    undefined.InitUndefined();
    AtSet(info, "nineslice", undefined);
    if (sequence) {
        AtSetFrameSequence(info, *sequence);
    } else {
        // Both members exist even without a sequence, so scripts can tell undefined here from the
        // 0 that an empty list gives.
        AtSet(info, "frame_info", undefined);
        AtSet(info, "messages", undefined);
    }
}
