// The animcurve_* built-ins: curves created, found, inspected, destroyed and evaluated by scripts.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class CAnimCurve;
class QZObjectBase;

// A curve struct, or an index or animcurve reference read against the curve array (a reference of
// another type or an index outside the slots raises); null otherwise.
CAnimCurve* AnimCurve_FromValue(RValue* args);

#define ANIMCURVE_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
ANIMCURVE_BUILTIN(F_AnimcurveGet);
ANIMCURVE_BUILTIN(F_AnimcurveGetChannel);
ANIMCURVE_BUILTIN(F_AnimcurveGetChannelIndex);
ANIMCURVE_BUILTIN(F_AnimcurveChannelEvaluate);
ANIMCURVE_BUILTIN(F_AnimcurveCreate);
ANIMCURVE_BUILTIN(F_AnimcurveDestroy);
ANIMCURVE_BUILTIN(F_AnimcurveExists);
ANIMCURVE_BUILTIN(F_AnimcurveChannelNew);
ANIMCURVE_BUILTIN(F_AnimcurvePointNew);
#undef ANIMCURVE_BUILTIN

// The rows in their fixed order; they exist for version-2 data only.
void AnimCurve_RegisterFunctions(bool version2);
