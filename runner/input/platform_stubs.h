// The store-application families of built-ins, registered so that scripts naming them link and
// run, each answering 0 with a line saying the feature is missing; and the platform hooks that
// have nothing to do on this platform.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

void Win8_RegisterBuiltins();
BUILTIN(F_Win8NotSupported);
BUILTIN(F_UwpNotSupported);

void Platform_StartGameHook();
void Platform_InitHook();
void Platform_ReleaseHook();
void Platform_RegisterBuiltins();
