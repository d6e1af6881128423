// The path asset built-ins: paths made, copied, deleted, queried and edited by scripts. The
// geometry (recomputation, centre, rotation) is the path's own.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

#define PATH_ASSET_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
PATH_ASSET_BUILTIN(F_PathExists);
PATH_ASSET_BUILTIN(F_PathGetName);
PATH_ASSET_BUILTIN(F_PathGetLength);
PATH_ASSET_BUILTIN(F_PathGetKind);
PATH_ASSET_BUILTIN(F_PathGetClosed);
PATH_ASSET_BUILTIN(F_PathGetPrecision);
PATH_ASSET_BUILTIN(F_PathGetNumber);
PATH_ASSET_BUILTIN(F_PathGetPointX);
PATH_ASSET_BUILTIN(F_PathGetPointY);
PATH_ASSET_BUILTIN(F_PathGetPointSpeed);
PATH_ASSET_BUILTIN(F_PathGetX);
PATH_ASSET_BUILTIN(F_PathGetY);
PATH_ASSET_BUILTIN(F_PathGetSpeed);
PATH_ASSET_BUILTIN(F_PathSetKind);
PATH_ASSET_BUILTIN(F_PathSetClosed);
PATH_ASSET_BUILTIN(F_PathSetPrecision);
PATH_ASSET_BUILTIN(F_PathAdd);
PATH_ASSET_BUILTIN(F_PathDuplicate);
PATH_ASSET_BUILTIN(F_PathAssign);
PATH_ASSET_BUILTIN(F_PathAppend);
PATH_ASSET_BUILTIN(F_PathDelete);
PATH_ASSET_BUILTIN(F_PathAddPoint);
PATH_ASSET_BUILTIN(F_PathInsertPoint);
PATH_ASSET_BUILTIN(F_PathChangePoint);
PATH_ASSET_BUILTIN(F_PathDeletePoint);
PATH_ASSET_BUILTIN(F_PathClearPoints);
PATH_ASSET_BUILTIN(F_PathReverse);
PATH_ASSET_BUILTIN(F_PathMirror);
PATH_ASSET_BUILTIN(F_PathFlip);
PATH_ASSET_BUILTIN(F_PathRotate);
PATH_ASSET_BUILTIN(F_PathRescale);
PATH_ASSET_BUILTIN(F_PathShift);
#undef PATH_ASSET_BUILTIN

// Appends the thirty-two rows in their fixed order.
void PathAsset_RegisterFunctions();
