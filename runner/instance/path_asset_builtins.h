// The path asset built-ins: paths made, copied, deleted, queried and edited by scripts. The
// geometry (recomputation, centre, rotation) is the path's own.
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_PathExists);
BUILTIN(F_PathGetName);
BUILTIN(F_PathGetLength);
BUILTIN(F_PathGetKind);
BUILTIN(F_PathGetClosed);
BUILTIN(F_PathGetPrecision);
BUILTIN(F_PathGetNumber);
BUILTIN(F_PathGetPointX);
BUILTIN(F_PathGetPointY);
BUILTIN(F_PathGetPointSpeed);
BUILTIN(F_PathGetX);
BUILTIN(F_PathGetY);
BUILTIN(F_PathGetSpeed);
BUILTIN(F_PathSetKind);
BUILTIN(F_PathSetClosed);
BUILTIN(F_PathSetPrecision);
BUILTIN(F_PathAdd);
BUILTIN(F_PathDuplicate);
BUILTIN(F_PathAssign);
BUILTIN(F_PathAppend);
BUILTIN(F_PathDelete);
BUILTIN(F_PathAddPoint);
BUILTIN(F_PathInsertPoint);
BUILTIN(F_PathChangePoint);
BUILTIN(F_PathDeletePoint);
BUILTIN(F_PathClearPoints);
BUILTIN(F_PathReverse);
BUILTIN(F_PathMirror);
BUILTIN(F_PathFlip);
BUILTIN(F_PathRotate);
BUILTIN(F_PathRescale);
BUILTIN(F_PathShift);

// Appends the thirty-two rows in their fixed order.
void PathAsset_RegisterFunctions();
