// The collision, place and position built-ins. Collision geometry is not built yet: the point,
// shape and position queries read their arguments and meet nothing; the place queries ask the
// movement commands' collision hooks (movement_commands.h), so they answer as soon as the
// collision module fills them; place_snapped needs no geometry and is complete.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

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
