// The path-following built-ins and the motion-planning and steering built-ins. path_start checks
// the path against the count the path table reports through InstanceServices.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

class QZObjectBase;
struct RValue;

BUILTIN(F_PathStart);
BUILTIN(F_PathEnd);
BUILTIN(F_MpLinearStep);
BUILTIN(F_MpLinearPath);
BUILTIN(F_MpLinearStepObject);
BUILTIN(F_MpLinearPathObject);
BUILTIN(F_MpPotentialSettings);
BUILTIN(F_MpPotentialStep);
BUILTIN(F_MpPotentialPath);
BUILTIN(F_MpPotentialStepObject);
BUILTIN(F_MpPotentialPathObject);
BUILTIN(F_MpGridCreate);
BUILTIN(F_MpGridDestroy);
BUILTIN(F_MpGridClearAll);
BUILTIN(F_MpGridClearCell);
BUILTIN(F_MpGridClearRectangle);
BUILTIN(F_MpGridAddCell);
BUILTIN(F_MpGridGetCell);
BUILTIN(F_MpGridAddRectangle);
BUILTIN(F_MpGridAddInstances);
BUILTIN(F_MpGridPath);
BUILTIN(F_MpGridDraw);
BUILTIN(F_MpGridToDsGrid);
