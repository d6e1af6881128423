// The script asset built-ins: whether a script exists, its name, and calling a script or a
// built-in through a value, with all or a window of an array's elements as its arguments.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_ScriptExists);
BUILTIN(F_ScriptGetName);
BUILTIN(F_ScriptExecute);
BUILTIN(F_ScriptExecuteExt);

// Appends the four rows in their fixed order.
void ScriptAsset_RegisterFunctions();
