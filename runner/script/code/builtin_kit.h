// How a family of built-ins is bound: routines are written with BUILTIN (defined beside
// BuiltinRoutine in function_registry.h, so that the runtime below the kit can use it), read their arguments
// through an ArgView and are listed in a table of BuiltinFunctionEntry rows that
// Builtins_Register adds in order.
//
//     BUILTIN(F_LayerGetX) {
//         ArgView a(argc, args);
//         if (!a.Expect(1, "layer_get_x")) return;
//         result.SetReal(Layer_X(a.Int32(0)));
//     }
//     constexpr BuiltinFunctionEntry kLayerRows[] = {{"layer_get_x", F_LayerGetX, 1}, ...};
//     void Layer_RegisterFunctions() { Builtins_Register(kLayerRows); }
//
// Registered counts are only the usual number: a call through method_call may pass fewer, so a
// routine reads its arguments through the view, where one that was not passed reads as
// undefined. Reads of numbers and texts are answered inline for the common kinds; every other
// kind, and every error, goes to the runtime's full read (Arg_Get...), so answers and messages
// are those of the runtime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "runner/script/registry/function_registry.h"
#include "runner/script/value/conversions.h"
#include "runner/script/value/conversions_internal.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

// Adds the rows to the function table in their order.
void Builtins_Register(std::span<const BuiltinFunctionEntry> rows);

// Undefined values that stand for arguments that were not passed; a read of argument n goes to
// Arg_...(base, n), so the base of a missing one is this array (no routine reads by position
// past the 64th argument).
constexpr int32_t kBuiltinMaxArguments = 64;
RValue* Builtin_MissingArguments();

// A text argument with its byte length.
struct ArgText {
    const char* data;
    size_t size;
};

// The arguments of one call, as passed.
class ArgView {
public:
    ArgView(int32_t argc, RValue* args) : argc_(argc < 0 ? 0 : argc), args_(args) {}

    int32_t Count() const { return argc_; }
    // Argument n was passed (it may still be undefined).
    bool Has(int32_t n) const { return n >= 0 && n < argc_; }
    // Argument n was not passed, or was passed undefined.
    bool IsUndefined(int32_t n) const { return (*this)[n].Kind() == VALUE_UNDEFINED; }
    uint32_t Kind(int32_t n) const { return (*this)[n].Kind(); }

    // The array that argument n is read from by position (the arguments, or the missing ones):
    // for helpers that take (RValue* args, int32_t n) like the runtime's reads.
    RValue* Base(int32_t n) const { return Has(n) ? args_ : Builtin_MissingArguments(); }
    RValue& operator[](int32_t n) const { return Base(n)[n]; }

    // False, after raising "<name>() - wrong number of arguments", unless the count is in
    // [low, high] (exactly low with one bound).
    bool Expect(int32_t low, int32_t high, const char* name) const;
    bool Expect(int32_t count, const char* name) const { return Expect(count, count, name); }
    // The same with the whole message given (families whose texts differ).
    bool ExpectText(int32_t low, int32_t high, const char* message) const;
    bool ExpectText(int32_t count, const char* message) const { return ExpectText(count, count, message); }

    // The number reads' fast paths are always inlined: in a merged unit of many built-ins the
    // compiler's unit growth budget runs out and left some as calls (clamp and min 10-30% slower).
    [[gnu::always_inline]] double Real(int32_t n) const {
        const RValue& v = (*this)[n];
        if (v.kind == VALUE_REAL) [[likely]] return v.real;
        return Arg_GetReal(Base(n), n);
    }
    [[gnu::always_inline]] float Float(int32_t n) const {
        const RValue& v = (*this)[n];
        if (v.kind == VALUE_REAL) [[likely]] return float(v.real);
        return Arg_GetFloat(Base(n), n);
    }
    [[gnu::always_inline]] int32_t Int32(int32_t n) const {
        const RValue& v = (*this)[n];
        if (v.kind == VALUE_REAL) [[likely]] return Low32(uint64_t(Real_TruncToInt64(v.real)));
        return Arg_GetInt32(Base(n), n);
    }
    [[gnu::always_inline]] int64_t Int64(int32_t n) const {
        const RValue& v = (*this)[n];
        if (v.kind == VALUE_REAL) [[likely]] return Real_TruncToInt64(v.real);
        return Arg_GetInt64(Base(n), n);
    }
    uint32_t UInt32(int32_t n) const { return Arg_GetUInt32(Base(n), n); }
    bool Bool(int32_t n) const { return Arg_GetBool(Base(n), n); }
    int64_t NumberOrPointer(int32_t n) const { return Arg_GetNumberOrPointer(Base(n), n); }
    void* Pointer(int32_t n) const { return Arg_GetPointer(Base(n), n); }
    const char* String(int32_t n) const { return Arg_GetString(Base(n), n); }
    // A string value brings its length (a counted text holds no zero byte of its own); other
    // kinds are rendered by Arg_GetString.
    ArgText Text(int32_t n) const {
        const RValue& v = (*this)[n];
        if (v.kind == VALUE_STRING && v.str && v.str->text) [[likely]]
            return {v.str->text, size_t(v.str->Length())};
        const char* text = Arg_GetString(Base(n), n);
        return {text, std::strlen(text)};
    }
    QZObjectBase* Struct(int32_t n) const { return Arg_GetStruct(Base(n), n); }
    RefArray* Array(int32_t n, bool mustBeMutable = false) const { return Arg_GetArray(Base(n), n, mustBeMutable); }
    RValue* Callable(int32_t n) const { return Arg_GetCallable(Base(n), n); }
    int32_t Ref(int32_t n, uint32_t wantedType, bool quiet = false) const {
        return Arg_GetRef(Base(n), n, wantedType, quiet);
    }
    int32_t RefBounded(int32_t n, uint32_t wantedType, int32_t maximum, void* const* table, bool quiet = false) const {
        return Arg_GetRefBounded(Base(n), n, wantedType, maximum, table, quiet);
    }
    int32_t RefChecked(int32_t n, uint32_t wantedType, bool (*valid)(int32_t), bool quiet = false) const {
        return Arg_GetRefChecked(Base(n), n, wantedType, valid, quiet);
    }

    // The reads of an argument that may be left out: its value when passed and not undefined,
    // otherwise the fallback.
    double RealOr(int32_t n, double fallback) const { return IsUndefined(n) ? fallback : Real(n); }
    int32_t Int32Or(int32_t n, int32_t fallback) const { return IsUndefined(n) ? fallback : Int32(n); }
    bool BoolOr(int32_t n, bool fallback) const { return IsUndefined(n) ? fallback : Bool(n); }

private:
    int32_t argc_;
    RValue* args_;
};

// Makes result (released first) a string over record, a record made with its text written
// (RefString::NewWithLength, then filled): one block, no copy through a temporary. The record is
// filled before result is released, as the text read may belong to result itself.
inline void Result_SetStringRecord(RValue& result, RefString* record) {
    result.Free();
    result.str = record;
    result.flags = 0;
    result.kind = VALUE_STRING;
}
