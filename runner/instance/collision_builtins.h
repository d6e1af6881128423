// The collision, place and position built-ins: they read their arguments, resolve the target
// (an object, an instance, all instances, a tilemap handle, or an array of these) into instance
// queries (collision_queries.h) and tilemap tests, and shape the result. The list forms gather
// their hits and append them to a ds_list, ordered by distance when asked.
//
// The tilemap tests start as those of collision_tilemaps.h (which ask the room module about
// elements); ds_lists belong to a module beside this one and answer through the seam below (null:
// no ds_list exists). A test may replace either.
#pragma once

#include <cstdint>

#include "runner/instance/collision_tilemaps.h"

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

struct CollisionListServices {
    // Whether a ds_list has that index.
    bool (*exists)(int32_t list) = nullptr;
    // Appends a copy of the value to the list.
    void (*append)(int32_t list, const RValue& value) = nullptr;
};
extern CollisionListServices g_CollisionResultLists;

// The reference type code of a tilemap element handle.
constexpr uint32_t kTilemapHandleType = 0x01000004;

#define COLLISION_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
COLLISION_BUILTIN(F_CollisionPoint);
COLLISION_BUILTIN(F_CollisionPointList);
COLLISION_BUILTIN(F_CollisionRectangle);
COLLISION_BUILTIN(F_CollisionRectangleList);
COLLISION_BUILTIN(F_CollisionCircle);
COLLISION_BUILTIN(F_CollisionCircleList);
COLLISION_BUILTIN(F_CollisionEllipse);
COLLISION_BUILTIN(F_CollisionEllipseList);
COLLISION_BUILTIN(F_CollisionLine);
COLLISION_BUILTIN(F_CollisionLineList);
COLLISION_BUILTIN(F_InstancePosition);
COLLISION_BUILTIN(F_InstancePositionList);
COLLISION_BUILTIN(F_InstancePlace);
COLLISION_BUILTIN(F_InstancePlaceList);
COLLISION_BUILTIN(F_PlaceFree);
COLLISION_BUILTIN(F_PlaceEmpty);
COLLISION_BUILTIN(F_PlaceMeeting);
COLLISION_BUILTIN(F_PlaceSnapped);
COLLISION_BUILTIN(F_PositionEmpty);
COLLISION_BUILTIN(F_PositionMeeting);
COLLISION_BUILTIN(F_PositionDestroy);
COLLISION_BUILTIN(F_PositionChange);
#undef COLLISION_BUILTIN
