// Built-ins that reach variables by name at run time: globals, the variables of structs and
// instances, name hashes, struct iteration, static structs and deep copies (variable_clone).
// The variable_instance_, variable_struct_ and struct_ names of one action share one routine.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

BUILTIN(F_VariableGlobalExists);
BUILTIN(F_VariableGlobalGet);
BUILTIN(F_VariableGlobalSet);

// variable_instance_exists, variable_struct_exists, struct_exists
BUILTIN(F_VariableStructExists);
// variable_instance_get, variable_struct_get, struct_get
BUILTIN(F_VariableStructGet);
// variable_instance_set, variable_struct_set, struct_set
BUILTIN(F_VariableStructSet);
BUILTIN(F_VariableStructSetPre);
BUILTIN(F_VariableStructSetPost);
// variable_instance_get_names, variable_struct_get_names, struct_get_names
BUILTIN(F_VariableStructGetNames);
// variable_instance_names_count, variable_struct_names_count, struct_names_count
BUILTIN(F_VariableStructNamesCount);
// variable_struct_remove, struct_remove
BUILTIN(F_VariableStructRemove);

BUILTIN(F_VariableGetHash);
BUILTIN(F_StructGetFromHash);
BUILTIN(F_StructSetFromHash);
BUILTIN(F_StructForeach);
BUILTIN(F_VariableClone);
BUILTIN(F_StaticGet);
BUILTIN(F_StaticSet);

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
