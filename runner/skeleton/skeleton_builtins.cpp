// The skeleton built-ins: argument reading, presets and results; the work is the skeleton
// instance's and the drawing module's.
#include "runner/skeleton/skeleton_builtins.h"

#include <cmath>
#include <string>
#include <vector>

#include "runner/ds/ds_core.h"
#include "runner/ds/ds_list.h"
#include "runner/instance/instance.h"
#include "runner/script/error/console.h"
#include "runner/script/error/error.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/skeleton/skeleton_draw.h"
#include "runner/skeleton/skeleton_instance.h"
#include "runner/sprite/sprite.h"

namespace skeleton_builtins_cpp {

// The calling instance's skeleton instance; null (the caller keeps its preset) when self is no
// instance (after the instance-context error) or its sprite is not a skeleton sprite.
CSkeletonInstance* Skeleton(QZObjectBase* self, CInstance** instance = nullptr) {
    // A null self and a self that is no instance both raise the error here. An instance without a
    // skeleton gives null further down with no error from this function.
    if (!self || !self->IsInstance()) {
        Builtin_RequireInstance(self);
        return nullptr;
    }
    auto* inst = static_cast<CInstance*>(self);
    // Written before the skeleton lookup, so a caller may get its instance along with a null
    // skeleton. On the error path it is not written at all, which is why callers start their
    // pointer at null.
    if (instance) *instance = inst;
    return inst->GetSkeletonInstance();
}

// The text goes over as a C string, so a name holding a zero byte would end there.
void SetString(RValue& result, const std::string& text) { RValue_SetString(&result, text.c_str()); }

// The sprite argument of the sprite built-ins; null when it is not a skeleton sprite.
CSprite* SkeletonSprite(const ArgView& a, int32_t n) {
    const int32_t index = a.RefBounded(n, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
    CSprite* s = Sprite_FromIndex(index);
    // An index that names no sprite and a sprite of another type give the same null, so callers
    // cannot tell the two apart.
    return s && s->spriteType == SPRITE_SKELETON ? s : nullptr;
}

// The lock is held for the lookup alone, so the answer holds for that moment. Code that goes on to
// use the list itself has to take the lock and look it up again, as F_SkeletonFindSlot does.
bool ListExists(int32_t list) {
    DsMutexGuard guard;
    return g_DsLists.Get(list) != nullptr;
}

constexpr const char* kNoList = "Data structure with index does not exist.";

// The list built-ins: a skeleton sprite and an existing list, or the errors.
bool ListArgs(const ArgView& a, const char* notSkeleton, CSprite** sprite, int32_t* list) {
    *sprite = SkeletonSprite(a, 0);
    // The sprite is settled before the list argument is read, so when both are wrong the sprite
    // error is the one raised. A skeleton sprite whose skeleton data is null counts as no
    // skeleton, which lets callers use sprite->skeleton untested after a true result.
    if (!*sprite || !(*sprite)->skeleton) {
        Script_RuntimeErrorText(notSkeleton);
        return false;
    }
    *list = a.Int32(1);
    if (!ListExists(*list)) {
        Script_RuntimeErrorText(kNoList);
        return false;
    }
    return true;
}

// Image index and track 0 back to the start (a change that did not mix).
void Restart(CInstance* instance, CSkeletonInstance* s) {
    // Both positions have to move together: the image index is what F_SkeletonFindSlot hands to
    // Update as the frame, so resetting the track alone would leave the two apart.
    instance->imageIndex = 0;
    s->SetTrackFrame(0, 0);
}

// Shared by the four create and replace built-ins. Arguments 0 to 2 are name, sprite and frame, 3
// to 7 are passed on as floats, and 8 and 9 (colour and alpha) are read only with withColour, so
// the shorter forms need not supply them.
void CreateAttachment(RValue& result, QZObjectBase* self, const ArgView& a, bool withColour, bool replace) {
    result.SetReal(-1);
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    const char* name = a.String(0);
    const int32_t spriteIndex = a.RefBounded(1, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
    const int32_t frame = a.Int32(2);
    const CSprite* sprite = Sprite_FromIndex(spriteIndex);
    // An unknown sprite or a negative frame ends quietly with the preset -1.
    if (!sprite || frame < 0) return;
    // A sprite of the wrong type is reported on the console, not as a script error, and the result
    // stays -1.
    if (sprite->spriteType != SPRITE_BITMAP) {
        DebugConsole.Output("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                            sprite->name ? sprite->name : "");
        return;
    }
    // Without colour arguments the attachment is untinted: white at full alpha.
    const uint32_t colour = withColour ? uint32_t(a.Int32(8)) : 0xFFFFFFu;
    const float alpha = withColour ? a.Float(9) : 1.0f;
    s->CreateAttachmentFromSprite(name, sprite, frame, a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Float(7), colour,
                                  alpha, replace);
    // The call above hands back nothing that is looked at, so 1 means that the arguments passed
    // the checks.
    result.SetReal(1);
}

}  // namespace skeleton_builtins_cpp

using namespace skeleton_builtins_cpp;

BUILTIN(F_SkeletonAnimationSet) {
    ArgView a(argc, args);
    result.SetReal(0);
    CInstance* instance = nullptr;
    CSkeletonInstance* s = Skeleton(self, &instance);
    if (!s) return;
    // The loop argument is optional and defaults to looping.
    const bool loop = a.Has(1) ? a.Bool(1) : true;
    // A false return is a change that did not mix, so playback starts again from frame 0. After a
    // true return the frame is left alone, since the mix goes on from it. The result is 1 either
    // way.
    if (!s->SetAnimation(a.String(0), loop, instance)) Restart(instance, s);
    result.SetReal(1);
}

BUILTIN(F_SkeletonAnimationSetExt) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CInstance* instance = nullptr;
    CSkeletonInstance* s = Skeleton(self, &instance);
    if (!s) return;
    const int32_t track = a.Int32(1);
    const bool loop = a.Has(2) ? a.Bool(2) : true;
    // The animation is set whatever the track, and the track number is tested afterwards. Only
    // track 0 is tied to the instance's image index: an unmixed change on track 2 must not restart
    // what track 0 plays.
    if (!s->SetAnimationOnTrack(a.String(0), track, loop, instance) && track == 0) Restart(instance, s);
    result.SetReal(1);
}

BUILTIN(F_SkeletonAnimationGet) {
    ArgView a(argc, args);
    SetString(result, "");
    CSkeletonInstance* s = Skeleton(self);
    // The argument counts only when it is the sole one; with any other count track 0 is asked.
    if (s) SetString(result, s->GetTrackAnimationName(a.Count() == 1 ? a.Int32(0) : 0));
}

// The same argument rule applies here, so the track is argument 0.
BUILTIN(F_SkeletonAnimationGetExt) { F_SkeletonAnimationGet(result, self, other, argc, args); }

BUILTIN(F_SkeletonAnimationMix) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    s->SetMix(a.String(0), a.String(1), a.Float(2));
    result.SetReal(1);
}

BUILTIN(F_SkeletonAnimationGetDuration) {
    ArgView a(argc, args);
    result.SetReal(0);
    // The preset 0 stays when there is no skeleton to ask.
    if (CSkeletonInstance* s = Skeleton(self)) result.SetReal(s->GetAnimationDuration(a.String(0)));
}

BUILTIN(F_SkeletonAnimationGetFrames) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (CSkeletonInstance* s = Skeleton(self)) result.SetReal(s->GetAnimationFrames(a.String(0)));
}

