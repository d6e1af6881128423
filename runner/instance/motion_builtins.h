// The motion, move, distance and shape-test built-ins: the motion ones act on the calling
// instance through its setters and the movement commands; the shape tests are pure functions of
// their arguments.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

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

BUILTIN(F_MotionAdd);
BUILTIN(F_MotionSet);
BUILTIN(F_MoveAndCollide);
BUILTIN(F_MoveBounceAll);
BUILTIN(F_MoveBounceSolid);
BUILTIN(F_MoveContactAll);
BUILTIN(F_MoveContactSolid);
BUILTIN(F_MoveOutsideAll);
BUILTIN(F_MoveOutsideSolid);
BUILTIN(F_MoveRandom);
BUILTIN(F_MoveSnap);
BUILTIN(F_MoveTowardsPoint);
BUILTIN(F_MoveWrap);
BUILTIN(F_DistanceToPoint);
BUILTIN(F_DistanceToObject);
BUILTIN(F_PointInCircle);
BUILTIN(F_PointInRectangle);
BUILTIN(F_PointInTriangle);
BUILTIN(F_RectangleInRectangle);
BUILTIN(F_RectangleInCircle);
BUILTIN(F_RectangleInTriangle);
