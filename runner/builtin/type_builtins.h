// Built-ins that test, name and convert the kind of a value: the is_ family, typeof, instanceof,
// is_instanceof, the conversions bool, real, int64 and ptr, and qzAsm.
#pragma once

#include <cstdint>

#include "runner/script/code/builtin_kit.h"

// --- kind tests (bool results) ---
BUILTIN(F_IsReal);
BUILTIN(F_IsNumeric);
BUILTIN(F_IsString);
BUILTIN(F_IsArray);
BUILTIN(F_IsUndefined);
BUILTIN(F_IsInt32);
BUILTIN(F_IsInt64);
BUILTIN(F_IsBool);
BUILTIN(F_IsPtr);
BUILTIN(F_IsHandle);
BUILTIN(F_IsStruct);
BUILTIN(F_IsMethod);
BUILTIN(F_IsCallable);
BUILTIN(F_IsNan);
BUILTIN(F_IsInfinity);
BUILTIN(F_IsInstanceof);

// --- names ---
BUILTIN(F_Typeof);
BUILTIN(F_Instanceof);

// --- conversions ---
BUILTIN(F_Bool);
BUILTIN(F_Real);
BUILTIN(F_Int64);
BUILTIN(F_Ptr);

// qzAsm(text): reads its text and drops it.
BUILTIN(F_QzAsm);
