// The collision, place and position built-ins: they read their arguments, resolve the target
// (an object, an instance, all instances, a tilemap handle, or an array of these) into instance
// queries (collision_queries.h) and tilemap tests, and shape the result. The list forms gather
// their hits and append them to a ds_list, ordered by distance when asked.
//
// The tilemap tests start as those of collision_tilemaps.h (which ask the room module about
// elements), the result lists as the ds_lists; a test may replace either (a null entry: no
// tilemap is met, no ds_list exists).
#pragma once

#include <cstdint>

#include "runner/instance/collision_tilemaps.h"
#include "runner/script/code/builtin_kit.h"

class CInstance;
class QZObjectBase;
struct RValue;

struct CollisionTilemapServices {
    // Whether the tiles of the tilemap element meet the shape.
    bool (*pointPlace)(float x, float y, int32_t element) = Tilemap_PointPlace;
    bool (*collisionRect)(float x1, float y1, float x2, float y2, int32_t element, bool precise) = Tilemap_CollisionRect;
    bool (*collisionEllipse)(float x1, float y1, float x2, float y2, int32_t element, bool precise) = Tilemap_CollisionEllipse;
    bool (*collisionLine)(float x1, float y1, float x2, float y2, int32_t element, bool precise) = Tilemap_CollisionLine;
    // The instance's mask placed at (x, y).
    bool (*instancePlace)(CInstance* instance, float x, float y, int32_t element, bool precise) = Tilemap_InstancePlace;
    // The element's own position (without its layer's offset), when the handle names a tilemap
    // with a layer and cell data in the room the layer built-ins act on.
    bool (*elementPosition)(int32_t element, float* x, float* y) = Tilemap_ElementPosition;
};
extern CollisionTilemapServices g_CollisionTilemaps;

// The ds_list with that index exists; a copy of the value appended to it.
bool CollisionResults_ListExists(int32_t list);
void CollisionResults_Append(int32_t list, const RValue& value);

struct CollisionListServices {
    bool (*exists)(int32_t list) = CollisionResults_ListExists;
    void (*append)(int32_t list, const RValue& value) = CollisionResults_Append;
};
extern CollisionListServices g_CollisionResultLists;

// The reference type code of a tilemap element handle.
constexpr uint32_t kTilemapHandleType = 0x01000004;

BUILTIN(F_CollisionPoint);
BUILTIN(F_CollisionPointList);
BUILTIN(F_CollisionRectangle);
BUILTIN(F_CollisionRectangleList);
BUILTIN(F_CollisionCircle);
BUILTIN(F_CollisionCircleList);
BUILTIN(F_CollisionEllipse);
BUILTIN(F_CollisionEllipseList);
BUILTIN(F_CollisionLine);
BUILTIN(F_CollisionLineList);
BUILTIN(F_InstancePosition);
BUILTIN(F_InstancePositionList);
BUILTIN(F_InstancePlace);
BUILTIN(F_InstancePlaceList);
BUILTIN(F_PlaceFree);
BUILTIN(F_PlaceEmpty);
BUILTIN(F_PlaceMeeting);
BUILTIN(F_PlaceSnapped);
BUILTIN(F_PositionEmpty);
BUILTIN(F_PositionMeeting);
BUILTIN(F_PositionDestroy);
BUILTIN(F_PositionChange);
