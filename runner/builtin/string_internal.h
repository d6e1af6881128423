// Argument reads shared by the string built-ins. An argument past the count passed reads as
// undefined (the registered count is only the usual number).
#pragma once

#include <cstdint>

#include "runner/script/conversions.h"
#include "runner/script/rvalue.h"

namespace string_builtin {

// Undefined values standing in for arguments not passed; indexed like the real arguments so
// that messages number them the same way.
inline RValue* ArgsFor(RValue* args, int32_t argc, int32_t n) {
    static RValue missing[8] = {};
    static const bool ready = [] {
        for (RValue& v : missing) v.InitUndefined();
        return true;
    }();
    (void)ready;
    return n < argc ? args : missing;
}

inline const char* StringArg(RValue* args, int32_t argc, int32_t n) {
    return Arg_GetString(ArgsFor(args, argc, n), n);
}
inline int32_t IntArg(RValue* args, int32_t argc, int32_t n) { return Arg_GetInt32(ArgsFor(args, argc, n), n); }
inline double RealArg(RValue* args, int32_t argc, int32_t n) { return Arg_GetReal(ArgsFor(args, argc, n), n); }

}  // namespace string_builtin