BUILTIN(F_SkeletonAnimationClear) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (CSkeletonInstance* s = Skeleton(self)) s->ClearTrack(a.Int32(0));
}

BUILTIN(F_SkeletonAnimationGetFrame) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (CSkeletonInstance* s = Skeleton(self)) result.SetReal(s->GetTrackFrame(a.Int32(0)));
}

BUILTIN(F_SkeletonAnimationSetFrame) {
    ArgView a(argc, args);
    result.SetReal(0);
    if (CSkeletonInstance* s = Skeleton(self)) s->SetTrackFrame(a.Int32(0), a.Float(1));
}

BUILTIN(F_SkeletonAnimationGetPosition) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CInstance* instance = nullptr;
    CSkeletonInstance* s = Skeleton(self, &instance);
    if (!s) return;
    const int32_t track = a.Int32(0);
    // Both numbers are cut to whole frames before dividing. With a duration of 30 and a track
    // frame of 15.7 the position is 15 / 30 = 0.5.
    const int32_t frames = int32_t(s->GetTrackDurationFrames(Sprite_FromIndex(instance->spriteIndex), track));
    const int32_t frame = int32_t(s->GetTrackFrame(track));
    // A track of zero frames keeps the preset -1, which also avoids dividing by zero. Otherwise
    // the share is held within 0 to 1, even when the frame lies past the duration.
    if (frames != 0) result.SetReal(std::min(1.0, std::max(0.0, double(frame) / double(frames))));
}

