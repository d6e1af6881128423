// The skeleton module's seams: instance skeletons, skeleton sprite draws, skeleton collisions.
#include "runner/skeleton/skeleton_install.h"

#include <cmath>
#include <string>

#include "runner/file/json_convert.h"
#include "runner/instance/bbox.h"
#include "runner/instance/collision_masks.h"
#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/skeleton/skeleton_draw.h"
#include "runner/skeleton/skeleton_instance.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_draw.h"
#include "runner/sprite/sprite_draw_builtins.h"

namespace skeleton_install_cpp {

// Skeleton JSON from a file goes through the runner's read of JSON: within its bounds on what a
// text makes and costs, said in one line when refused.
json_object* ParseJson(const char* text, size_t length, std::string* why) {
    bool ok = false;
    JsonRefusal refusal = JsonRefusal::kNone;
    JsonStop stop;
    json_object* tree = Json_Parse(text, length, &ok, &refusal, "skeleton JSON", &stop);
    // The reason is written only on failure, so the caller's string stays as it was after a good
    // read. Text that is no JSON gets the parser's own reason; for any other refusal the string
    // just points back to the line already printed.
    if (!ok) *why = refusal == JsonRefusal::kNotJson ? stop.why : "not read (the line before says why)";
    return tree;
}

// Returns null unless the index names a sprite with loaded skeleton data. The sprite is remembered
// on the new instance because TrackFrames later needs its playback speed. The caller owns the
// result and gives it back through Delete.
CSkeletonInstance* Create(int32_t spriteIndex) {
    const CSprite* sprite = Sprite_FromIndex(spriteIndex);
    if (!sprite || !sprite->skeleton || !sprite->skeleton->data) return nullptr;
    auto* s = new CSkeletonInstance(sprite->skeleton.get());
    s->sprite = sprite;
    return s;
}

void Delete(CSkeletonInstance* s) { delete s; }

// Starts from an empty shell, since a null sprite data pointer makes the constructor build
// nothing, and lets CopyState build and fill it. A source without data therefore gives an instance
// that is still empty, not null.
CSkeletonInstance* Copy(const CSkeletonInstance* source) {
    auto* s = new CSkeletonInstance(nullptr);
    s->CopyState(*source);
    return s;
}

float TrackFrames(CSkeletonInstance* s) { return s->GetTrackDurationFrames(s->sprite, 0); }
// Rescales the remembered frame without posing. With lastFrame 10 and factor 2 it becomes 20, so a
// following Update at frame 20 sees no frame change and does not advance time.
void ScaleFrame(CSkeletonInstance* s, float factor) { s->lastFrame *= factor; }

// The mask sprite's skeleton instance, made, kept or dropped as the mask sprite says.
CSkeletonInstance* MaskSkeleton(CInstance* instance) {
    const CSprite* mask = instance->maskIndex >= 0 ? Sprite_FromIndex(instance->maskIndex) : nullptr;
    const bool bySkeleton = mask && mask->collisionKind == 3 && mask->skeleton && mask->skeleton->data;
    // A reference to the instance's own pointer, so the delete and the creation below change what
    // the instance holds.
    CSkeletonInstance*& held = instance->maskSkeletonInstance;
    // Comparing the sprite data, not only the kind, also drops a skeleton left over from a
    // different skeleton mask. The box is marked dirty both here and on creation, because it was
    // computed from another shape.
    if (held && (!bySkeleton || held->spriteData != mask->skeleton.get())) {
        delete held;
        held = nullptr;
        instance->instanceFlags |= INSTANCE_BBOX_DIRTY;
    }
    if (bySkeleton && !held) {
        held = Create(instance->maskIndex);
        instance->instanceFlags |= INSTANCE_BBOX_DIRTY;
    }
    return held;
}

// The frame a collision skeleton is posed at: 0 for a skeleton mask sprite, else the image index.
float MaskFrame(const CInstance* instance) {
    // A mask that is no skeleton sprite still falls through to the image index. The mask skeleton
    // is held at frame 0, so its shape does not follow the instance's animation.
    if (instance->maskIndex >= 0) {
        const CSprite* mask = Sprite_FromIndex(instance->maskIndex);
        if (mask && mask->collisionKind == 3) return 0;
    }
    return instance->imageIndex;
}

SkeletonPose PoseOf(const CInstance* instance) {
    return {MaskFrame(instance), instance->x, instance->y, instance->imageXScale, instance->imageYScale, instance->imageAngle};
}

// Poses with the drawing pointer naming the instance for its own skeleton (its events go there).
template <class F>
auto WithPosing(CInstance* instance, CSkeletonInstance* s, F f) {
    // The previous pointer is put back after the call, so posing for a collision in the middle of
    // a draw leaves the drawing instance as it was. A mask skeleton poses with a null pointer, and
    // OnAnimationStateEvent then drops its keyed events.
    QZObjectBase* previous = g_DrawingInstance;
    g_DrawingInstance = s == instance->skeletonInstance ? instance : nullptr;
    skel::SetYDown(true);
    auto r = f();
    g_DrawingInstance = previous;
    return r;
}

bool Box(CInstance* instance, float box[4]) {
    CSkeletonInstance* s = Skeleton_CollisionSkeleton(instance);
    if (!s) return false;
    const SkeletonPose p = PoseOf(instance);
    return WithPosing(instance, s, [&] { return s->GetBBox(box, p.frame, p.x, p.y, p.xscale, p.yscale, p.angle); });
}

bool Pose(CInstance* instance) {
    CSkeletonInstance* s = Skeleton_CollisionSkeleton(instance);
    if (!s) return false;
    // The result is that of Update without an instance: true when the skeleton was posed anew,
    // false when frame, position, scales and angle were already those of the last pose.
    return WithPosing(instance, s, [&] { return s->Update(PoseOf(instance)); });
}

bool Point(CInstance* instance, float px, float py) {
    CSkeletonInstance* s = Skeleton_CollisionSkeleton(instance);
    return s && WithPosing(instance, s, [&] { return s->CollidesPoint(PoseOf(instance), px, py); });
}

bool Rectangle(CInstance* instance, float x1, float y1, float x2, float y2) {
    CSkeletonInstance* s = Skeleton_CollisionSkeleton(instance);
    return s && WithPosing(instance, s, [&] { return s->CollidesRectangle(PoseOf(instance), x1, y1, x2, y2); });
}

bool Ellipse(CInstance* instance, float x1, float y1, float x2, float y2) {
    CSkeletonInstance* s = Skeleton_CollisionSkeleton(instance);
    if (!s) return false;
    SkeletonPose p = PoseOf(instance);
    // Only the ellipse test rounds the position to whole pixels. In the default rounding mode
    // halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
    p.x = std::nearbyint(p.x), p.y = std::nearbyint(p.y);
    return WithPosing(instance, s, [&] { return s->CollidesEllipse(p, x1, y1, x2, y2); });
}

bool Line(CInstance* instance, float x1, float y1, float x2, float y2) {
    CSkeletonInstance* s = Skeleton_CollisionSkeleton(instance);
    return s && WithPosing(instance, s, [&] { return s->CollidesLine(PoseOf(instance), x1, y1, x2, y2); });
}

// Tests the skeleton of the first instance against whatever the second collides with, in order:
// its skeleton, then its sprite's mask, then nothing finer than its box.
bool Instance(CInstance* a, CInstance* o) {
    CSkeletonInstance* s = Skeleton_CollisionSkeleton(a);
    if (!s) return false;
    CSkeletonInstance* other = Skeleton_CollisionSkeleton(o);
    if (other)
        return WithPosing(a, s, [&] { return s->CollidesSkeleton(PoseOf(a), other, PoseOf(o)); });
    // The mask sprite wins over the drawn sprite, the same precedence that
    // Skeleton_CollisionSkeleton uses.
    const int32_t spriteIndex = o->maskIndex >= 0 ? o->maskIndex : o->spriteIndex;
    const CSprite* sprite = Sprite_FromIndex(spriteIndex);
    if (!sprite || sprite->frameCount <= 0) return false;
    // Only collision kind 1 is tested against a sprite mask. Other kinds count as a hit with no
    // further test here, so the answer is then no finer than what the caller checked before.
    if (sprite->collisionKind != 1) return true;
    // The stored box is read as it stands and not recomputed here, so it has to be up to date
    // before this call. The image index is cut to a whole frame below: 2.9 tests frame 2.
    const float box[4] = {o->bboxLeft, o->bboxTop, o->bboxRight, o->bboxBottom};
    return WithPosing(a, s, [&] {
        return s->CollidesSpriteMask(PoseOf(a), sprite, box, int32_t(o->imageIndex), o->x, o->y, o->imageXScale,
                                     o->imageYScale, o->imageAngle);
    });
}

}  // namespace skeleton_install_cpp

