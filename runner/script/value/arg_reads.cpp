// Argument reads of built-in routines: each reads one argument as one type and names the
// running built-in and the argument when the kind is wrong.
#include <cstring>
#include "runner/script/value/conversions.h"
#include "runner/script/value/conversions_internal.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/memory/memory.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/protocol_services.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/text_parse.h"

// Function_CallBuiltin sets this for the length of a routine and then restores the previous entry.
// While it is null, errors carry the name "Unknown Function".
const BuiltinFunctionEntry* g_CurrentBuiltin = nullptr;

const char* BuiltinEntry_GetName(const BuiltinFunctionEntry* entry) {
    return (entry && entry->name) ? entry->name : "Unknown Function";
}

namespace {
const char* CurrentName() { return BuiltinEntry_GetName(g_CurrentBuiltin); }

// The index n counts from 0, and the message prints n + 1, so args[0] is reported as argument 1.
void ReportType(const RValue* args, int32_t n, const char* expecting) {
    Script_RuntimeError("%s argument %d incorrect type (%s) expecting a %s", CurrentName(), n + 1,
                        RValue_KindName(args[n]), expecting);
}

// A number from the object protocol: a double, or an int64 for hexadecimal text that does not
// fit int32 (always, with keepInt64).
struct ProtocolNumber {
    // Tells which of the two number fields holds the result; it is also set for an int32 result,
    // which is widened into i64.
    bool isInt64 = false;
    double real = 0.0;
    int64_t i64 = 0;
};

// No blanks, sign or leading point are skipped: "5" passes, while " 5", "+5" and ".5" do not. A
// null text fails.
bool StartsWithDigit(const char* text) { return text && text[0] >= '0' && text[0] <= '9'; }
// Looking at text + 1 is within bounds because text[0] is already known to be '-', so at least the
// terminator follows. "-5" passes, "-.5" does not.
bool StartsWithMinusDigit(const char* text) { return text && text[0] == '-' && StartsWithDigit(text + 1); }

// Digit-led strings (and, when allowMinus, "-" and a digit) and structs convert through the
// object protocol; false for every other value.
bool ConvertByProtocol(const RValue& value, bool allowMinus, bool keepInt64, ProtocolNumber* out) {
    // Structs are settled first, without the digit test, and their result is a double even when
    // the caller asked for int64.
    if (value.Kind() == VALUE_OBJECT) {
        out->real = Struct_ToNumber(value.obj);
        return true;
    }
    const char* text = RValue_StringText(value);
    if (!StartsWithDigit(text) && !(allowMinus && StartsWithMinusDigit(text))) return false;
    RValue number;
    // The value starts as undefined so that the conversion writes into a valid RValue and Free
    // below has a valid one to release.
    number.InitUndefined();
    JS_StringToNumber(&number, text, keepInt64);
    switch (number.Kind()) {
    case VALUE_INT64:
        out->isInt64 = true;
        out->i64 = number.i64;
        break;
    case VALUE_INT32:
        out->isInt64 = true;
        out->i64 = Low32(number.bits);
        break;
    case VALUE_REAL:
        out->real = number.real;
        break;
    default:
        // Text that led with a digit but gave no number becomes NaN, and the answer is still true,
        // so the caller returns a converted NaN instead of reporting a type error.
        out->real = kProtocolNaN;
        break;
    }
    number.Free();
    return true;
}
}

// Reads text such as "5" but refuses "-5" with a type error, since allowMinus is false;
// Arg_GetFloat accepts both. An int64 beyond 2^53 is rounded to a double: 9007199254740993 reads
// as 9007199254740992.
double Arg_GetReal(RValue* args, int32_t n) {
    const RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_REAL:
    // A bool keeps its value in the real field, so both kinds share this read.
    case VALUE_BOOL:
        return v.real;
    case VALUE_INT32:
    // A reference holds its type in the high 32 bits and its index in the low 32. The type is
    // dropped here, so a reference to index 7 reads as 7.0; Arg_GetRef is the read that checks it.
    case VALUE_REF:
        return double(Low32(v.bits));
    case VALUE_INT64:
        return double(v.i64);
    default: {
        ProtocolNumber number;
        if (ConvertByProtocol(v, false, false, &number)) return number.isInt64 ? double(number.i64) : number.real;
        ReportType(args, n, "Number (QZGR)");
        return 0.0;
    }
    }
}

// Integers go straight to float and keep about 24 significant bits: 16777217 reads as 16777216.
float Arg_GetFloat(RValue* args, int32_t n) {
    const RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return float(v.real);
    case VALUE_INT32:
    case VALUE_REF:
        return float(Low32(v.bits));
    case VALUE_INT64:
        return float(v.i64);
    default: {
        ProtocolNumber number;
        if (ConvertByProtocol(v, true, false, &number)) return number.isInt64 ? float(number.i64) : float(number.real);
        ReportType(args, n, "Number (QZGF)");
        return 0.0f;
    }
    }
}

