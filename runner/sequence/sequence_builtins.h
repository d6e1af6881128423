// The sequence built-ins (sequence_*): sequences made, found, read and changed; their tracks and
// keyframes read; new tracks, keyframes and keyframe data made as struct values.
#pragma once

#include "runner/script/code/builtin_kit.h"

void Sequence_RegisterFunctions();
// A sequence argument: a sequence struct, a name, or a reference or index; null when none.
class CSequence;
CSequence* Sequence_FromValue(const RValue& value);