BUILTIN(F_SkeletonAnimationSetPosition) {
    ArgView a(argc, args);
    // The result is 0 on every path, whether or not the track was moved.
    result.SetReal(0);
    CInstance* instance = nullptr;
    CSkeletonInstance* s = Skeleton(self, &instance);
    if (!s) return;
    const int32_t track = a.Int32(0);
    const double position = a.Real(1);
    // Keeps the fraction alone, so positions wrap: 1.25 becomes 0.25, and -0.25 becomes 0.75 after
    // the next step. A position of exactly 1 becomes 0, the start and not the end.
    double p = position - std::trunc(position);
    if (p < 0) p += 1;
    const int32_t frames = int32_t(s->GetTrackDurationFrames(Sprite_FromIndex(instance->spriteIndex), track));
    if (frames == 0) return;
    // With 30 frames, 0.75 gives 22.5 and so frame 22.
    int32_t f = int32_t(frames * p);
    if (f < 0) f = 0;
    // Needed although p is a fraction: a tiny negative position such as -1e-20 rounds to exactly 1
    // when 1 is added, which would give the frame count itself, one past the last frame.
    if (f >= frames) f = frames - 1;
    s->SetTrackFrame(track, float(f));
}

BUILTIN(F_SkeletonAnimationIsLooping) {
    ArgView a(argc, args);
    result.SetBool(false);
    if (CSkeletonInstance* s = Skeleton(self)) result.SetBool(s->IsTrackLooping(a.Int32(0)));
}

BUILTIN(F_SkeletonAnimationIsFinished) {
    ArgView a(argc, args);
    result.SetBool(false);
    if (CSkeletonInstance* s = Skeleton(self)) result.SetBool(s->IsTrackFinished(a.Int32(0)));
}

BUILTIN(F_SkeletonAnimationGetEventFrames) {
    ArgView a(argc, args);
    std::vector<float> frames;
    CSkeletonInstance* s = Skeleton(self);
    if (s) s->GetEventFrames(a.String(0), a.String(1), &frames);
    // No skeleton and no frames found look the same to the script: an array with the single
    // element -1, never an empty one.
    if (frames.empty()) frames.push_back(-1);
    RefArray* array = RefArray_NewSized(int32_t(frames.size()));
    for (size_t i = 0; i < frames.size(); ++i) array->elements[i].SetReal(frames[i]);
    // Whatever result holds has to be freed before the array is put in; freeing afterwards would
    // let go of the new array instead.
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_SkeletonSkinSet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    const RValue& v = a[0];
    // The value kind, the null test and the object kind must all hold before the downcast, which
    // checks nothing itself. Any other value is read as a skin name.
    if (v.Kind() == VALUE_OBJECT && v.obj && v.obj->objectKind == OBJECT_KIND_SKELETON_SKIN)
        s->SetSkinObject(static_cast<CSkeletonSkin*>(v.obj));
    else
        s->SetSkinByName(a.String(0));
    // Neither setter's outcome is looked at, so 1 says that there was a skeleton instance, not
    // that the skin was found.
    result.SetReal(1);
}

BUILTIN(F_SkeletonSkinGet) {
    SetString(result, "");
    if (CSkeletonInstance* s = Skeleton(self)) SetString(result, s->GetSkinName());
}

