// The collision queries and the movement commands that need collision geometry: which instances
// a point, a rectangle, an ellipse, a segment or the calling instance placed somewhere would
// meet, whether a place is free, and moving to contact, out of a collision or bouncing. A query
// uses the collision index for object targets once their instances are indexed, and walks the
// instance lists otherwise (instance ids, few instances, managed objects in a rollback session).
//
// The list forms append every hit to the given vector and return null.
#pragma once

#include <cstdint>
#include <vector>

class CInstance;
class CObjectType;

using CollisionHitList = std::vector<CInstance*>;

// -1 nothing to test, 1 use the collision index, 2 walk the lists. Indexes the target's
// instances when a query first names it (every instance for -3).
int32_t CollisionIndex_PrepareFor(int32_t target, CObjectType** type);

CInstance* Command_CollisionPoint(CInstance* self, float x, float y, int32_t target, bool precise, bool notme,
                                  CollisionHitList* list);
CInstance* Command_CollisionRectangle(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                      bool precise, bool notme, CollisionHitList* list);
CInstance* Command_CollisionEllipse(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme, CollisionHitList* list);
CInstance* Command_CollisionLine(CInstance* self, float x1, float y1, float x2, float y2, int32_t target,
                                 bool precise, bool notme, CollisionHitList* list);
// Self placed at (x, y): the first instance of the target it meets (or every one, with a list).
CInstance* Command_InstancePlace(CInstance* self, float x, float y, int32_t target, CollisionHitList* list);
bool Command_PlaceMeetingObject(CInstance* self, int32_t target, float x, float y);
// The first instance whose mask holds the point (precise), or every one with a list.
CInstance* Command_InstancePosition(float x, float y, int32_t target, CollisionHitList* list);
bool Command_PositionOccupied(float x, float y, int32_t target);

// The implementations behind the movement commands' entry points (movement_commands.h).
bool CollisionQuery_PlaceFree(CInstance* self, float x, float y);
bool CollisionQuery_PlaceEmpty(CInstance* self, float x, float y, int32_t target);
void CollisionQuery_MoveContact(CInstance* self, float direction, float maxDistance, bool all);
void CollisionQuery_MoveOutside(CInstance* self, float direction, float maxDistance, bool all);
void CollisionQuery_MoveBounce(CInstance* self, bool advanced, bool all);
// Whether the instance's mask holds the point, precisely (position_destroy, position_change).
bool CollisionQuery_HoldsPoint(CInstance* instance, float x, float y);