int32_t Arg_GetInt32(RValue* args, int32_t n) {
    const RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // The number is cut to int64 first and then to its low 32 bits, so a large value wraps
        // instead of stopping at the int32 limit: 3.9 gives 3, and 4294967297.0 gives 1.
        return Low32(uint64_t(Real_TruncToInt64(v.real)));
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF:
        // An int64 loses its high half here: 2^32 + 5 reads as 5.
        return Low32(v.bits);
    default: {
        ProtocolNumber number;
        if (ConvertByProtocol(v, false, false, &number))
            return Low32(uint64_t(number.isInt64 ? number.i64 : Real_TruncToInt64(number.real)));
        ReportType(args, n, "Number (QZGI32)");
        return 0;
    }
    }
}

namespace {
uint32_t RealToUInt32(double d) {
    if (d < 0) return uint32_t(Real_TruncToInt32(d));
    return uint32_t(uint64_t(Real_TruncToInt64(d)));
}
}

uint32_t Arg_GetUInt32(RValue* args, int32_t n) {
    const RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return RealToUInt32(v.real);
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_REF:
        // Keeps the low 32 bits as they are, so an int32 of -1 reads as 4294967295, the same as a
        // real -1.0.
        return uint32_t(v.bits);
    default: {
        ProtocolNumber number;
        if (ConvertByProtocol(v, false, false, &number))
            return number.isInt64 ? uint32_t(uint64_t(number.i64)) : RealToUInt32(number.real);
        ReportType(args, n, "Number (QZGU32)");
        return 0;
    }
    }
}

int64_t Arg_GetInt64(RValue* args, int32_t n) {
    const RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        return Real_TruncToInt64(v.real);
    case VALUE_INT32:
    case VALUE_REF:
        return Low32(v.bits);
    case VALUE_INT64:
        return v.i64;
    default: {
        ProtocolNumber number;
        // Asks the protocol to keep int64 results, since a detour through double would lose the
        // low bits of hexadecimal text with more than 53 significant bits.
        if (ConvertByProtocol(v, false, true, &number))
            return number.isInt64 ? number.i64 : Real_TruncToInt64(number.real);
        ReportType(args, n, "Number");
        return 0;
    }
    }
}

// Truth depends on the kind: reals must exceed 0.5, so 0.5 is false and 0.6 true; integers and
// references must be positive, so -1 is false; pointers and objects must be non-null. Text is not
// converted and ends in the type error.
bool Arg_GetBool(RValue* args, int32_t n) {
    const RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_REAL:
        return v.real > 0.5;
    case VALUE_BOOL:
        return v.real != 0.0;  // NaN is true
    case VALUE_PTR:
    case VALUE_OBJECT:
        return v.ptr != nullptr;
    case VALUE_INT32:
    case VALUE_REF:
        return Low32(v.bits) > 0;
    case VALUE_INT64:
        return v.i64 > 0;
    case VALUE_UNDEFINED:
        return false;
    default:
        ReportType(args, n, "Boolean (QZGB)");
        return false;
    }
}

// Bools, strings and structs are refused, unlike in Arg_GetInt64, as no protocol conversion is
// tried. The error result -1 is also a valid number, so a caller cannot tell the two apart by the
// value.
int64_t Arg_GetNumberOrPointer(RValue* args, int32_t n) {
    const RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_REAL:
        return Real_TruncToInt64(v.real);
    case VALUE_PTR:
    case VALUE_INT64:
        return v.i64;
    case VALUE_INT32:
    case VALUE_REF:
        return Low32(v.bits);
    default:
        ReportType(args, n, "Number or Pointer");
        return -1;
    }
}

void* Arg_GetPointer(RValue* args, int32_t n) {
    const RValue& v = args[n];
    // A pointer value that holds null is returned without an error, so a null result does not by
    // itself mean a wrong kind.
    if (v.Kind() == VALUE_PTR) return v.ptr;
    ReportType(args, n, "Pointer");
    return nullptr;
}

namespace {
// Copies n bytes and adds the terminator itself, hence the n + 1. The result belongs to the
// nursery, so the caller must not free it.
char* CopyToNursery(const char* text, size_t n) {
    auto* copy = static_cast<char*>(Nursery_Alloc(n + 1));
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    return copy;
}
}

// A string argument yields the value's own text, which is usable no longer than that value keeps
// it; other accepted kinds are rendered and copied to the nursery. Either way the caller gets a
// terminated text it does not own.
const char* Arg_GetString(RValue* args, int32_t n) {
    const RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_STRING: {
        const char* text = RValue_StringText(v);
        return text ? text : "";
    }
    case VALUE_ARRAY:
    case VALUE_OBJECT: {
        // The destructor frees the rendered heap text after the nursery copy is made, and also
        // when the copy leaves by an exception.
        struct Block {
            char* text = nullptr;
            ~Block() { Mem_Free(text); }
        } block;
        block.text = RValue_ToNewString(v);
        return CopyToNursery(block.text, std::strlen(block.text));
    }
    case VALUE_REAL:
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: {
        // Numbers and their kin need no rendering state and no heap block.
        char text[SCALAR_TEXT_SIZE];
        // A length of zero or less becomes an empty string, which keeps a negative value from
        // turning into a huge size_t.
        int32_t length = Value_FormatScalar(v, text, sizeof text);
        return CopyToNursery(text, size_t(length > 0 ? length : 0));
    }
    default:
        ReportType(args, n, "String (QZGS)");
        return "";
    }
}

