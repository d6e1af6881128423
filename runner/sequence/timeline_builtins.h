// The timeline_* built-ins: timelines made, named, deleted, emptied and given script moments.
#pragma once

#include <cstdint>

#include "runner/script/value/rvalue.h"

class QZObjectBase;

#define TIMELINE_BUILTIN(name) \
    void name(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args)
TIMELINE_BUILTIN(F_TimelineExists);
TIMELINE_BUILTIN(F_TimelineGetName);
TIMELINE_BUILTIN(F_TimelineAdd);
TIMELINE_BUILTIN(F_TimelineDelete);
TIMELINE_BUILTIN(F_TimelineMomentClear);
TIMELINE_BUILTIN(F_TimelineClear);
TIMELINE_BUILTIN(F_TimelineMomentAddScript);
TIMELINE_BUILTIN(F_TimelineSize);
TIMELINE_BUILTIN(F_TimelineMaxMoment);
#undef TIMELINE_BUILTIN

// The rows in their fixed order.
void TimeLine_RegisterFunctions();
