// The animcurve_* built-ins: curves created, found, inspected, destroyed and evaluated by scripts.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_AnimcurveGet);
BUILTIN(F_AnimcurveGetChannel);
BUILTIN(F_AnimcurveGetChannelIndex);
BUILTIN(F_AnimcurveChannelEvaluate);
BUILTIN(F_AnimcurveCreate);
BUILTIN(F_AnimcurveDestroy);
BUILTIN(F_AnimcurveExists);
BUILTIN(F_AnimcurveChannelNew);
BUILTIN(F_AnimcurvePointNew);

// The rows in their fixed order; they exist for version-2 data only.
void AnimCurve_RegisterFunctions(bool version2);
