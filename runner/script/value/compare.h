// Ordering of two script values: 0 equal, -1 a before b, 1 a after b (or merely different),
// -2 incomparable.
//
// Compiled code compares values at nearly every statement, so the pairs of numbers are decided
// inline here and every other pair goes to the pair matrix out of line. Both give the same
// answers: the inline rules are the matrix's own (CompareRule_R, CompareRule_F).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include "runner/script/value/rvalue.h"
#include "runner/script/value/ref_string.h"

constexpr int32_t COMPARE_INCOMPARABLE = -2;

// The whole matrix of kind pairs.
int32_t RValue_CompareByTable(const RValue& a, const RValue& b, double epsilon, bool report);

// Rule R, numbers and bools: the difference within epsilon is equality. A NaN difference counts
// as 0 for two infinities and as 2 x epsilon otherwise, so NaN equals nothing.
inline int32_t CompareRule_R(double a, double b, double epsilon) {
    double d = a - b;
    if (std::isnan(d)) d = (std::isinf(a) && std::isinf(b)) ? 0.0 : 2.0 * epsilon;
    if (std::fabs(d) <= epsilon) return 0;
    return d < 0 ? -1 : 1;
}

// Rule F, a number against an int32 or a ref: both operands in single precision.
inline int32_t CompareRule_F(float a, float b, double epsilon) {
    const float d = a - b;
    if (std::fabs(double(d)) <= epsilon) return 0;
    return d < 0 ? -1 : 1;
}

inline int32_t RValue_Compare(const RValue& a, const RValue& b, double epsilon, bool report) {
    const uint32_t ka = a.Kind();
    const uint32_t kb = b.Kind();
    if (ka == VALUE_REAL) {
        if (kb == VALUE_REAL) return CompareRule_R(a.real, b.real, epsilon);
        if (kb == VALUE_INT32) return CompareRule_F(float(a.real), float(b.i32), epsilon);
    } else if (ka == VALUE_INT32 && kb == VALUE_REAL) {
        return CompareRule_F(float(a.i32), float(b.real), epsilon);
    }
    return RValue_CompareByTable(a, b, epsilon, report);
}