BUILTIN(F_SkeletonSkinCreate) {
    ArgView a(argc, args);
    result.SetUndefined();
    const char* name = a.String(0);
    const RValue& list = a[1];
    // The arguments are checked before the skeleton is looked up, so a wrong type raises its error
    // even for an instance that has no skeleton.
    if (list.Kind() != VALUE_ARRAY) {
        Script_RuntimeError("skeleton_skin_create argument 2 incorrect type (%s) expecting an Array", RValue_KindName(list));
        return;
    }
    std::vector<std::string> names;
    const RefArray* array = list.arr;
    // An array value with a null pointer is treated as empty, and the skin is then made from no
    // names.
    for (int32_t i = 0; array && i < array->length; ++i) {
        const RValue& e = array->elements[i];
        // An element that is no string raises an error naming its index and adds nothing to the
        // names.
        if (const char* text = RValue_StringText(e)) names.emplace_back(text);
        else
            Script_RuntimeError("skeleton_skin_create argument 2 [array element %d] incorrect type (%s) expecting a String", i,
                                RValue_KindName(e));
    }
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    CSkeletonSkin* skin = s->CreateSkin(name, names);
    result.Free();
    // The skin is returned as an object value, which F_SkeletonSkinSet can take in place of a
    // name.
    result.InitObject(skin);
}

BUILTIN(F_SkeletonAttachmentSet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    const char* slot = a.String(0);
    const RValue& v = a[1];
    std::string name;
    // A numeric -1 clears the slot. The kind is tested first, so the string "-1" is still an
    // attachment name and the number is not read from other kinds of value.
    const bool clear = (v.Kind() == VALUE_REAL || v.Kind() == VALUE_INT32 || v.Kind() == VALUE_INT64) && a.Int64(1) == -1;
    // The second argument has three forms: a string names an attachment, -1 clears the slot, and
    // anything else is taken as a sprite.
    if (const char* text = RValue_StringText(v)) {
        name = text;
    } else if (!clear) {
        const int32_t index = a.RefBounded(1, REFTYPE_SPRITE, Sprite_Count(), Sprite_SlotTable(), false);
        const CSprite* sprite = Sprite_FromIndex(index);
        // An unknown sprite leaves the slot as it was and the result at -1.
        if (!sprite) return;
        name = sprite->name ? sprite->name : "";
        // The sprite's name doubles as the attachment's name. The attachment is made when the slot
        // has none of that name, from frame 0 with the sprite's own origin, so setting the same
        // sprite again uses the one already there.
        if (!s->FindAttachment(slot, name.c_str(), false))
            s->CreateAttachmentFromSprite(name.c_str(), sprite, 0, float(sprite->xorigin), float(sprite->yorigin), 1, 1, 0,
                                          0xFFFFFF, 1, false);
    }
    // A null name is what clears the slot. The pointer belongs to the local string above and is
    // good only until this function returns.
    s->SetAttachment(slot, clear ? nullptr : name.c_str(), false);
    result.SetReal(1);
}

BUILTIN(F_SkeletonAttachmentGet) {
    ArgView a(argc, args);
    SetString(result, "");
    if (CSkeletonInstance* s = Skeleton(self)) SetString(result, s->GetSlotAttachmentName(a.String(0)));
}

// The two flags are withColour and replace; these four lines cover their four combinations.
BUILTIN(F_SkeletonAttachmentCreate) { CreateAttachment(result, self, ArgView(argc, args), false, false); }
BUILTIN(F_SkeletonAttachmentCreateColour) { CreateAttachment(result, self, ArgView(argc, args), true, false); }
BUILTIN(F_SkeletonAttachmentReplace) { CreateAttachment(result, self, ArgView(argc, args), false, true); }
BUILTIN(F_SkeletonAttachmentReplaceColour) { CreateAttachment(result, self, ArgView(argc, args), true, true); }

BUILTIN(F_SkeletonAttachmentDestroy) {
    ArgView a(argc, args);
    // The result is undefined whether or not the attachment was there; a failed removal shows only
    // on the console.
    result.SetUndefined();
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    const char* name = a.String(0);
    if (!s->DestroyAttachment(name))
        DebugConsole.Output("skeleton_attachment_destroy: Attempted to destroy non-existant attachment '%s'\n", name);
}

BUILTIN(F_SkeletonAttachmentExists) {
    ArgView a(argc, args);
    result.SetUndefined();
    // The search is given a null slot, unlike the one in F_SkeletonAttachmentSet, which names its
    // slot. Without a skeleton the result stays undefined rather than false.
    if (CSkeletonInstance* s = Skeleton(self)) result.SetBool(s->FindAttachment(nullptr, a.String(0), false) != nullptr);
}

