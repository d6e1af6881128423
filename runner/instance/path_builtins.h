// The path-following built-ins and the motion-planning and steering built-ins. path_start checks
// the path against the count the path table reports through InstanceServices.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

#define PATH_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
PATH_BUILTIN(F_PathStart);
PATH_BUILTIN(F_PathEnd);
PATH_BUILTIN(F_MpLinearStep);
PATH_BUILTIN(F_MpLinearPath);
PATH_BUILTIN(F_MpLinearStepObject);
PATH_BUILTIN(F_MpLinearPathObject);
PATH_BUILTIN(F_MpPotentialSettings);
PATH_BUILTIN(F_MpPotentialStep);
PATH_BUILTIN(F_MpPotentialPath);
PATH_BUILTIN(F_MpPotentialStepObject);
PATH_BUILTIN(F_MpPotentialPathObject);
PATH_BUILTIN(F_MpGridCreate);
PATH_BUILTIN(F_MpGridDestroy);
PATH_BUILTIN(F_MpGridClearAll);
PATH_BUILTIN(F_MpGridClearCell);
PATH_BUILTIN(F_MpGridClearRectangle);
PATH_BUILTIN(F_MpGridAddCell);
PATH_BUILTIN(F_MpGridGetCell);
PATH_BUILTIN(F_MpGridAddRectangle);
PATH_BUILTIN(F_MpGridAddInstances);
PATH_BUILTIN(F_MpGridPath);
PATH_BUILTIN(F_MpGridDraw);
PATH_BUILTIN(F_MpGridToDsGrid);
#undef PATH_BUILTIN