using namespace skeleton_install_cpp;

CSkeletonInstance* Skeleton_CollisionSkeleton(CInstance* instance) {
    // Kept, made or dropped first: a mask skeleton goes once the mask is no skeleton sprite.
    CSkeletonInstance* mask = MaskSkeleton(instance);
    // An assigned mask decides alone: when it is no skeleton sprite the answer is null, even if
    // the instance's own sprite has a skeleton.
    if (instance->maskIndex >= 0) return mask;
    const CSprite* sprite = Sprite_FromIndex(instance->spriteIndex);
    if (!sprite || sprite->collisionKind != 3) return nullptr;
    return instance->GetSkeletonInstance();
}

void Skeleton_InstallJsonRead() { skel::g_JsonHooks = {ParseJson, Json_Put}; }

void Skeleton_Install() {
    Skeleton_InstallPageHooks();
    Skeleton_InstallJsonRead();
    // The y direction is a setting shared by all skeleton code. WithPosing and the instance
    // constructor set it again before they work.
    skel::SetYDown(true);
    g_InstanceServices.skeletonCreate = Create;
    g_InstanceServices.skeletonDelete = Delete;
    g_InstanceServices.skeletonCopy = Copy;
    g_InstanceServices.skeletonTrackFrames = TrackFrames;
    g_InstanceServices.skeletonScaleFrame = ScaleFrame;
    g_SpriteSkeletonServices.drawFrame = Skeleton_DrawFrame;
    g_CollisionSkeleton.box = Box;
    g_CollisionSkeleton.pose = Pose;
    g_CollisionSkeleton.point = Point;
    g_CollisionSkeleton.rectangle = Rectangle;
    g_CollisionSkeleton.ellipse = Ellipse;
    g_CollisionSkeleton.line = Line;
    g_CollisionSkeleton.instance = Instance;
}
