// The motion, move, distance and shape-test built-ins: the motion ones act on the calling
// instance through its setters and the movement commands; the shape tests are pure functions of
// their arguments.
#pragma once

#include <cstdint>

class CInstance;
class QZObjectBase;
struct RValue;

// The distance between the boxes of two instances (each refreshed when dirty); 1000000 when a is
// null, is b, or is gone.
float Instance_BoxDistance(CInstance* a, CInstance* b);

// Inside when on the edges from the first vertex; outside on the edge between the second and the
// third.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
// The least and greatest dot product of count points (x, y pairs) with the axis.
void Geometry_ProjectPolygon(const float* points, int32_t count, float axisX, float axisY, float* min, float* max);

#define MOTION_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
MOTION_BUILTIN(F_MotionAdd);
MOTION_BUILTIN(F_MotionSet);
MOTION_BUILTIN(F_MoveAndCollide);
MOTION_BUILTIN(F_MoveBounceAll);
MOTION_BUILTIN(F_MoveBounceSolid);
MOTION_BUILTIN(F_MoveContactAll);
MOTION_BUILTIN(F_MoveContactSolid);
MOTION_BUILTIN(F_MoveOutsideAll);
MOTION_BUILTIN(F_MoveOutsideSolid);
MOTION_BUILTIN(F_MoveRandom);
MOTION_BUILTIN(F_MoveSnap);
MOTION_BUILTIN(F_MoveTowardsPoint);
MOTION_BUILTIN(F_MoveWrap);
MOTION_BUILTIN(F_DistanceToPoint);
MOTION_BUILTIN(F_DistanceToObject);
MOTION_BUILTIN(F_PointInCircle);
MOTION_BUILTIN(F_PointInRectangle);
MOTION_BUILTIN(F_PointInTriangle);
MOTION_BUILTIN(F_RectangleInRectangle);
MOTION_BUILTIN(F_RectangleInCircle);
MOTION_BUILTIN(F_RectangleInTriangle);
#undef MOTION_BUILTIN