BUILTIN(F_SkeletonCollisionDrawSet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    s->drawCollision = a.Bool(0);
    result.SetReal(1);
}

BUILTIN(F_SkeletonBoneDataGet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    // Three outcomes can be told apart: -1 without a skeleton, 0 when the call fails and 1 when it
    // succeeds.
    if (CSkeletonInstance* s = Skeleton(self)) result.SetReal(s->GetBoneData(a.String(0), a.Int32(1)) ? 1 : 0);
}

BUILTIN(F_SkeletonBoneDataSet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (CSkeletonInstance* s = Skeleton(self)) result.SetReal(s->SetBoneData(a.String(0), a.Int32(1)) ? 1 : 0);
}

BUILTIN(F_SkeletonBoneStateGet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CInstance* instance = nullptr;
    // Unlike the bone data calls, the state calls also need the calling instance, so it is fetched
    // along with its skeleton.
    if (CSkeletonInstance* s = Skeleton(self, &instance))
        result.SetReal(s->GetBoneState(instance, a.String(0), a.Int32(1)) ? 1 : 0);
}

BUILTIN(F_SkeletonBoneStateSet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CInstance* instance = nullptr;
    if (CSkeletonInstance* s = Skeleton(self, &instance))
        result.SetReal(s->SetBoneState(instance, a.String(0), a.Int32(1)) ? 1 : 0);
}

BUILTIN(F_SkeletonSlotColourSet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    const char* slot = a.String(0);
    // Colour and alpha are separate settings of the slot, each with its own getter below.
    s->SetSlotColour(slot, uint32_t(a.Int32(1)));
    s->SetSlotAlpha(slot, a.Float(2));
    result.SetReal(1);
}

BUILTIN(F_SkeletonSlotColourGet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    // Goes through a signed 32-bit number, mirroring the setter's conversion: 0xFFFFFFFF comes
    // back as -1, while 0x00FFFFFF comes back as 16777215.
    if (CSkeletonInstance* s = Skeleton(self)) result.SetReal(double(int32_t(s->GetSlotColour(a.String(0)))));
}

BUILTIN(F_SkeletonSlotAlphaGet) {
    ArgView a(argc, args);
    result.SetReal(-1);
    if (CSkeletonInstance* s = Skeleton(self)) result.SetReal(s->GetSlotAlpha(a.String(0)));
}

BUILTIN(F_SkeletonSlotDataInstance) {
    ArgView a(argc, args);
    result.SetReal(-1);
    // A null self ends quietly here; without this test the lookup below would raise the
    // instance-context error.
    if (!self) return;
    CSkeletonInstance* s = Skeleton(self);
    if (!s) return;
    const int32_t list = a.Int32(0);
    // The list is checked after the skeleton, so an instance without one gets -1 and no list
    // error.
    if (!ListExists(list)) {
        Script_RuntimeErrorText(kNoList);
        return;
    }
    s->ListSlotData(list);
    result.SetReal(1);
}

BUILTIN(F_SkeletonGetMinmax) {
    float box[4] = {0, 0, 0, 0};
    CSkeletonInstance* s = Skeleton(self);
    // A failed call may have written part of the box, so all four values are set back to zero.
    // Without a skeleton they are still zero from the start, and the script gets four numbers in
    // every case.
    if (s && !s->GetMinMax(box)) box[0] = box[1] = box[2] = box[3] = 0;
    RefArray* array = RefArray_NewSized(4);
    for (int k = 0; k < 4; ++k) array->elements[k].SetReal(box[k]);
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_SkeletonGetNumBounds) {
    result.SetReal(0);
    if (CSkeletonInstance* s = Skeleton(self)) result.SetReal(s->GetNumBounds());
}

BUILTIN(F_SkeletonGetBounds) {
    ArgView a(argc, args);
    std::string name;
    std::vector<float> coords;
    CSkeletonInstance* s = Skeleton(self);
    // The index argument is not read when there is no skeleton.
    const bool found = s && s->GetBounds(a.Int32(0), &name, &coords);
    const int32_t n = found ? int32_t(coords.size() / 2) : 0;
    // The layout is point count, name, then x and y per point. A box of four corners has 8
    // coordinates, so n is 4 and the array holds 10 elements; when nothing is found it is just 0
    // and an empty name.
    RefArray* array = RefArray_NewSized(found ? 2 + 2 * n : 2);
    array->elements[0].SetReal(n);
    RValue_SetString(&array->elements[1], found ? name.c_str() : "");
    // The test of found matters: a failed call may have left coordinates behind, and the array
    // then has room for two elements only.
    for (size_t k = 0; found && k < coords.size(); ++k) array->elements[2 + k].SetReal(coords[k]);
    result.Free();
    RValue_InitArray(&result, array);
}

