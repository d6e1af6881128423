// Arithmetic of script values: the compound operators change the left value in place, the
// binary forms copy the left operand into the result and apply the compound form.
//
// Integer overflow wraps in every width. The most negative integer divided by -1 gives the most
// negative integer again and its remainder is 0, in 32 and 64 bits alike, instead of trapping.
#include "runner/script/value/rvalue.h"

#include <new>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "runner/script/value/conversions.h"
#include "runner/script/error/error.h"
#include "runner/script/value/ref_string.h"

namespace {

// "Real" of a right operand: the payload of a number, the general conversion of anything else.
double RealOf(const RValue& v) { return v.Kind() == VALUE_REAL ? v.real : RValue_ToReal(v); }

// Truncation of a double to int64 that never traps: NaN and values outside the range give the
// most negative int64 (what the hardware conversion gives).
int64_t TruncToInt64(double d) {
    // The range test is negated so that NaN, which fails both comparisons, is caught too. The
    // upper bound is exclusive because 2^63 itself does not fit in int64.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
    return int64_t(d);
}

// Wrap-around integer arithmetic without signed overflow.
int32_t Add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
// Subtracting as unsigned keeps the wrap defined: INT32_MIN - 1 gives INT32_MAX.
int32_t Sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t Mul32(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }
int64_t Add64(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
int64_t Sub64(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
int64_t Mul64(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }
// Divisors are known to be non-zero here.
int32_t Div32(int32_t a, int32_t b) { return (b == -1) ? int32_t(0u - uint32_t(a)) : a / b; }
// The remainder takes the sign of a: -7 and 3 give -1. A divisor of -1 is answered without
// dividing, since INT32_MIN % -1 is undefined in C++.
int32_t Rem32(int32_t a, int32_t b) { return (b == -1) ? 0 : a % b; }
int64_t Div64(int64_t a, int64_t b) { return (b == -1) ? int64_t(0ull - uint64_t(a)) : a / b; }
int64_t Rem64(int64_t a, int64_t b) { return (b == -1) ? 0 : a % b; }

// Payload writers that keep the flags word: the value changes in place.
void PutReal(RValue& v, double d) { v.real = d; v.kind = VALUE_REAL; }
// bits is cleared first so that nothing of a wider old payload stays beside the 32-bit value. i
// arrives by value, so a caller may compute it from the same v.i32.
void PutInt32(RValue& v, int32_t i) { v.bits = 0; v.i32 = i; v.kind = VALUE_INT32; }
void PutInt64(RValue& v, int64_t i) { v.i64 = i; v.kind = VALUE_INT64; }
// A left string becomes a number: the string is released first.
void StringToReal(RValue& v, double d) {
    // d has been computed by the time the text is released, so callers may derive it from this
    // very string.
    v.Free();
    PutReal(v, d);
}

// The divisor check of every floating remainder: 0 and NaN are refused.
// When the error returns, the remainder is still taken (and is NaN).
void CheckRealModDivisor(double divisor) {
    // An infinite divisor passes: fmod then returns a finite left value unchanged.
    if (divisor == 0.0 || std::isnan(divisor)) Script_RuntimeError("unable to mod by 0");
}

// A number constant operand on the stack: constants never allocate.
RValue Number(double d) {
    RValue v;
    v.InitReal(d);
    return v;
}

// The binary forms: result (uninitialised) = left op right. A result that is the left operand
// itself works in place; one that is the right operand sees the right operand's old value.
template <typename Op>
void Binary(RValue& result, const RValue& left, const RValue& right, Op op) {
    // With x += x all three references are one object, so the compound forms must finish reading
    // right before they write left. Nothing is cleaned up here: if op throws, the operand is not
    // reset to undefined as it is below.
    if (&result == &left) {
        op(result, right);
        return;
    }
    RValue aside;
    const RValue* rhs = &right;
    // For b = a - b with a 10 and b 3, aside keeps the 3, result becomes a copy of 10, and the
    // subtraction gives 7. aside is filled only in this case, which is why it is freed only when
    // rhs points at it.
    if (&result == &right) {
        aside.CopyInto(right);
        rhs = &aside;
        result.Free();
    }
    result.CopyInto(left);
    try {
        op(result, *rhs);
    } catch (...) {
        // The half-made result is released and made undefined before the error travels on, so the
        // caller does not find a copy of the left operand there.
        result.Free();
        result.InitUndefined();
        if (rhs == &aside) aside.Free();
        throw;
    }
    if (rhs == &aside) aside.Free();
}

template <typename Op>
void BinaryConstLeft(RValue& result, double left, const RValue& right, Op op) {
    // The constant is held as a real, so the left-operand rules for reals decide the outcome
    // whatever kind right has. An int32 passed as left converts to double exactly.
    RValue number = Number(left);
    Binary(result, number, right, op);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Invalid types

namespace {
// Frees a text buffer on every way out of a scope.
struct TextBufferScope {
    TextBuffer buffer;
    TextBufferScope() = default;
    // A copied scope would free the same block twice.
    TextBufferScope(const TextBufferScope&) = delete;
    TextBufferScope& operator=(const TextBufferScope&) = delete;
    ~TextBufferScope() { buffer.Free(); }
};
}  // namespace

// Script_RuntimeError may return. The callers in the operators then leave at once, with the left
// value as it was.
void RValue_ReportInvalidTypes(const char* op, const RValue& lhs, const RValue& rhs) {
    TextBufferScope left;
    TextBufferScope right;
    // Both texts live in scopes because rendering the second operand can throw after the first has
    // allocated its block.
    left.buffer.AppendValue(lhs);
    right.buffer.AppendValue(rhs);
    Script_RuntimeError("invalid type for %s lhs=%s (type=%d), rhs=%s (type=%d)", op, left.buffer.Text(),
                        int(lhs.Kind()), right.buffer.Text(), int(rhs.Kind()));
}

// ---------------------------------------------------------------------------------------------
// Increment and decrement

void RValue::Increment() {
    switch (Kind()) {
    case VALUE_REAL: real += 1.0; break;
    // A bool keeps its number in the real field; one that holds 1 becomes the real 2.
    case VALUE_BOOL: PutReal(*this, real + 1.0); break;
    // The text is converted before StringToReal releases it: "41" becomes the real 42.
    case VALUE_STRING: StringToReal(*this, RValue_ToReal(*this) + 1.0); break;
    case VALUE_INT32: PutInt32(*this, Add32(i32, 1)); break;
    case VALUE_INT64: i64 = Add64(i64, 1); break;
    default: {
        // This constant only fills the right side of the error message.
        RValue one = Number(1.0);
        RValue_ReportInvalidTypes("++", *this, one);
        break;
    }
    }
}

void RValue::Decrement() {
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: real -= 1.0; break;
    case VALUE_STRING: StringToReal(*this, RValue_ToReal(*this) - 1.0); break;
    case VALUE_INT32: PutInt32(*this, Sub32(i32, 1)); break;
    case VALUE_INT64: i64 = Sub64(i64, 1); break;
    default: {
        RValue one = Number(1.0);
        RValue_ReportInvalidTypes("--", *this, one);
        break;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Addition and subtraction

namespace {

void ConcatenateStrings(RValue& left, const RValue& right) {
    const char* a = RValue_StringText(left);
    const char* b = RValue_StringText(right);
    // A null text counts as empty, and str is then not read for its length.
    size_t na = a ? size_t(left.str->Length()) : 0;
    size_t nb = b ? size_t(right.str->Length()) : 0;
    // The sum is taken in size_t, where two string lengths cannot overflow, and checked before it
    // is narrowed for the allocation. left is still untouched if this throws.
    if (na + nb > size_t(INT32_MAX)) throw std::bad_alloc();  // beyond any string length: out of memory
    // Built before the old text is released: right may be the same string as left.
    RefString* joined = RefString::NewWithLength(int32_t(na + nb));
    if (na) std::memcpy(joined->text, a, na);
    if (nb) std::memcpy(joined->text + na, b, nb);
    left.Free();
    // Free has dropped the old payload, so both the pointer and the kind are written anew.
    left.str = joined;
    left.kind = VALUE_STRING;
}

// sign is +1 for addition, -1 for subtraction.
void AddOrSub(RValue& left, const RValue& right, int sign, const char* opText) {
    const bool add = sign > 0;
    // The left kind chooses the rule. A real on the right turns an integer left into a real, an
    // int64 widens an int32, and other kinds are converted to the left integer's width.
    switch (left.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        // right is read before left is written, which keeps x += x correct.
        double r = RealOf(right);
        left.real = add ? left.real + r : left.real - r;
        return;
    }
    case VALUE_STRING:
        if (add) {
            // Only string with string is joined; neither side is turned into text for the other,
            // so "a" + 1 is an error.
            if (right.Kind() == VALUE_STRING) ConcatenateStrings(left, right);
            else Script_RuntimeError("unable to add a number to string");
        } else {
            // Subtraction reads a left string as a number: "10" - 3 gives the real 7. Both
            // operands are read before the left text is released, as right may be the same string.
            double l = RValue_ToReal(left);
            double r = RealOf(right);
            StringToReal(left, l - r);
        }
        return;
    case VALUE_INT32:
        if (right.Kind() == VALUE_REAL) {
            PutReal(left, add ? double(left.i32) + right.real : double(left.i32) - right.real);
        } else if (right.Kind() == VALUE_INT64) {
            // The int32 is sign-extended first, so 2147483647 plus an int64 1 gives 2147483648,
            // while plus an int32 1 it wraps to -2147483648.
            PutInt64(left, add ? Add64(left.i32, right.i64) : Sub64(left.i32, right.i64));
        } else {
            int32_t r = RValue_ToInt32(right);
            PutInt32(left, add ? Add32(left.i32, r) : Sub32(left.i32, r));
        }
        return;
    case VALUE_INT64:
        if (right.Kind() == VALUE_REAL) {
            // Integers beyond 2^53 may round in the conversion to double: 9007199254740993 becomes
            // 9007199254740992 even when 0.0 is added.
            PutReal(left, add ? double(left.i64) + right.real : double(left.i64) - right.real);
        } else {
            int64_t r = RValue_ToInt64(right);
            left.i64 = add ? Add64(left.i64, r) : Sub64(left.i64, r);
        }
        return;
    default:
        RValue_ReportInvalidTypes(opText, left, right);
        return;
    }
}

}  // namespace

void RValue::AddAssign(const RValue& rhs) { AddOrSub(*this, rhs, +1, "+="); }
void RValue::SubAssign(const RValue& rhs) { AddOrSub(*this, rhs, -1, "-="); }

void RValue::AddAssignReal(double rhs) {
    // As a real right operand, the constant turns an integer left into a real: int32 5 becomes the
    // real 6 for 1.0.
    RValue right = Number(rhs);
    AddAssign(right);
}

void RValue::AddAssignInt(int32_t rhs) {
    // An int32 constant keeps an integer left value integer.
    switch (Kind()) {
    case VALUE_INT32: PutInt32(*this, Add32(i32, rhs)); return;
    case VALUE_INT64: i64 = Add64(i64, rhs); return;
    case VALUE_REAL:
    case VALUE_BOOL: real += double(rhs); return;
    case VALUE_STRING: Script_RuntimeError("unable to add a number to string"); return;
    default: {
        RValue right;
        // Built as an int32 so that the message shows the operand's own type number.
        right.InitInt32(rhs);
        RValue_ReportInvalidTypes("+=", *this, right);
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Multiplication, division and remainder

void RValue::MulAssign(const RValue& rhs) {
    const uint32_t rk = rhs.Kind();
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // A string is accepted only on the right: 3 * "ab" goes to String_Repeat, while "ab" * 3
        // reaches the default and is reported.
        if (rk == VALUE_STRING) String_Repeat(this, &rhs);
        else real *= RealOf(rhs);
        return;
    case VALUE_INT32:
        // Two int32 stay int32 and wrap: 65536 * 65536 gives 0. With an int64 on the right the
        // same product is 4294967296.
        if (rk == VALUE_INT32) PutInt32(*this, Mul32(i32, rhs.i32));
        else if (rk == VALUE_INT64) PutInt64(*this, Mul64(i32, rhs.i64));
        else if (rk == VALUE_STRING) String_Repeat(this, &rhs);
        else PutReal(*this, double(i32) * RealOf(rhs));
        return;
    case VALUE_INT64:
        if (rk == VALUE_INT32) i64 = Mul64(i64, rhs.i32);
        else if (rk == VALUE_INT64) i64 = Mul64(i64, rhs.i64);
        else if (rk == VALUE_STRING) String_Repeat(this, &rhs);
        else PutReal(*this, double(i64) * RealOf(rhs));
        return;
    default:  // a string on the left included
        RValue_ReportInvalidTypes("*=", *this, rhs);
        return;
    }
}

void RValue::DivAssign(const RValue& rhs) {
    const uint32_t rk = rhs.Kind();
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL:
        // A zero divisor is not an error for reals: 1 / 0 gives infinity and 0 / 0 gives NaN.
        if (rk == VALUE_PTR) RValue_ReportInvalidTypes("/=", *this, rhs);
        else real /= RealOf(rhs);
        return;
    case VALUE_STRING: {
        double l = RValue_ToReal(*this);
        double r = RealOf(rhs);
        // The quotient is a real: "10" / 4 gives 2.5.
        StringToReal(*this, l / r);
        return;
    }
    case VALUE_INT32:
        if (rk == VALUE_INT32) {
            // Integer division by zero is undefined in C++, so it is caught first; if the error
            // returns, the left value stays unchanged. Otherwise the quotient is cut toward zero,
            // so 7 / 2 gives 3.
            if (rhs.i32 == 0) Script_RuntimeError("divide by zero");
            else PutInt32(*this, Div32(i32, rhs.i32));
        } else if (rk == VALUE_INT64) {
            // The division runs in 64 bits and gives an int64: -2147483648 / -1 is 2147483648
            // here, but wraps back to -2147483648 when the divisor is an int32.
            if (rhs.i64 == 0) Script_RuntimeError("divide by zero");
            else PutInt64(*this, Div64(i32, rhs.i64));
        } else {
            // A real divisor makes the result real, so 7 / 2.0 gives 3.5, and zero follows the
            // floating rules instead of raising the integer error.
            PutReal(*this, double(i32) / RealOf(rhs));
        }
        return;
    case VALUE_INT64:
        if (rk == VALUE_PTR) {
            RValue_ReportInvalidTypes("/=", *this, rhs);
        } else if (rk == VALUE_INT32 || rk == VALUE_INT64) {
            // Widening an int32 divisor lets one zero check and one division serve both integer
            // kinds.
            int64_t r = rk == VALUE_INT32 ? int64_t(rhs.i32) : rhs.i64;
            if (r == 0) Script_RuntimeError("divide by zero");
            else i64 = Div64(i64, r);
        } else {
            PutReal(*this, double(i64) / RealOf(rhs));
        }
        return;
    default:
        RValue_ReportInvalidTypes("/=", *this, rhs);
        return;
    }
}

void RValue::ModAssign(const RValue& rhs) {
    const uint32_t rk = rhs.Kind();
    switch (Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: {
        if (rk == VALUE_PTR) {
            RValue_ReportInvalidTypes("%=", *this, rhs);
            return;
        }
        double d = RealOf(rhs);
        CheckRealModDivisor(d);
        // fmod keeps the sign of the left value: -7 and 3 give -1, 5.5 and 2 give 1.5.
        real = std::fmod(real, d);
        return;
    }
    case VALUE_STRING: {
        double d = RealOf(rhs);
        // The divisor is checked while the left string is still whole, so an error thrown here
        // leaves it as it was.
        CheckRealModDivisor(d);
        double l = RValue_ToReal(*this);
        StringToReal(*this, std::fmod(l, d));
        return;
    }
    case VALUE_INT32:
        if (rk == VALUE_PTR) {
            RValue_ReportInvalidTypes("%=", *this, rhs);
        } else if (rk == VALUE_INT32) {
            if (rhs.i32 == 0) Script_RuntimeError("unable to mod by 0");
            else PutInt32(*this, Rem32(i32, rhs.i32));
        } else if (rk == VALUE_INT64) {
            // The result takes the wider kind: int32 7 % int64 4 gives an int64 3.
            if (rhs.i64 == 0) Script_RuntimeError("unable to mod by 0");
            else PutInt64(*this, Rem64(i32, rhs.i64));
        } else {
            double d = RealOf(rhs);
            CheckRealModDivisor(d);
            // A divisor that is not an integer makes the remainder real: 7 % 2.5 gives 2.0.
            PutReal(*this, std::fmod(double(i32), d));
        }
        return;
    case VALUE_INT64:
        if (rk == VALUE_PTR) {
            RValue_ReportInvalidTypes("%=", *this, rhs);
        } else if (rk == VALUE_INT32 || rk == VALUE_INT64) {
            int64_t r = rk == VALUE_INT32 ? int64_t(rhs.i32) : rhs.i64;
            if (r == 0) Script_RuntimeError("unable to mod by 0");
            else i64 = Rem64(i64, r);
        } else {
            double d = RealOf(rhs);
            CheckRealModDivisor(d);
            PutReal(*this, std::fmod(double(i64), d));
        }
        return;
    default:
        RValue_ReportInvalidTypes("%=", *this, rhs);
        return;
    }
}

void RValue::XorAssignInt64(int64_t rhs) {
    switch (Kind()) {
    case VALUE_REAL:
    // The fraction is dropped before the bits are combined: 5.9 ^ 3 works on 5 and gives 6.0. NaN
    // enters as the most negative int64.
    case VALUE_BOOL: real = double(TruncToInt64(real) ^ rhs); return;
    // Only the low 32 bits of rhs take part, and the value stays int32: 1 ^ 0x100000002 gives 3.
    case VALUE_INT32: PutInt32(*this, i32 ^ int32_t(uint32_t(uint64_t(rhs)))); return;
    case VALUE_INT64: i64 ^= rhs; return;
    // Strings end here too; unlike subtraction or division, this operator does not read them as
    // numbers.
    default: {
        RValue right;
        right.InitInt64(rhs);
        RValue_ReportInvalidTypes("^=", *this, right);
        return;
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Binary forms

namespace {
// These wrappers give Binary plain functions it can call as op(left, right), which a member
// function does not allow.
void AddOp(RValue& l, const RValue& r) { l.AddAssign(r); }
void SubOp(RValue& l, const RValue& r) { l.SubAssign(r); }
void MulOp(RValue& l, const RValue& r) { l.MulAssign(r); }
void DivOp(RValue& l, const RValue& r) { l.DivAssign(r); }
void ModOp(RValue& l, const RValue& r) { l.ModAssign(r); }
}  // namespace

void RValue::Add(RValue& result, const RValue& left, const RValue& right) { Binary(result, left, right, AddOp); }

void RValue::AddReal(RValue& result, const RValue& left, double right) {
    RValue r = Number(right);
    Binary(result, left, r, AddOp);
}

void RValue::AddInt(RValue& result, const RValue& left, int32_t right) {
    // Binary wants a right operand, but the lambda ignores it and uses the captured int32. That
    // keeps int32 2 + 3 an int32 5, where a Number operand would make it a real.
    RValue unused = Number(0.0);
    Binary(result, left, unused, [right](RValue& l, const RValue&) { l.AddAssignInt(right); });
}

// The constant becomes a real left operand, so an integer on the right yields a real: 2 + int32 3
// gives 5.0.
void RValue::IntAdd(RValue& result, int32_t left, const RValue& right) { BinaryConstLeft(result, left, right, AddOp); }
void RValue::RealAdd(RValue& result, double left, const RValue& right) { BinaryConstLeft(result, left, right, AddOp); }

void RValue::Sub(RValue& result, const RValue& left, const RValue& right) { Binary(result, left, right, SubOp); }

void RValue::SubInt(RValue& result, const RValue& left, int32_t right) {
    // The constant goes in as a real, so int32 5 - 3 gives the real 2, and an int64 left beyond
    // 2^53 may be rounded.
    RValue r = Number(right);
    Binary(result, left, r, SubOp);
}

void RValue::SubReal(RValue& result, const RValue& left, double right) {
    RValue r = Number(right);
    Binary(result, left, r, SubOp);
}

// The constant must stay on the left, as subtraction depends on the order: 10 - x, not x - 10.
void RValue::IntSub(RValue& result, int32_t left, const RValue& right) { BinaryConstLeft(result, left, right, SubOp); }
void RValue::RealSub(RValue& result, double left, const RValue& right) { BinaryConstLeft(result, left, right, SubOp); }

void RValue::Mul(RValue& result, const RValue& left, const RValue& right) { Binary(result, left, right, MulOp); }

void RValue::MulInt(RValue& result, const RValue& left, int32_t right) {
    // With a real on the right, an int32 left does not wrap: 65536 * 65536 gives the real
    // 4294967296.
    RValue r = Number(right);
    Binary(result, left, r, MulOp);
}

void RValue::MulReal(RValue& result, const RValue& left, double right) {
    RValue r = Number(right);
    Binary(result, left, r, MulOp);
}

// A string on the right is repeated as in MulAssign, since the constant counts as a real left
// operand.
void RValue::IntMul(RValue& result, int32_t left, const RValue& right) { BinaryConstLeft(result, left, right, MulOp); }
void RValue::RealMul(RValue& result, double left, const RValue& right) { BinaryConstLeft(result, left, right, MulOp); }

void RValue::Div(RValue& result, const RValue& left, const RValue& right) { Binary(result, left, right, DivOp); }

void RValue::DivReal(RValue& result, const RValue& left, double right) {
    // Because the divisor is a real, zero gives infinity or NaN even for an integer left, not the
    // "divide by zero" error.
    RValue r = Number(right);
    Binary(result, left, r, DivOp);
}

void RValue::ModInt(RValue& result, const RValue& left, int32_t right) {
    // An integer left takes the floating remainder here: int32 7 % 4 gives the real 3. A zero
    // constant is refused by CheckRealModDivisor.
    RValue r = Number(right);
    Binary(result, left, r, ModOp);
}
