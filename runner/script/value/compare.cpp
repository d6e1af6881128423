#include "runner/script/value/compare.h"

#include <array>
#include <cmath>
#include <cstring>

#include "runner/script/error/error.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/text_parse.h"

namespace {

// The rule letters of the kind-pair matrix.
enum Rule : uint8_t {
    RULE_D,  // every other pair: -1 when a is a number, else 1
    RULE_R,  // numbers and bools, with the NaN adjustment
    RULE_L,  // number against int64
    RULE_F,  // number against int32 or ref, in single precision
    RULE_W,  // integers, wrapped difference
    RULE_T,  // string against string
    RULE_S,  // number against string
    RULE_P,  // string against an integer kind
    RULE_B,  // string against bool
    RULE_Y,  // array against array: identity
    RULE_N,  // array against undefined
    RULE_A,  // array against a scalar or struct: illegal
    RULE_I,  // ptr or struct identity, reversed address order
    RULE_Z,  // undefined against undefined
    RULE_U,  // undefined against a scalar or struct: incomparable
    RULE_E,  // an unset operand
};

// Rows: kind of a; columns: kind of b; kinds 0..15, then unset as 16.
constexpr int kMatrixSide = 17;
constexpr const char* kMatrix[kMatrixSide] = {
    //          0  1  2  3  4  5  6  7  8  9  10 11 12 13 14 15 unset
    /* number */ "R  S  A  D  D  U  D  F  D  D  L  D  D  R  D  F  E",
    /* string */ "S  T  D  D  D  D  D  P  D  D  P  D  D  B  D  P  D",
    /* array  */ "A  D  Y  D  D  N  A  A  D  D  A  D  D  A  D  A  E",
    /* ptr    */ "D  D  D  I  D  D  D  D  D  D  D  D  D  D  D  D  D",
    /* vec3   */ "D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D",
    /* undef  */ "U  D  N  D  D  Z  U  U  D  D  U  D  D  U  D  U  D",
    /* struct */ "D  D  A  D  D  U  I  D  D  D  D  D  D  D  D  D  E",
    /* int32  */ "F  P  A  D  D  U  D  W  D  D  W  D  D  W  D  D  E",
    /* vec4   */ "D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D",
    /* vec44  */ "D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D",
    /* int64  */ "L  P  A  D  D  U  D  W  D  D  W  D  D  W  D  W  E",
    /* access */ "D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D",
    /* null   */ "D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D",
    /* bool   */ "R  B  A  D  D  U  D  W  D  D  W  D  D  R  D  W  E",
    /* iter   */ "D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D  D",
    /* ref    */ "F  P  A  D  D  U  D  D  D  D  W  D  D  W  D  W  E",
    /* unset  */ "E  D  E  D  D  D  E  E  D  D  E  D  D  E  D  E  E",
};

constexpr Rule RuleOfLetter(char c) {
    switch (c) {
        case 'R': return RULE_R;
        case 'L': return RULE_L;
        case 'F': return RULE_F;
        case 'W': return RULE_W;
        case 'T': return RULE_T;
        case 'S': return RULE_S;
        case 'P': return RULE_P;
        case 'B': return RULE_B;
        case 'Y': return RULE_Y;
        case 'N': return RULE_N;
        case 'A': return RULE_A;
        case 'I': return RULE_I;
        case 'Z': return RULE_Z;
        case 'U': return RULE_U;
        case 'E': return RULE_E;
        default: return RULE_D;
    }
}

// Indexed by row * 17 + column; built at compile time from the letters above.
constexpr auto kRules = [] {
    std::array<Rule, kMatrixSide * kMatrixSide> rules{};
    for (int row = 0; row < kMatrixSide; ++row) {
        int column = 0;
        for (const char* p = kMatrix[row]; *p; ++p) {
            if (*p == ' ') continue;
            rules[row * kMatrixSide + column++] = RuleOfLetter(*p);
        }
        if (column != kMatrixSide) throw "matrix row of the wrong width";  // fails the build
    }
    return rules;
}();

constexpr int kUnsetIndex = 16;

// Matrix index of a kind; -1 for the kinds outside the matrix (rule D).
inline int MatrixIndex(uint32_t kind) {
    if (kind <= VALUE_REF) return int(kind);
    return kind == VALUE_UNSET ? kUnsetIndex : -1;
}

inline int32_t RuleD(uint32_t kindA) { return kindA == VALUE_REAL ? -1 : 1; }

inline int32_t Sign32(int32_t d) { return d < 0 ? -1 : (d == 0 ? 0 : 1); }
inline int32_t Sign64(int64_t d) { return d < 0 ? -1 : (d == 0 ? 0 : 1); }

// Two's-complement differences without signed overflow.
inline int32_t WrappedDiff32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
inline int64_t WrappedDiff64(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }

// Truncation toward zero of a bool's number; values out of range (or NaN) give the most
// negative integer, as the hardware conversion does, instead of undefined behaviour.
inline int32_t TruncateTo32(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return int32_t(v);
}
inline int64_t TruncateTo64(double v) {
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return INT64_MIN;
    return int64_t(v);
}

// The epsilon test shared by the number rules.
inline int32_t EpsilonOrder(double d, double epsilon) {
    if (std::fabs(d) <= epsilon) return 0;
    return d < 0 ? -1 : 1;
}

// The text of a string value; a value without a text reads as empty.
inline const char* TextOf(const RValue& v) {
    const char* text = RValue_StringText(v);
    return text ? text : "";
}

// An integer operand of rule W, P or B: the int32 view (int32, a ref's low half, a bool
// truncated to 32 bits) and the 64-bit view (int64, a bool truncated to 64 bits).
inline int32_t Int32View(const RValue& v) {
    switch (v.Kind()) {
        case VALUE_BOOL: return TruncateTo32(v.real);
        case VALUE_INT64: return int32_t(v.i64);
        default: return v.i32;  // int32 and a ref's lower 32 bits
    }
}
inline int64_t Int64View(const RValue& v) {
    switch (v.Kind()) {
        case VALUE_INT64: return v.i64;
        case VALUE_BOOL: return TruncateTo64(v.real);
        default: return v.i32;  // sign-extended
    }
}

int32_t CompareIntegers(const RValue& a, const RValue& b) {
    const uint32_t ka = a.Kind();
    const uint32_t kb = b.Kind();
    if (ka == VALUE_REF && kb == VALUE_REF) return Sign64(WrappedDiff64(a.i64, b.i64));
    if (ka == VALUE_INT64 || kb == VALUE_INT64) return Sign64(WrappedDiff64(Int64View(a), Int64View(b)));
    return Sign32(WrappedDiff32(Int32View(a), Int32View(b)));
}

// Number against string (rule S); stringOnLeft orders parsed - number.
int32_t CompareNumberText(double number, const RValue& str, bool stringOnLeft, double epsilon, bool report) {
    const char* text = TextOf(str);
    double parsed = 0.0;
    if (!Text_ToNumber(text, &parsed)) {
        if (report) Script_RuntimeError("unable to convert string \"%s\" to float", text);
        return 1;
    }
    double d = stringOnLeft ? parsed - number : number - parsed;
    if (std::isnan(d) && std::isinf(number) && std::isinf(parsed)) d = 0.0;
    return EpsilonOrder(d, epsilon);
}

// String against int32, int64 or ref (rule P).
int32_t CompareTextInteger(const RValue& str, const RValue& integer, bool stringOnLeft, bool report) {
    const char* text = TextOf(str);
    int64_t parsed = 0;
    if (!Text_ToInt64(text, &parsed)) {
        if (report) Script_RuntimeError("unable to convert string \"%s\" to int64", text);
        return 1;
    }
    if (integer.Kind() == VALUE_INT64) {
        return Sign64(stringOnLeft ? WrappedDiff64(parsed, integer.i64) : WrappedDiff64(integer.i64, parsed));
    }
    const int32_t low = int32_t(parsed);
    return Sign32(stringOnLeft ? WrappedDiff32(low, integer.i32) : WrappedDiff32(integer.i32, low));
}

// String against bool (rule B).
int32_t CompareTextBool(const RValue& str, const RValue& boolean, bool stringOnLeft, bool report) {
    const char* text = TextOf(str);
    bool parsed = false;
    if (!Text_ToBool(text, &parsed)) {
        if (report) Script_RuntimeError("unable to convert string \"%s\" to bool", text);
        return 1;
    }
    const int32_t s = parsed ? 1 : 0;
    const int32_t v = TruncateTo32(boolean.real);
    return Sign32(stringOnLeft ? WrappedDiff32(s, v) : WrappedDiff32(v, s));
}

// A number-like operand of rule F in single precision: the number rounded, or the int32 (a
// ref's low half) converted.
inline float SingleOf(const RValue& v) {
    return v.Kind() == VALUE_REAL ? float(v.real) : float(v.i32);
}

}  // namespace