BUILTIN(F_SkeletonFindSlot) {
    ArgView a(argc, args);
    result.SetUndefined();
    const float x = a.Float(0), y = a.Float(1);
    const int32_t list = a.Int32(2);
    // The list is checked before self, so a bad list raises its error whoever calls.
    if (!ListExists(list)) {
        Script_RuntimeErrorText(kNoList);
        return;
    }
    // A self that is no instance returns quietly, unlike in the built-ins that go through
    // Skeleton().
    if (!self || !self->IsInstance()) return;
    auto* instance = static_cast<CInstance*>(self);
    CSprite* sprite = Sprite_FromIndex(instance->spriteIndex);
    if (!sprite || sprite->spriteType != SPRITE_SKELETON || !sprite->skeleton || !sprite->skeleton->data) return;
    // This mode is shared by all skeletons and is not put back on return. It has to be set before
    // the pose is made below, because it decides whether world coordinates come out in screen
    // terms.
    skel::SetYDown(true);
    std::unique_ptr<CSkeletonInstance> temporary;
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    if (!s) {
        temporary = std::make_unique<CSkeletonInstance>(sprite->skeleton.get());
        s = temporary.get();
    }
    double frame = instance->imageIndex;
    const double length = s->GetTrackDurationFrames(sprite, 0);
    // A frame outside the range from 0 up to but not including the length is wrapped. With a
    // length of 20, frame 19.5 passes unchanged while 20 and -1 are wrapped; a length of 0 leaves
    // the frame alone.
    if (length > 0 && (frame < 0 || frame >= length)) frame = Math_WrapFloat(frame, length);
    // The pose has to be brought up to date before the search, which tests the point against it.
    s->Update(float(frame), instance->x, instance->y, instance->imageXScale, instance->imageYScale, instance->imageAngle,
              instance, sprite);
    // The slots are found in the pose without its rotation.
    std::vector<std::string> names;
    // The names are gathered before the lock is taken, so the lists are locked just while the
    // names are added.
    s->FindSlotsAt(x, y, &names);
    DsMutexGuard guard;
    // Looked up again because the lock of the earlier check has been released, and the list may be
    // gone by now; its names are then dropped.
    CDS_List* l = g_DsLists.Get(list);
    for (const std::string& n : names) {
        RValue v;
        RValue_InitString(&v, n.c_str());
        if (l) l->Add(v);
        v.Free();
    }
}

// --- sprite built-ins ---

BUILTIN(F_DrawSkeleton) {
    ArgView a(argc, args);
    // The result stays -1 even after drawing, here and in the other drawing built-ins below.
    result.SetReal(-1);
    const CSprite* sprite = SkeletonSprite(a, 0);
    if (!sprite) return;
    // An undefined animation or skin is passed on as null, so a script can leave out either one
    // and still give the arguments after it.
    const char* anim = a.IsUndefined(1) ? nullptr : a.String(1);
    const char* skin = a.IsUndefined(2) ? nullptr : a.String(2);
    CInstance* instance = nullptr;
    // The caller is passed along only when it shows the very sprite being drawn. Otherwise the
    // instance is null and the drawing gets no instance to work with.
    if (self && self->IsInstance() && static_cast<CInstance*>(self)->spriteIndex == sprite->spriteIndex)
        instance = static_cast<CInstance*>(self);
    Skeleton_Draw(*sprite, anim, skin, a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Float(7), a.Float(8),
                  uint32_t(a.Int32(9)), a.Float(10), instance);
}

BUILTIN(F_DrawSkeletonTime) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const CSprite* sprite = SkeletonSprite(a, 0);
    if (!sprite) return;
    // No instance is passed here, even when the caller shows this sprite.
    Skeleton_DrawTime(*sprite, a.IsUndefined(1) ? nullptr : a.String(1), a.IsUndefined(2) ? nullptr : a.String(2),
                      a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Float(7), a.Float(8), uint32_t(a.Int32(9)),
                      a.Float(10));
}

