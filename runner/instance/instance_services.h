// What instances use of the neighbours that are not built yet (sprites, skeletons, paths,
// physics, layers). Each hook is null until its owner lands; a null hook answers as if the asset
// did not exist (no sprite, no path, no body), so instances work without them.
#pragma once

#include <cstdint>

class CInstance;
class CSkeletonInstance;

struct InstanceServices {
    // --- sprites ---
    bool (*spriteExists)(int32_t sprite) = nullptr;
    int32_t (*spriteFrameCount)(int32_t sprite) = nullptr;
    // 2 = skeleton sprite.
    int32_t (*spriteType)(int32_t sprite) = nullptr;
    // The start time of the first key of the frames track of a sequence-driven sprite; false
    // when the sprite's frames do not come from a sequence with keys.
    bool (*spriteFirstFrameKeyTime)(int32_t sprite, float* time) = nullptr;
    // Width, height and origin (for the sprite variables).
    bool (*spriteSize)(int32_t sprite, int32_t* width, int32_t* height, int32_t* xorigin, int32_t* yorigin) = nullptr;

    // --- skeleton instances ---
    CSkeletonInstance* (*skeletonCreate)(int32_t sprite) = nullptr;
    void (*skeletonDelete)(CSkeletonInstance* skeleton) = nullptr;
    CSkeletonInstance* (*skeletonCopy)(const CSkeletonInstance* source) = nullptr;
    // Length in frames of animation track 0, and the current frame's scaling.
    float (*skeletonTrackFrames)(CSkeletonInstance* skeleton) = nullptr;
    void (*skeletonScaleFrame)(CSkeletonInstance* skeleton, float factor) = nullptr;

    // --- bounding boxes (collision geometry comes later) ---
    // Recomputes the instance's box (and the collision index entry); null: the box is left.
    void (*computeBoundingBox)(CInstance* instance) = nullptr;

    // --- paths ---
    int32_t (*pathCount)() = nullptr;  // the number of path slots
    bool (*pathExists)(int32_t path) = nullptr;
    float (*pathLength)(int32_t path) = nullptr;
    // The point at t in [0, 1] and its speed factor (percent, 100 normal).
    void (*pathPosition)(int32_t path, float t, float* x, float* y, float* speedFactor) = nullptr;

    // --- physics ---
    void (*physicsRemoveBody)(CInstance* instance) = nullptr;
    void (*physicsCreateBody)(CInstance* instance) = nullptr;
};
extern InstanceServices g_InstanceServices;
