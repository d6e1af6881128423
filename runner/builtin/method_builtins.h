// Built-ins that make and inspect method values (method, method_call, method_get_index,
// method_get_self) and weak references (weak_ref_create, weak_ref_alive, weak_ref_any_alive),
// with the cache that gives repeated unbound method() calls for one function the same object.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"

struct RValue;
class QZObjectBase;

void F_Method(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_MethodCall(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_MethodGetIndex(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_MethodGetSelf(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_WeakRefCreate(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_WeakRefAlive(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_WeakRefAnyAlive(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// The function index a method object runs: 100000 + script index for a script, the table index
// for a built-in; -1 when none matches (or the object is no method).
int32_t Method_GetFunctionIndex(QZObjectBase* method);

// Forgets the unbound-method cache (tests). A relaunch needs no call: entries count only while the
// global container they were kept in still lists their object.
void MethodCache_Reset();