QZObjectBase* Arg_GetStruct(RValue* args, int32_t n) {
    const RValue& v = args[n];
    // Instances have the same value kind as structs, so the kind test alone would let them
    // through; a null object is refused before IsInstance is called on it.
    if (v.Kind() == VALUE_OBJECT && v.obj && !v.obj->IsInstance()) return v.obj;
    Script_RuntimeError("%s argument %d incorrect type (%s) needs to be a struct", CurrentName(), n + 1,
                        RValue_KindName(v));
    return nullptr;
}

RefArray* Arg_GetArray(RValue* args, int32_t n, bool mustBeMutable) {
    const RValue& v = args[n];
    // An array value without a record is refused too: callers take a returned array as usable.
    if (v.Kind() != VALUE_ARRAY || !v.arr) {
        Script_RuntimeError("%s :: argument %d is not an array", CurrentName(), n);
        return nullptr;
    }
    // Immutable arrays pass when mustBeMutable is false, so a caller that means to write has to
    // ask for the check.
    if (mustBeMutable && v.arr->IsImmutable()) {
        Script_RuntimeError("%s :: argument %d cannot be an immutable array", CurrentName(), n);
        return nullptr;
    }
    return v.arr;
}

// A method value is returned in place, as a pointer into args; a number or script reference is
// turned into a method value in the nursery. The caller therefore must not keep the pointer beyond
// the arguments or the nursery slot.
RValue* Arg_GetCallable(RValue* args, int32_t n) {
    RValue& v = args[n];
    switch (v.Kind()) {
    case VALUE_OBJECT:
        if (v.obj && v.obj->IsMethod()) return &v;
        break;
    case VALUE_REF:
        // References to anything but a script go to the error below, though their low half would
        // read as a plausible function index.
        if (uint32_t(v.bits >> 32) != REFTYPE_SCRIPT) break;
        [[fallthrough]];
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
        if (g_ProtocolServices.callableFromIndex) {
            auto* method = static_cast<RValue*>(Nursery_Alloc(sizeof(RValue)));
            if (g_ProtocolServices.callableFromIndex(v, method)) return method;
            // A failed lookup gives its slot back at once, before the error is raised and control
            // may leave.
            Nursery_FreeLast(method);
        }
        break;
    default:
        break;
    }
    Script_RuntimeError("%s :: argument %d is neither a method or a function", CurrentName(), n);
    return nullptr;
}

// A plain number is taken as an index with no type check, so 3.7 selects index 3. The quiet flag
// silences a reference type mismatch, but not the type error Arg_GetInt32 raises for a value that
// is no number.
int32_t Arg_GetRef(RValue* args, int32_t n, uint32_t wantedType, bool quiet) {
    const RValue& v = args[n];
    if (v.Kind() != VALUE_REF) return Arg_GetInt32(args, n);
    uint32_t type = uint32_t(v.bits >> 32);
    if (type == wantedType) return Low32(v.bits);
    if (!quiet)
        Script_RuntimeError("%s argument %d incorrect type (%s) expecting a %s", CurrentName(), n + 1,
                            RefType_Name(type), RefType_Name(wantedType));
    return -1;
}

int32_t Arg_GetRefBounded(RValue* args, int32_t n, uint32_t wantedType, int32_t maximum,
                          void* const* table, bool quiet) {
    int32_t index = Arg_GetRef(args, n, wantedType, quiet);
    // The range tests come before table[index], which would otherwise read out of bounds. The
    // maximum is exclusive: 5 admits 0 to 4. A quiet call skips these tests and returns the index
    // unchecked, so its caller must test it.
    if (!quiet && (index < 0 || index >= maximum || (table && !table[index])))
        Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d max is %d", CurrentName(),
                            n + 1, RefType_Name(wantedType), index, maximum);
    return index;
}

int32_t Arg_GetRefChecked(RValue* args, int32_t n, uint32_t wantedType, bool (*valid)(int32_t), bool quiet) {
    int32_t index = Arg_GetRef(args, n, wantedType, quiet);
    // The callback may receive -1 or another negative index and has to answer for it without using
    // it as a subscript. A null callback or a quiet call leaves the index unchecked.
    if (!quiet && valid && !valid(index))
        Script_RuntimeError("%s argument %d invalid reference to (%s) - requested %d", CurrentName(), n + 1,
                            RefType_Name(wantedType), index);
    return index;
}

void Builtin_RequireInstance(QZObjectBase* self) {
    // A null self counts as having no instance context, and is tested first so that IsInstance has
    // an object to run on.
    if (!self || !self->IsInstance())
        Script_RuntimeError("%s() must be called in an instance context", CurrentName());
}