int32_t RValue_CompareByTable(const RValue& a, const RValue& b, double epsilon, bool report) {
    const uint32_t ka = a.Kind();
    const uint32_t kb = b.Kind();
    const int row = MatrixIndex(ka);
    const int column = MatrixIndex(kb);
    if (row < 0 || column < 0) return RuleD(ka);

    switch (kRules[row * kMatrixSide + column]) {
        case RULE_R:
            return CompareRule_R(a.real, b.real, epsilon);
        case RULE_L: {
            const double da = ka == VALUE_INT64 ? double(a.i64) : a.real;
            const double db = kb == VALUE_INT64 ? double(b.i64) : b.real;
            return EpsilonOrder(da - db, epsilon);
        }
        case RULE_F:
            return CompareRule_F(SingleOf(a), SingleOf(b), epsilon);
        case RULE_W:
            return CompareIntegers(a, b);
        case RULE_T:
            return Compare_StringOrder(a, b);
        case RULE_S:
            return ka == VALUE_STRING ? CompareNumberText(b.real, a, true, epsilon, report)
                                      : CompareNumberText(a.real, b, false, epsilon, report);
        case RULE_P:
            return ka == VALUE_STRING ? CompareTextInteger(a, b, true, report)
                                      : CompareTextInteger(b, a, false, report);
        case RULE_B:
            return ka == VALUE_STRING ? CompareTextBool(a, b, true, report)
                                      : CompareTextBool(b, a, false, report);
        case RULE_Y:
            return (a.arr && a.arr == b.arr) ? 0 : 1;
        case RULE_N:
            return (ka == VALUE_ARRAY ? a.arr : b.arr) ? 1 : 0;
        case RULE_A:
            if (report) Script_RuntimeError("Illegal array use");
            return 1;
        case RULE_I: {
            const uintptr_t pa = reinterpret_cast<uintptr_t>(a.ptr);
            const uintptr_t pb = reinterpret_cast<uintptr_t>(b.ptr);
            if (pa == pb) return 0;
            return pa < pb ? 1 : -1;
        }
        case RULE_Z:
            return 0;
        case RULE_U:
            return COMPARE_INCOMPARABLE;
        case RULE_E:
            Script_RuntimeError("Cannot compare unset variables");
            return 0;
        case RULE_D:
            break;
    }
    return RuleD(ka);
}
