// Built-ins that test, name and convert the kind of a value: the is_ family, typeof, instanceof,
// is_instanceof, the conversions bool, real, int64 and ptr, and qzAsm.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"

struct RValue;
class QZObjectBase;

// --- kind tests (bool results) ---
void F_IsReal(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsNumeric(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsString(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsArray(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsUndefined(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsInt32(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsInt64(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsBool(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsPtr(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsHandle(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsStruct(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsMethod(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsCallable(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsNan(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsInfinity(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_IsInstanceof(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// --- names ---
void F_Typeof(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_Instanceof(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// --- conversions ---
void F_Bool(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_Real(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_Int64(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_Ptr(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// qzAsm(text): reads its text and drops it.
void F_QzAsm(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
