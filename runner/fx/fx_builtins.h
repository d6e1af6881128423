// The fx_* and layer-effect built-ins: effects made by name, their parameters, and the effect a
// room layer carries.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_FxCreate);
BUILTIN(F_FxGetName);
BUILTIN(F_FxGetParameterNames);
BUILTIN(F_FxGetParameter);
BUILTIN(F_FxGetParameters);
BUILTIN(F_FxGetSingleLayer);
BUILTIN(F_FxSetParameter);
BUILTIN(F_FxSetParameters);
BUILTIN(F_FxSetSingleLayer);
BUILTIN(F_LayerSetFx);
BUILTIN(F_LayerGetFx);
BUILTIN(F_LayerClearFx);
BUILTIN(F_LayerEnableFx);
BUILTIN(F_LayerFxIsEnabled);

// The fourteen rows, in their fixed order; version-2 data only.
void Effect_RegisterFunctions(bool version2);