// Whether n bytes at a and at b are the same; short texts without a call.
inline bool Compare_SameBytes(const char* a, const char* b, size_t n) {
    if (n >= 8 && n <= 16) {
        uint64_t a0, b0, a1, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + n - 8, 8);
        std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (n >= 4 && n < 8) {
        uint32_t a0, b0, a1, b1;
        std::memcpy(&a0, a, 4);
        std::memcpy(&b0, b, 4);
        std::memcpy(&a1, a + n - 4, 4);
        std::memcpy(&b1, b + n - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    return std::memcmp(a, b, n) == 0;
}

// Equality of two string values (rule T): the same record, else texts of the same length and the
// same bytes. A missing text is the empty text.
inline bool Compare_StringsEqual(const RValue& a, const RValue& b) {
    const RefString* x = a.str;
    const RefString* y = b.str;
    if (x == y) return true;
    const size_t nx = (x && x->text) ? size_t(x->Length()) : 0;
    const size_t ny = (y && y->text) ? size_t(y->Length()) : 0;
    if (nx != ny) return false;
    return nx == 0 || Compare_SameBytes(x->text, y->text, nx);
}

// Byte order of n bytes as unsigned bytes (-1, 0, 1); short runs without a call.
inline int32_t Compare_ByteOrder(const char* a, const char* b, size_t n) {
    if (n <= 16) {
        for (size_t i = 0; i < n; ++i) {
            const unsigned char ca = static_cast<unsigned char>(a[i]);
            const unsigned char cb = static_cast<unsigned char>(b[i]);
            if (ca != cb) return ca < cb ? -1 : 1;
        }
        return 0;
    }
    const int c = std::memcmp(a, b, n);
    return c < 0 ? -1 : (c == 0 ? 0 : 1);
}

// Rule T, string against string: the order of the C library's strcmp. A missing text equals a
// missing or an empty text and orders after any other text (1 in either order). Texts hold no
// zero byte of their own, so comparing up to and including the shorter text's terminator gives
// strcmp's order without looking for the terminators.
inline int32_t Compare_StringOrder(const RValue& a, const RValue& b) {
    const RefString* x = a.str;
    const RefString* y = b.str;
    if (x == y) return 0;  // one record: one text
    const char* tx = x ? x->text : nullptr;
    const char* ty = y ? y->text : nullptr;
    if (!tx || !ty) {
        const char* other = tx ? tx : ty;
        return (!other || *other == '\0') ? 0 : 1;
    }
    const size_t nx = size_t(x->Length());
    const size_t ny = size_t(y->Length());
    return Compare_ByteOrder(tx, ty, (nx < ny ? nx : ny) + 1);
}

// --- the comparison helpers of compiled code (RValue_Compare with the global epsilon) ---
// Equality passes report off and holds for 0; ordering passes report on, and -2 makes it false.
// Constant right operands act as values: int32 and double as numbers, int64 as int64.

inline bool RValue::Equals(const RValue& rhs) const {
    if (Kind() == VALUE_STRING && rhs.Kind() == VALUE_STRING) return Compare_StringsEqual(*this, rhs);
    return RValue_Compare(*this, rhs, g_CompareEpsilon, false) == 0;
}
inline bool RValue::NotEquals(const RValue& rhs) const { return !Equals(rhs); }

namespace compare_detail {
inline RValue Number(double v) {
    RValue r;
    r.InitReal(v);
    return r;
}
inline RValue Int64(int64_t v) {
    RValue r;
    r.InitInt64(v);
    return r;
}
// Ordering tests meet strings often (sorting names, keys): string pairs are decided here too.
inline int32_t Order(const RValue& a, const RValue& b) {
    const uint32_t ka = a.Kind();
    const uint32_t kb = b.Kind();
    if (ka == VALUE_REAL && kb == VALUE_REAL) return CompareRule_R(a.real, b.real, g_CompareEpsilon);
    if (ka == VALUE_STRING && kb == VALUE_STRING) return Compare_StringOrder(a, b);
    return RValue_Compare(a, b, g_CompareEpsilon, true);
}
inline int32_t Equality(const RValue& a, const RValue& b) { return RValue_Compare(a, b, g_CompareEpsilon, false); }
inline bool IsLess(int32_t c) { return c < 0 && c != COMPARE_INCOMPARABLE; }
inline bool IsLessEqual(int32_t c) { return c < 1 && c != COMPARE_INCOMPARABLE; }
inline bool IsGreater(int32_t c) { return c > 0; }
inline bool IsGreaterEqual(int32_t c) { return c >= 0; }
}  // namespace compare_detail

inline bool RValue::EqualsInt(int32_t rhs) const {
    return compare_detail::Equality(*this, compare_detail::Number(rhs)) == 0;
}
inline bool RValue::EqualsInt64(int64_t rhs) const {
    return compare_detail::Equality(*this, compare_detail::Int64(rhs)) == 0;
}
inline bool RValue::NotEqualsInt(int32_t rhs) const { return !EqualsInt(rhs); }
inline bool RValue::NotEqualsInt64(int64_t rhs) const { return !EqualsInt64(rhs); }
inline bool RValue::Less(const RValue& rhs) const {
    return compare_detail::IsLess(compare_detail::Order(*this, rhs));
}
inline bool RValue::LessInt(int32_t rhs) const {
    return compare_detail::IsLess(compare_detail::Order(*this, compare_detail::Number(rhs)));
}
inline bool RValue::LessReal(double rhs) const {
    return compare_detail::IsLess(compare_detail::Order(*this, compare_detail::Number(rhs)));
}
inline bool RValue::LessEquals(const RValue& rhs) const {
    return compare_detail::IsLessEqual(compare_detail::Order(*this, rhs));
}
inline bool RValue::Greater(const RValue& rhs) const {
    return compare_detail::IsGreater(compare_detail::Order(*this, rhs));
}
inline bool RValue::GreaterInt(int32_t rhs) const {
    return compare_detail::IsGreater(compare_detail::Order(*this, compare_detail::Number(rhs)));
}
inline bool RValue::GreaterReal(double rhs) const {
    return compare_detail::IsGreater(compare_detail::Order(*this, compare_detail::Number(rhs)));
}
inline bool RValue::GreaterEquals(const RValue& rhs) const {
    return compare_detail::IsGreaterEqual(compare_detail::Order(*this, rhs));
}
inline bool RValue::GreaterEqualsInt(int32_t rhs) const {
    return compare_detail::IsGreaterEqual(compare_detail::Order(*this, compare_detail::Number(rhs)));
}
inline bool RValue::GreaterEqualsInt64(int64_t rhs) const {
    return compare_detail::IsGreaterEqual(compare_detail::Order(*this, compare_detail::Int64(rhs)));
}
inline bool RValue::GreaterEqualsReal(double rhs) const {
    return compare_detail::IsGreaterEqual(compare_detail::Order(*this, compare_detail::Number(rhs)));
}