BUILTIN(F_DrawSkeletonInstance) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const int32_t id = a.Int32(0);
    // A negative id is not looked up and counts as not found.
    CInstance* instance = id >= 0 ? CInstance::FindById(id) : nullptr;
    if (!instance) {
        DebugConsole.Output("skeleton_draw_instance: could not find specified instance %d\n", id);
        return;
    }
    // The skeleton is that of the instance named by the argument; self plays no part, so any
    // caller may draw it.
    CSkeletonInstance* s = instance->GetSkeletonInstance();
    if (!s) {
        DebugConsole.Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
        return;
    }
    const CSprite* sprite = Sprite_FromIndex(instance->spriteIndex);
    // The instance's current sprite is tested as well, since the drawing needs both it and the
    // skeleton instance; a mismatch ends quietly.
    if (!sprite || sprite->spriteType != SPRITE_SKELETON) return;
    Skeleton_DrawInstance(*sprite, *s, a.IsUndefined(1) ? nullptr : a.String(1), a.IsUndefined(2) ? nullptr : a.String(2),
                          a.Float(3), a.Float(4), a.Float(5), a.Float(6), a.Float(7), a.Float(8), uint32_t(a.Int32(9)),
                          a.Float(10));
}

BUILTIN(F_DrawSkeletonCollision) {
    ArgView a(argc, args);
    result.SetReal(-1);
    const CSprite* sprite = SkeletonSprite(a, 0);
    if (!sprite) return;
    // There is no skin argument, so the numbers start at argument 2 instead of 3.
    Skeleton_DrawCollision(*sprite, a.IsUndefined(1) ? nullptr : a.String(1), a.Float(2), a.Float(3), a.Float(4),
                           a.Float(5), a.Float(6), a.Float(7));
}

BUILTIN(F_DrawEnableSkeletonBlendmodes) {
    ArgView a(argc, args);
    result.SetReal(-1);
    Skeleton_SetBlendModesEnabled(a.Bool(0));
}

BUILTIN(F_DrawGetEnableSkeletonBlendmodes) { result.SetReal(Skeleton_BlendModesEnabled() ? 1 : 0); }

namespace skeleton_builtins_cpp {

// The member pointer picks which names are listed, so the four list built-ins below differ only in
// it and in their error text. The result is -1 even when the list has been filled.
void ListOf(RValue& result, const ArgView& a, const char* error, std::vector<std::string> (SkeletonSpriteData::*names)() const) {
    result.SetReal(-1);
    CSprite* sprite = nullptr;
    int32_t list = -1;
    if (!ListArgs(a, error, &sprite, &list)) return;
    // ListArgs has already made sure that the sprite has skeleton data and that the list existed.
    sprite->skeleton->ListNames(list, (sprite->skeleton.get()->*names)());
}

}  // namespace skeleton_builtins_cpp

BUILTIN(F_SkeletonAnimationList) {
    ListOf(result, ArgView(argc, args), "skeleton_animation_list: Sprite is not a Skeleton", &SkeletonSpriteData::AnimationNames);
}
BUILTIN(F_SkeletonSkinList) {
    ListOf(result, ArgView(argc, args), "skeleton_skin_list: Sprite is not a Skeleton", &SkeletonSpriteData::SkinNames);
}
BUILTIN(F_SkeletonBoneList) {
    ListOf(result, ArgView(argc, args), "skeleton_bone_list: Sprite is not a Skeleton", &SkeletonSpriteData::BoneNames);
}
BUILTIN(F_SkeletonSlotList) {
    ListOf(result, ArgView(argc, args), "skeleton_slot_list: Sprite is not a Skeleton", &SkeletonSpriteData::SlotNames);
}

BUILTIN(F_SkeletonSlotData) {
    ArgView a(argc, args);
    result.SetReal(-1);
    CSprite* sprite = nullptr;
    int32_t list = -1;
    if (!ListArgs(a, "skeleton_slot_map: Sprite is not a Skeleton", &sprite, &list)) return;
    // Unlike the name lists above, success is reported as 1; a failed listing keeps -1.
    if (sprite->skeleton->ListSlotData(list)) result.SetReal(1);
}
