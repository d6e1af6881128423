// external_define, external_call and external_free: binding and calling native library functions
// from scripts (native_library.h). The misc family takes them by name.
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_ExternalDefine);
BUILTIN(F_ExternalCall);
BUILTIN(F_ExternalFree);

// The rows, with the counts the misc family registers them with (-1: any number).
extern const BuiltinFunctionEntry kNativeLibraryBuiltins[3];
