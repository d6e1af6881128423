// The movement and search commands the instance and motion built-ins call. Those that need no
// collision geometry are here in full (nearest and furthest instance, moving towards a point,
// snapping to a grid). Those that do (free-place tests, moving to contact or out of a collision,
// bouncing, placing self against a target) go through CollisionCommandHooks, which start as the
// collision queries (collision_queries.h) and which a test may replace; a null hook answers as if
// nothing could be met.
#pragma once

#include <cstdint>

#include "runner/instance/collision_queries.h"

class CInstance;
struct RValue;

// The shared routine of instance_place, place_meeting, place_empty and move_and_collide
// (collision_builtins.cpp): the payload of the first handle met, or -1.
int64_t Instance_PlaceMeetingTarget(CInstance* self, float x, float y, const RValue& target);

// Without a running room null; an instance id (100000 and up) as the target gives null. Among
// equal distances the first in list order wins.
CInstance* Command_InstanceNearest(float x, float y, int32_t target);
CInstance* Command_InstanceFurthest(float x, float y, int32_t target);
// hspeed and vspeed towards the point, then the speed along that direction.
void Command_MoveTowardsPoint(CInstance* self, float x, float y, float speed);
// Position rounded to the grid (ties to even) on each axis whose grid is above 0.
void Command_MoveSnap(CInstance* self, float hgrid, float vgrid);

struct CollisionCommandHooks {
    // Whether self placed at (x, y) meets no solid instance.
    bool (*placeFree)(CInstance* self, float x, float y) = CollisionQuery_PlaceFree;
    // Whether self placed at (x, y) meets no instance of the target (-3 any).
    bool (*placeEmpty)(CInstance* self, float x, float y, int32_t target) = CollisionQuery_PlaceEmpty;
    // The payload of the first handle met by self placed at (x, y) with the target value (a
    // number, reference or array), or -1 when nothing is met.
    int64_t (*placeMeetingTarget)(CInstance* self, float x, float y, const RValue& target) = Instance_PlaceMeetingTarget;
    void (*moveContact)(CInstance* self, float direction, float maxDistance, bool all) = CollisionQuery_MoveContact;
    void (*moveOutside)(CInstance* self, float direction, float maxDistance, bool all) = CollisionQuery_MoveOutside;
    void (*moveBounce)(CInstance* self, bool advanced, bool all) = CollisionQuery_MoveBounce;
    // Whether the instance's precise shape holds the point (position_destroy, position_change).
    bool (*holdsPoint)(CInstance* instance, float x, float y) = CollisionQuery_HoldsPoint;
};
extern CollisionCommandHooks g_CollisionCommands;

// The hooked commands: with a null hook every place is free and nothing is met, so the contact,
// outside and bounce moves leave self where it is.
bool Command_PlaceFree(CInstance* self, float x, float y);
bool Command_PlaceEmpty(CInstance* self, float x, float y, int32_t target);
int64_t Command_PlaceMeetingTarget(CInstance* self, float x, float y, const RValue& target);
void Command_MoveContact(CInstance* self, float direction, float maxDistance, bool all);
void Command_MoveOutside(CInstance* self, float direction, float maxDistance, bool all);
void Command_MoveBounce(CInstance* self, bool advanced, bool all);
