// What instances use of features above them: sprites whose frames come from a sequence,
// skeleton animation and physics bodies and worlds. Each hook is null until its owner lands; a null hook
// answers as if there were none (no sequence frames, no skeleton, no body). Sprites themselves
// are read straight from the sprite table (instance_sprites.h) and paths from the path table.
// The box refresh is the one hook of instance code itself: tests put their own boxes in.
#pragma once

#include <cstdint>

class CInstance;
class RoomState;
class CSkeletonInstance;

struct InstanceServices {
    // --- sprites whose frames come from a sequence ---
    // The start time of the first key of the frames track of a sequence-driven sprite; false
    // when the sprite's frames do not come from a sequence with keys.
    bool (*spriteFirstFrameKeyTime)(int32_t sprite, float* time) = nullptr;
    // The image step of an instance whose sprite has a frame sequence, in place of the plain one;
    // true when it ran code.
    bool (*spriteSequenceAnimate)(CInstance* instance) = nullptr;

    // --- skeleton instances (absent) ---
    CSkeletonInstance* (*skeletonCreate)(int32_t sprite) = nullptr;
    void (*skeletonDelete)(CSkeletonInstance* skeleton) = nullptr;
    CSkeletonInstance* (*skeletonCopy)(const CSkeletonInstance* source) = nullptr;
    // Length in frames of animation track 0, and the current frame's scaling.
    float (*skeletonTrackFrames)(CSkeletonInstance* skeleton) = nullptr;
    void (*skeletonScaleFrame)(CSkeletonInstance* skeleton, float factor) = nullptr;

    // --- bounding boxes ---
    // Recomputes the instance's box (and the collision index entry): the collision geometry's
    // Compute_BoundingBox, put in by Instance_Install. Null: the box is left.
    void (*computeBoundingBox)(CInstance* instance) = nullptr;

    // --- physics (runner/physics fills these) ---
    // The instance's body leaves its world; the body from its object's settings in the room's
    // world (nothing without one).
    void (*physicsRemoveBody)(CInstance* instance) = nullptr;
    void (*physicsCreateBody)(CInstance* instance, RoomState* room) = nullptr;
    // The room's world: a fresh copy of the source room's world, else one made from the room's
    // own physics settings when it asks for one; and its end, with the room.
    void (*physicsWorldStart)(RoomState* room, const RoomState* source) = nullptr;
    void (*physicsWorldDelete)(RoomState* room) = nullptr;
};
extern InstanceServices g_InstanceServices;
