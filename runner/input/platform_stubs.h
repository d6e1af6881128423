// The store-application families of built-ins, registered so that scripts naming them link and
// run, each answering 0 with a line saying the feature is missing; and the platform hooks that
// have nothing to do on this platform.
#pragma once

#include <cstdint>

struct RValue;
class QZObjectBase;

void Win8_RegisterBuiltins();
void F_Win8NotSupported(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args);
void F_UwpNotSupported(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args);

void Platform_StartGameHook();
void Platform_InitHook();
void Platform_ReleaseHook();
void Platform_RegisterBuiltins();
