// Bounding boxes and the collision geometry of instances: the box an instance's mask covers at
// its position, scale and angle; the tests of an instance against a point, a rectangle, an
// ellipse, a segment and another instance; and the oriented-box (separating-axis) tests of
// rotated rectangle masks. Every test rejects on the axis-aligned boxes first.
#pragma once

#include <cstdint>

#include "runner/instance/collision_masks.h"

class CInstance;

// Four corners: (left, top), (right, top), (right, bottom), (left, bottom), turned and placed.
struct OrientedBox {
    float x[4];
    float y[4];
};

// Recomputes the instance's box from its collision sprite; with updateIndex, re-files it in the
// collision index from the box it had before.
void Compute_BoundingBox(CInstance* instance, bool updateIndex);
// Brings the box up to date before a test (only when it is dirty).
void Instance_PrepareForCollision(CInstance* instance, bool updateIndex);
// The collision sprite (mask, else sprite) and its info; false when there is none.
bool Instance_CollisionSprite(const CInstance* instance, CollisionSpriteInfo* info, int32_t* sprite);
// The instance's mask as the per-pixel tests take it, the position rounded when asked.
MaskPlacement Instance_MaskPlacement(const CInstance* instance, int32_t sprite, bool roundPosition);

bool Collision_InstancePoint(CInstance* instance, float px, float py, bool precise);
bool Collision_InstanceRectangle(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool Collision_InstanceEllipse(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool Collision_InstanceLine(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool Collision_Instance(CInstance* a, CInstance* b, bool refreshBoxes);

void Instance_GetRotatedBox(const CInstance* instance, OrientedBox* box);
bool OrientedBox_Overlap(const OrientedBox& a, const OrientedBox& b);
bool OrientedBox_OverlapsEllipse(const OrientedBox& a, float cx, float cy, float rx, float ry);
bool OrientedBox_IntersectsLine(const OrientedBox& a, float px, float py, float qx, float qy);
bool OrientedBox_ContainsPoint(const OrientedBox& a, float px, float py);
