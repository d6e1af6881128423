// The fx_* and layer-effect built-ins: effects made by name, their parameters, and the effect a
// room layer carries.
#pragma once

#include <cstdint>

class QZObjectBase;
struct RValue;

#define FX_BUILTIN(name) void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
FX_BUILTIN(F_FxCreate);
FX_BUILTIN(F_FxGetName);
FX_BUILTIN(F_FxGetParameterNames);
FX_BUILTIN(F_FxGetParameter);
FX_BUILTIN(F_FxGetParameters);
FX_BUILTIN(F_FxGetSingleLayer);
FX_BUILTIN(F_FxSetParameter);
FX_BUILTIN(F_FxSetParameters);
FX_BUILTIN(F_FxSetSingleLayer);
FX_BUILTIN(F_LayerSetFx);
FX_BUILTIN(F_LayerGetFx);
FX_BUILTIN(F_LayerClearFx);
FX_BUILTIN(F_LayerEnableFx);
FX_BUILTIN(F_LayerFxIsEnabled);
#undef FX_BUILTIN

// The fourteen rows, in their fixed order; version-2 data only.
void Effect_RegisterFunctions(bool version2);
