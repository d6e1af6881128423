// Built-ins that make and inspect method values (method, method_call, method_get_index,
// method_get_self) and weak references (weak_ref_create, weak_ref_alive, weak_ref_any_alive),
// with the cache that gives repeated unbound method() calls for one function the same object.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_Method);
BUILTIN(F_MethodCall);
BUILTIN(F_MethodGetIndex);
BUILTIN(F_MethodGetSelf);
BUILTIN(F_WeakRefCreate);
BUILTIN(F_WeakRefAlive);
BUILTIN(F_WeakRefAnyAlive);

// The function index a method object runs: 100000 + script index for a script, the table index
// for a built-in; -1 when none matches (or the object is no method).
int32_t Method_GetFunctionIndex(QZObjectBase* method);

// Forgets the unbound-method cache (tests). A relaunch needs no call: entries count only while the
// global container they were kept in still lists their object.
void MethodCache_Reset();
