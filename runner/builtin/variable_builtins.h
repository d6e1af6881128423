// Built-ins that reach variables by name at run time: globals, the variables of structs and
// instances, name hashes, struct iteration, static structs and deep copies (variable_clone).
// The variable_instance_, variable_struct_ and struct_ names of one action share one routine.
#pragma once

#include <cstdint>

#include "runner/script/registry/function_registry.h"

struct RValue;
class QZObjectBase;

void F_VariableGlobalExists(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_VariableGlobalGet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_VariableGlobalSet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// variable_instance_exists, variable_struct_exists, struct_exists
void F_VariableStructExists(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
// variable_instance_get, variable_struct_get, struct_get
void F_VariableStructGet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
// variable_instance_set, variable_struct_set, struct_set
void F_VariableStructSet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_VariableStructSetPre(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_VariableStructSetPost(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
// variable_instance_get_names, variable_struct_get_names, struct_get_names
void F_VariableStructGetNames(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
// variable_instance_names_count, variable_struct_names_count, struct_names_count
void F_VariableStructNamesCount(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc,
                                RValue* args);
// variable_struct_remove, struct_remove
void F_VariableStructRemove(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

void F_VariableGetHash(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_StructGetFromHash(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_StructSetFromHash(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_StructForeach(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_VariableClone(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_StaticGet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);
void F_StaticSet(RValue& result, QZObjectBase* self, QZObjectBase* other, int32_t argc, RValue* args);

// The names that share a routine.
inline constexpr BuiltinRoutine F_VariableInstanceExists = F_VariableStructExists;
inline constexpr BuiltinRoutine F_StructExists = F_VariableStructExists;
inline constexpr BuiltinRoutine F_VariableInstanceGet = F_VariableStructGet;
inline constexpr BuiltinRoutine F_StructGet = F_VariableStructGet;
inline constexpr BuiltinRoutine F_VariableInstanceSet = F_VariableStructSet;
inline constexpr BuiltinRoutine F_StructSet = F_VariableStructSet;
inline constexpr BuiltinRoutine F_VariableInstanceGetNames = F_VariableStructGetNames;
inline constexpr BuiltinRoutine F_StructGetNames = F_VariableStructGetNames;
inline constexpr BuiltinRoutine F_VariableInstanceNamesCount = F_VariableStructNamesCount;
inline constexpr BuiltinRoutine F_StructNamesCount = F_VariableStructNamesCount;
inline constexpr BuiltinRoutine F_StructRemove = F_VariableStructRemove;
