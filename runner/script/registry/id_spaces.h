// The id spaces of variables, functions and targets, shared by the name tables, the objects and
// compiled code (entry_points.h tells them all).
#pragma once

#include <cstdint>

constexpr int32_t kStaticsMarkerId = 99999;
constexpr int32_t kInstanceIdBase = 100000;
constexpr int32_t kFirstScriptFunction = 100000;
constexpr int32_t kFirstExtensionFunction = 500000;

enum TargetCode : int32_t {
    TARGET_SELF = -1,
    TARGET_OTHER = -2,
    TARGET_ALL = -3,
    TARGET_NOONE = -4,
    TARGET_GLOBAL = -5,
    TARGET_BUILTIN = -6,
    TARGET_LOCAL = -7,
    TARGET_STACK_TOP = -9,
};

constexpr bool FunctionIndex_IsBuiltin(int32_t index) { return index >= 0 && index < kFirstScriptFunction; }
constexpr bool FunctionIndex_IsScript(int32_t index) {
    return index >= kFirstScriptFunction && index < kFirstExtensionFunction;
}
constexpr bool FunctionIndex_IsExtension(int32_t index) { return index >= kFirstExtensionFunction; }
