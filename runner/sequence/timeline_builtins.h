// The timeline_* built-ins: timelines made, named, deleted, emptied and given script moments.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"


BUILTIN(F_TimelineExists);
BUILTIN(F_TimelineGetName);
BUILTIN(F_TimelineAdd);
BUILTIN(F_TimelineDelete);
BUILTIN(F_TimelineMomentClear);
BUILTIN(F_TimelineClear);
BUILTIN(F_TimelineMomentAddScript);
BUILTIN(F_TimelineSize);
BUILTIN(F_TimelineMaxMoment);

// The rows in their fixed order.
void TimeLine_RegisterFunctions();
