// The setters that keep an instance's coupled fields consistent: speed and direction against
// hspeed and vspeed, the box-dirty flag and the collision refresh after anything that moves or
// reshapes the instance, the plain-draw flag, the sprite and mask, and the path-and-timeline
// record.
#include <cmath>
#include <numbers>

#include "runner/instance/instance.h"
#include "runner/instance/instance_services.h"
#include "runner/instance/instance_sprites.h"
#include "runner/instance/path.h"
#include "runner/instance/path_table.h"

namespace {


float ClampUnit(float value) {
    // Not a number counts as the start: a path position must stay a place on the path.
    if (!(value >= 0.0f)) return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

}  // namespace

// --- speed and direction ---

void CInstance::SetHSpeed(float value) {
    if (value == hspeed) return;  // a NaN always differs
    hspeed = value;
    ComputeSpeedAndDirection();
}

void CInstance::SetVSpeed(float value) {
    if (value == vspeed) return;
    vspeed = value;
    ComputeSpeedAndDirection();
}

// A negative speed is kept as given: -3 at direction 0 gives hspeed -3 and leaves the direction at
// 0. It turns positive only when ComputeSpeedAndDirection next derives it from the two components.
void CInstance::SetSpeed(float value) {
    if (value == speed) return;
    speed = value;
    ComputeHVSpeed();
}

void CInstance::SetDirection(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 and the next line makes it 270; 450
    // becomes 90.
    float reduced = std::fmod(degrees, 360.0f);
    if (reduced < 0) reduced += 360.0f;
    // Adding 0 turns a negative zero, which fmod gives for -360, into a plain 0.
    direction = reduced + 0.0f;
    ComputeHVSpeed();
}

// Derives the polar pair from the components. Angles run counter-clockwise while y grows
// downwards: hspeed 3 and vspeed -4 give an atan2 of about -53.13, so direction 53.13 and speed 5.
void CInstance::ComputeSpeedAndDirection() {
    float newDirection;
    // Straight up and down get exact angles without atan2. With both components 0 the direction
    // becomes 0, whereas SetSpeed(0) leaves the direction alone.
    if (hspeed == 0) {
        newDirection = vspeed > 0 ? 270.0f : vspeed < 0 ? 90.0f : 0.0f;
    } else {
        const float a = std::atan2(vspeed, hspeed) * 180.0f / std::numbers::pi_v<float>;
        newDirection = a <= 0 ? -a + 0.0f : 360.0f - a;
    }
    // For a tiny positive a, 360 - a rounds to 360 itself; fmod brings that back to 0.
    direction = std::fmod(Instance_Snap(newDirection), 360.0f);
    speed = Instance_Snap(std::sqrt(hspeed * hspeed + vspeed * vspeed));
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    QueueCollisionUpdate();
}

// The reverse derivation, which leaves speed and direction untouched. The minus sign makes up for
// y growing downwards: speed 2 at direction 90 gives vspeed -2 and hspeed 0 or very near it.
void CInstance::ComputeHVSpeed() {
    const float r = direction * std::numbers::pi_v<float> / 180.0f;
    hspeed = Instance_Snap(speed * std::cos(r));
    vspeed = Instance_Snap(-(speed * std::sin(r)));
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    QueueCollisionUpdate();
}

// --- image ---

void CInstance::SetImageAngle(float value) {
    if (value == imageAngle) return;
    imageAngle = value;
    UpdatePlainDrawFlag();
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    QueueCollisionUpdate();
}

void CInstance::SetImageXScale(float value) {
    if (value == imageXScale) return;
    imageXScale = value;
    UpdatePlainDrawFlag();
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    QueueCollisionUpdate();
}

void CInstance::SetImageYScale(float value) {
    if (value == imageYScale) return;
    imageYScale = value;
    UpdatePlainDrawFlag();
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    QueueCollisionUpdate();
}

void CInstance::UpdatePlainDrawFlag() {
    // The comparisons are exact, so an angle of 360 does not count as plain although it looks like
    // 0. Blend and alpha count as well, so the flag goes stale if either is changed without
    // calling this.
    const bool plain = imageXScale == 1.0f && imageYScale == 1.0f && imageAngle == 0.0f && imageBlend == 0xFFFFFFu &&
                       imageAlpha == 1.0f;
    if (plain) instanceFlags |= INSTANCE_PLAIN_DRAW;
    else instanceFlags &= ~INSTANCE_PLAIN_DRAW;
}

void CInstance::SetMaskIndex(int32_t sprite) {
    if (sprite == maskIndex) return;
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    maskIndex = sprite;
    QueueCollisionUpdate();
}

void CInstance::SetSpriteIndex(int32_t sprite) {
    if (sprite == spriteIndex) return;
    const InstanceServices& services = g_InstanceServices;
    lastFrameCount = -1;
    spriteIndex = sprite;
    // The old skeleton was made for the previous sprite and has to be gone before
    // GetSkeletonInstance is called for the new one.
    if (skeletonInstance) {
        if (services.skeletonDelete) services.skeletonDelete(skeletonInstance);
        skeletonInstance = nullptr;
    }
    int32_t frames = 0;
    if (InstanceSprite_Exists(sprite)) {
        frames = InstanceSprite_FrameCount(sprite);
        GetSkeletonInstance();
    }
    // The index is kept if it still names a frame: with 4 frames 3.9 stays, while 4.0 goes back to
    // 0. A missing sprite counts 0 frames, so an index of 0 or more is reset.
    if (std::trunc(imageIndex) >= float(frames)) {
        float keyTime = 0;
        if (services.spriteFirstFrameKeyTime && services.spriteFirstFrameKeyTime(sprite, &keyTime))
            sequenceFrameTime = keyTime;
        imageIndex = 0;
    }
    instanceFlags |= INSTANCE_BBOX_DIRTY;
    QueueCollisionUpdate();
}

// --- path and timeline record ---

InstancePathRecord& CInstance::PathRecord() {
    // Made on the first write. Until then pathRecord is null, which AdvancePath takes as no path
    // and Serialise writes as a 0.
    if (!pathRecord) pathRecord = new InstancePathRecord();
    return *pathRecord;
}

void CInstance::SetPathIndex(int32_t value) { PathRecord().pathIndex = value; }
// AdvancePath steps through this setter too, so a step from 0.9 to 1.1 is stored as 1.
void CInstance::SetPathPosition(float value) { PathRecord().pathPosition = ClampUnit(value); }
void CInstance::SetPathPositionPrevious(float value) { PathRecord().pathPositionPrevious = ClampUnit(value); }
void CInstance::SetPathSpeed(float value) { PathRecord().pathSpeed = value; }
void CInstance::SetPathScale(float value) { PathRecord().pathScale = value; }
void CInstance::SetPathOrientation(float value) { PathRecord().pathOrientation = value; }
void CInstance::SetPathEndAction(int32_t value) { PathRecord().pathEndAction = value; }
void CInstance::SetPathXOffset(float value) { PathRecord().pathXOffset = value; }
void CInstance::SetPathYOffset(float value) { PathRecord().pathYOffset = value; }
void CInstance::SetTimelineIndex(int32_t value) { PathRecord().timelineIndex = value; }
void CInstance::SetTimelinePosition(float value) { PathRecord().timelinePosition = value; }
void CInstance::SetTimelinePositionPrevious(float value) { PathRecord().timelinePositionPrevious = value; }
void CInstance::SetTimelineSpeed(float value) { PathRecord().timelineSpeed = value; }

void CInstance::StartPath(int32_t path, float newSpeed, float scale, float orientation, bool relative,
                          int32_t endAction) {
    // Set first, so a negative index simply ends the current path and leaves the rest of the
    // record as it was.
    SetPathIndex(path);
    if (path < 0) return;
    const CPath* followed = Path_FromIndex(path);
    if (!followed || !(followed->GetLength() > 0)) {
        SetPathIndex(-1);
        return;
    }
    SetPathSpeed(newSpeed);
    // A negative speed runs the path backwards, so it begins at the far end.
    SetPathPosition(newSpeed >= 0 ? 0.0f : 1.0f);
    SetPathPositionPrevious(pathRecord->pathPosition);
    SetPathScale(scale);
    if (scale < 0) {
        SetPathIndex(-1);
        return;
    }
    SetPathOrientation(orientation);
    SetPathEndAction(endAction);
    if (relative) {
        // AdvancePath places the path's first point at the offsets, so here the path is moved to
        // begin at the instance.
        SetPathXOffset(x);
        SetPathYOffset(y);
        return;
    }
    // The instance jumps to the end it sets out from, but the offsets are those of the first point
    // either way. For a path from (10,20) to (110,20) at speed -4, it lands on (110,20) with
    // offsets (10,20).
    const CPath::ComputedPoint end = followed->GetPosition(pathRecord->pathSpeed < 0 ? 1.0f : 0.0f);
    SetPosition(end.x, end.y);
    const CPath::ComputedPoint start = followed->GetPosition(0.0f);
    SetPathXOffset(start.x);
    SetPathYOffset(start.y);
}
