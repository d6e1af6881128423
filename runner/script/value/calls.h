// Calls of built-ins, methods and extension functions: how objects and compiled code run a
// callee. The calling convention itself is in entry_points.h.
#pragma once

#include <cstdint>

#include "runner/script/registry/code_services.h"

struct RValue;
class QZObjectBase;

// Calls built-in functionIndex with a bitwise copy of the arguments (no references taken);
// the built-in is the current built-in while it runs. The index is not validated.
RValue& Function_CallBuiltin(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc,
                             int32_t functionIndex, RValue** args);
// Calls a callee value: a method, or a function index (number kinds, a script reference).
RValue& Method_Call(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc, const RValue& callee,
                    RValue** args);
// Runs a method object on contiguous arguments; answers 0. (The answer 2, "an exception is being
// unwound", never comes: a script exception leaves as a native one, through the caller.)
int32_t Method_Invoke(QZObjectBase* self, QZObjectBase* other, RValue* result, QZObjectBase* method, int32_t argc,
                      RValue* args);
// Method_Invoke when the callee is a method value; 1 when it is not.
int32_t Method_CallIfMethod(QZObjectBase* self, QZObjectBase* other, RValue* result, const RValue& callee,
                            int32_t argc, RValue* args);
// The same with the object as self and other ("toString", dispose and comparator callbacks).
int32_t Method_CallIfMethodOnSelf(QZObjectBase* object, RValue* result, const RValue& callee, int32_t argc,
                                  RValue* args);
// The shape of g_CodeServices.methodCallOnSelf: no arguments; false when no method.
bool Method_CallOnSelf(const RValue& method, QZObjectBase* self, RValue* result);
// Calls extension function functionIndex (500000 + j) with copies of the arguments.
RValue& Extension_CallFunction(QZObjectBase* self, QZObjectBase* other, RValue& result, int32_t argc,
                               int32_t functionIndex, RValue** args);
