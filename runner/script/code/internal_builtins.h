// The internal built-ins that compiled code and bytecode call by function index: construction
// ("@@NewZVSObject@@", "@@new@@"), literals, the scope objects, typeof and instanceof, the test
// hooks and the try support of bytecode.
#pragma once

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_NewZVSObject);
BUILTIN(F_NewZVSArray);
BUILTIN(F_This);
BUILTIN(F_Global);
// Bytecode try support. Compiled code uses C++ try/catch: F_Throw throws its value as a script
// exception, and the other four have nothing to do for it.
BUILTIN(F_TryHook);
BUILTIN(F_TryUnhook);
BUILTIN(F_Throw);
BUILTIN(F_EndCatch);
BUILTIN(F_EndFinally);
BUILTIN(F_TestPrint);
BUILTIN(F_TestFail);
BUILTIN(F_TypeOf);
BUILTIN(F_New);
// Releases its argument in place (left undefined): the interpreter's stack slot, which the
// interpreter then has nothing left to release. Not for bitwise argument copies.
BUILTIN(F_Delete);
BUILTIN(F_InstanceOf);
BUILTIN(F_Null);
BUILTIN(F_NullObject);
BUILTIN(F_Other);
BUILTIN(F_GetInstance);
BUILTIN(F_GlobalScope);
BUILTIN(F_NewObject);
BUILTIN(F_NewProperty);
BUILTIN(F_CopyStatic);
// exception_unhandled_handler(handler): installs the handler; result: the previous one. The
// handler is kept with the exception path (value/exception.cpp).
BUILTIN(F_ExceptionUnhandledHandler);

// Registers the internal built-ins in the table's order.
void InitInternalFunctions();
