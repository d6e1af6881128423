// Inline first steps of the argument reads. Game code passes numbers as reals and texts as
// strings nearly always: those are answered here without a call; every other kind, and every
// error, goes to the full read (Arg_Get...), so the answers and messages stay the same.
#pragma once

#include <cstdint>
#include <cstring>

#include "runner/script/value/conversions.h"
#include "runner/script/value/conversions_internal.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace builtin_args {

// The arguments with missing ones read as undefined: registered counts are only the usual
// number, and a routine must never read past what was passed. Bitwise copies: nothing is owned.
template <int32_t N>
struct PaddedArgs {
    RValue values[N];
    PaddedArgs(int32_t argc, const RValue* args) {
        for (int32_t i = 0; i < N; ++i) {
            if (i < argc) values[i] = args[i];  // bitwise: no reference taken
            else values[i].InitUndefined();
        }
    }
};

inline double Real(RValue* args, int32_t n) {
    const RValue& v = args[n];
    if (v.kind == VALUE_REAL) [[likely]] return v.real;
    return Arg_GetReal(args, n);
}

inline float Float(RValue* args, int32_t n) {
    const RValue& v = args[n];
    if (v.kind == VALUE_REAL) [[likely]] return float(v.real);
    return Arg_GetFloat(args, n);
}

inline int32_t Int32(RValue* args, int32_t n) {
    const RValue& v = args[n];
    if (v.kind == VALUE_REAL) [[likely]] return Low32(uint64_t(Real_TruncToInt64(v.real)));
    return Arg_GetInt32(args, n);
}

inline int64_t Int64(RValue* args, int32_t n) {
    const RValue& v = args[n];
    if (v.kind == VALUE_REAL) [[likely]] return Real_TruncToInt64(v.real);
    return Arg_GetInt64(args, n);
}

// A text argument with its byte length. A string value brings its length with it (a counted
// text holds no zero byte of its own, so the length is what strlen would find); other kinds are
// rendered by Arg_GetString.
struct Text {
    const char* data;
    size_t size;
};

inline Text TextOf(RValue* args, int32_t n) {
    const RValue& v = args[n];
    if (v.kind == VALUE_STRING && v.str && v.str->text) [[likely]]
        return {v.str->text, size_t(v.str->Length())};
    const char* text = Arg_GetString(args, n);
    return {text, std::strlen(text)};
}

// Makes result (released first) a string over record, a record made with its text written
// (RefString::NewWithLength, then filled): one block, no copy through a temporary. The record is
// filled before result is released, as the text read may belong to result itself.
inline void SetString(RValue& result, RefString* record) {
    result.Free();
    result.str = record;
    result.flags = 0;
    result.kind = VALUE_STRING;
}

}  // namespace builtin_args
