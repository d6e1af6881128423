// Arithmetic of values: every kind pair of the operator table, the constant-operand forms,
// errors with and without suppression, and operands that are the same value.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace value_arith_test {

// A value described in a table row.
struct V {
    uint32_t kind;
    double d;
    int64_t i;
    const char* s;
};
V Num(double d) { return {VALUE_REAL, d, 0, nullptr}; }
V Bool(double d) { return {VALUE_BOOL, d, 0, nullptr}; }
V I32(int32_t i) { return {VALUE_INT32, 0, i, nullptr}; }
V I64(int64_t i) { return {VALUE_INT64, 0, i, nullptr}; }
V Str(const char* s) { return {VALUE_STRING, 0, 0, s}; }
V NullPtr() { return {VALUE_PTR, 0, 0, nullptr}; }
V Undef() { return {VALUE_UNDEFINED, 0, 0, nullptr}; }
V Null() { return {VALUE_NULL, 0, 0, nullptr}; }

void Make(RValue& out, const V& v) {
    switch (v.kind) {
    case VALUE_REAL: out.InitReal(v.d); break;
    case VALUE_BOOL: out.InitReal(v.d); out.kind = VALUE_BOOL; break;
    case VALUE_INT32: out.InitInt32(int32_t(v.i)); break;
    case VALUE_INT64: out.InitInt64(v.i); break;
    case VALUE_STRING: RValue_InitString(&out, v.s); break;
    case VALUE_PTR: out.InitPointer(nullptr); break;
    case VALUE_NULL: out.InitNull(); break;
    default: out.InitUndefined(); break;
    }
}

std::string Show(const RValue& v) {
    std::string kind = "kind " + std::to_string(v.Kind()) + " ";
    switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return kind + std::to_string(v.real);
    case VALUE_INT32: return kind + std::to_string(v.i32);
    case VALUE_INT64: return kind + std::to_string(v.i64);
    case VALUE_STRING: return kind + "\"" + (RValue_StringText(v) ? RValue_StringText(v) : "") + "\"";
    default: return kind;
    }
}

::testing::AssertionResult Same(const RValue& got, const V& want) {
    bool ok = got.Kind() == want.kind;
    if (ok) {
        switch (want.kind) {
        case VALUE_REAL:
        case VALUE_BOOL: ok = std::isnan(want.d) ? std::isnan(got.real) : got.real == want.d; break;
        case VALUE_INT32: ok = got.i32 == int32_t(want.i); break;
        case VALUE_INT64: ok = got.i64 == want.i; break;
        case VALUE_STRING: ok = RValue_StringText(got) && std::strcmp(RValue_StringText(got), want.s) == 0; break;
        default: break;
        }
    }
    if (ok) return ::testing::AssertionSuccess();
    RValue w;
    Make(w, want);
    std::string text = Show(w);
    w.Free();
    return ::testing::AssertionFailure() << "got " << Show(got) << ", want " << text;
}

class ValueArith : public ::testing::Test {
protected:
    void TearDown() override { GC_FreeAllObjects(); }
};

// ---------------------------------------------------------------------------------------------
// Value op value

struct Op {
    const char* text;
    void (RValue::*compound)(const RValue&);
    void (*binary)(RValue&, const RValue&, const RValue&);  // null: no binary form
};
const Op kAdd{"+", &RValue::AddAssign, &RValue::Add};
const Op kSub{"-", &RValue::SubAssign, &RValue::Sub};
const Op kMul{"*", &RValue::MulAssign, &RValue::Mul};
const Op kDiv{"/", &RValue::DivAssign, &RValue::Div};
const Op kMod{"%", &RValue::ModAssign, nullptr};

struct Case {
    const Op* op;
    V left;
    V right;
    V want;             // the result; for an error row, the left value once the error returns
    const char* error;  // the error text, or null
};

const double kNaN = std::nan("");

const Case kCases[] = {
    // number and bool on the left keep their kind
    {&kAdd, Num(5), Num(2), Num(7), nullptr},
    {&kAdd, Bool(1), Num(1), Bool(2), nullptr},
    {&kAdd, Num(5), I32(2), Num(7), nullptr},
    {&kAdd, Num(5), Str("2.5"), Num(7.5), nullptr},
    {&kSub, Bool(1), I64(3), Bool(-2), nullptr},
    {&kMul, Num(1.5), I32(4), Num(6), nullptr},
    {&kMul, Num(3), Str("ab"), Str("ababab"), nullptr},
    {&kMul, Bool(1), Str("ab"), Str("ab"), nullptr},
    {&kDiv, Num(7), Num(2), Num(3.5), nullptr},
    {&kDiv, Num(1), Num(0), Num(INFINITY), nullptr},
    {&kDiv, Num(7), NullPtr(), Num(7), "invalid type for /= lhs=7 (type=0), rhs=null (type=3)"},
    {&kMod, Num(7.5), Num(2), Num(1.5), nullptr},
    {&kMod, Num(-7), I32(3), Num(-1), nullptr},
    {&kMod, Num(7), Num(0), Num(kNaN), "unable to mod by 0"},
    {&kMod, Num(7), Num(kNaN), Num(kNaN), "unable to mod by 0"},
    {&kMod, Num(7), I32(0), Num(kNaN), "unable to mod by 0"},
    {&kMod, Num(7), NullPtr(), Num(7), "invalid type for %= lhs=7 (type=0), rhs=null (type=3)"},
    // string on the left
    {&kAdd, Str("ab"), Str("cd"), Str("abcd"), nullptr},
    {&kAdd, Str(""), Str(""), Str(""), nullptr},
    {&kAdd, Str("ab"), Num(1), Str("ab"), "unable to add a number to string"},
    {&kAdd, Str("ab"), I32(1), Str("ab"), "unable to add a number to string"},
    {&kSub, Str("5"), Num(2), Num(3), nullptr},
    {&kMul, Str("ab"), Num(2), Str("ab"), "invalid type for *= lhs=ab (type=1), rhs=2 (type=0)"},
    {&kDiv, Str("9"), I32(2), Num(4.5), nullptr},
    {&kMod, Str("9"), Num(4), Num(1), nullptr},
    {&kMod, Str("9"), Num(0), Num(kNaN), "unable to mod by 0"},
    // int32 on the left
    {&kAdd, I32(2), Num(0.5), Num(2.5), nullptr},
    {&kAdd, I32(-1), I64(5), I64(4), nullptr},
    {&kAdd, I32(INT32_MAX), I32(1), I32(INT32_MIN), nullptr},
    {&kAdd, I32(2), Bool(1), I32(3), nullptr},
    {&kSub, I32(5), I64(7), I64(-2), nullptr},
    {&kSub, I32(INT32_MIN), I32(1), I32(INT32_MAX), nullptr},
    {&kSub, I32(5), Num(0.5), Num(4.5), nullptr},
    {&kMul, I32(3), I32(4), I32(12), nullptr},
    {&kMul, I32(INT32_MIN), I32(-1), I32(INT32_MIN), nullptr},
    {&kMul, I32(-1), I64(2), I64(-2), nullptr},
    {&kMul, I32(3), Num(0.5), Num(1.5), nullptr},
    {&kMul, I32(2), Str("xy"), Str("xyxy"), nullptr},
    {&kDiv, I32(-7), I32(2), I32(-3), nullptr},
    {&kDiv, I32(7), I32(0), I32(7), "divide by zero"},
    {&kDiv, I32(7), I64(0), I32(7), "divide by zero"},
    {&kDiv, I32(INT32_MIN), I32(-1), I32(INT32_MIN), nullptr},
    {&kDiv, I32(-9), I64(2), I64(-4), nullptr},
    {&kDiv, I32(7), Num(2), Num(3.5), nullptr},
    {&kMod, I32(-7), I32(3), I32(-1), nullptr},
    {&kMod, I32(7), I32(0), I32(7), "unable to mod by 0"},
    {&kMod, I32(INT32_MIN), I32(-1), I32(0), nullptr},
    {&kMod, I32(7), I64(4), I64(3), nullptr},
    {&kMod, I32(7), I64(0), I32(7), "unable to mod by 0"},
    {&kMod, I32(7), Num(2.5), Num(2), nullptr},
    {&kMod, I32(7), Num(0), Num(kNaN), "unable to mod by 0"},
    {&kMod, I32(7), NullPtr(), I32(7), "invalid type for %= lhs=7 (type=7), rhs=null (type=3)"},
    // int64 on the left
    {&kAdd, I64(3), Num(0.5), Num(3.5), nullptr},
    {&kAdd, I64(3), I32(-4), I64(-1), nullptr},
    {&kAdd, I64(INT64_MAX), I64(1), I64(INT64_MIN), nullptr},
    {&kAdd, I64(3), Str("4"), I64(7), nullptr},
    {&kSub, I64(3), I32(4), I64(-1), nullptr},
    {&kMul, I64(3), I32(-2), I64(-6), nullptr},
    {&kMul, I64(INT64_MIN), I64(-1), I64(INT64_MIN), nullptr},
    {&kMul, I64(3), Num(0.5), Num(1.5), nullptr},
    {&kMul, I64(2), Str("z"), Str("zz"), nullptr},
    {&kDiv, I64(9), I32(2), I64(4), nullptr},
    {&kDiv, I64(9), I32(0), I64(9), "divide by zero"},
    {&kDiv, I64(INT64_MIN), I64(-1), I64(INT64_MIN), nullptr},
    {&kDiv, I64(9), Num(2), Num(4.5), nullptr},
    {&kDiv, I64(9), NullPtr(), I64(9), "invalid type for /= lhs=9 (type=10), rhs=null (type=3)"},
    {&kMod, I64(-9), I32(4), I64(-1), nullptr},
    {&kMod, I64(INT64_MIN), I32(-1), I64(0), nullptr},
    {&kMod, I64(9), I64(0), I64(9), "unable to mod by 0"},
    {&kMod, I64(9), Num(0), Num(kNaN), "unable to mod by 0"},
    {&kMod, I64(9), NullPtr(), I64(9), "invalid type for %= lhs=9 (type=10), rhs=null (type=3)"},
    // kinds that take no arithmetic
    {&kAdd, Undef(), Num(1), Undef(), "invalid type for += lhs=undefined (type=5), rhs=1 (type=0)"},
    {&kSub, NullPtr(), Num(1), NullPtr(), "invalid type for -= lhs=null (type=3), rhs=1 (type=0)"},
    {&kMul, Null(), I32(2), Null(), "invalid type for *= lhs= (type=12), rhs=2 (type=7)"},
    {&kDiv, Undef(), Str("x"), Undef(), "invalid type for /= lhs=undefined (type=5), rhs=x (type=1)"},
    {&kMod, Null(), Num(2), Null(), "invalid type for %= lhs= (type=12), rhs=2 (type=0)"},
};

std::string Describe(const Case& c) {
    RValue l, r;
    Make(l, c.left);
    Make(r, c.right);
    std::string text = Show(l) + " " + c.op->text + " " + Show(r);
    l.Free();
    r.Free();
    return text;
}

TEST_F(ValueArith, CompoundFormsFollowTheKindTable) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(Describe(c));
        RValue left, right;
        Make(left, c.left);
        Make(right, c.right);
        if (c.error) {
            try {
                (left.*c.op->compound)(right);
                ADD_FAILURE() << "no error raised";
            } catch (const QZZVSException& e) {
                EXPECT_STREQ(e.Message(), c.error);
            }
            EXPECT_TRUE(Same(left, c.left)) << "the left value changed before the error";
        } else {
            (left.*c.op->compound)(right);
            EXPECT_TRUE(Same(left, c.want));
        }
        EXPECT_TRUE(Same(right, c.right));
        left.Free();
        right.Free();
    }
}

TEST_F(ValueArith, CompoundFormsCompleteWhenErrorsReturn) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(Describe(c));
        RValue left, right;
        Make(left, c.left);
        Make(right, c.right);
        {
            ScriptErrorSuppressor suppress;
            (left.*c.op->compound)(right);
            EXPECT_EQ(Script_ErrorRaised(), c.error != nullptr);
            if (c.error) {
                EXPECT_STREQ(Script_LastErrorText(), c.error);
            }
        }
        EXPECT_TRUE(Same(left, c.want));
        left.Free();
        right.Free();
    }
}

TEST_F(ValueArith, BinaryFormsLeaveOperandsAndReleaseTheResultOnError) {
    for (const Case& c : kCases) {
        if (!c.op->binary) continue;
        SCOPED_TRACE(Describe(c));
        RValue left, right, result;
        Make(left, c.left);
        Make(right, c.right);
        if (c.error) {
            try {
                c.op->binary(result, left, right);
                ADD_FAILURE() << "no error raised";
                result.Free();
            } catch (const QZZVSException& e) {
                EXPECT_STREQ(e.Message(), c.error);
                // Released (a string copy would show as a leak) and left harmless.
                EXPECT_EQ(result.Kind(), uint32_t(VALUE_UNDEFINED));
            }
            ScriptErrorSuppressor suppress;
            c.op->binary(result, left, right);
            EXPECT_TRUE(Script_ErrorRaised());
        } else {
            c.op->binary(result, left, right);
        }
        EXPECT_TRUE(Same(result, c.want));
        EXPECT_TRUE(Same(left, c.left));
        EXPECT_TRUE(Same(right, c.right));
        result.Free();
        left.Free();
        right.Free();
    }
}

// ---------------------------------------------------------------------------------------------
// Constant operands, increment, decrement, xor

struct ConstCase {
    const char* name;
    V in;
    void (*run)(RValue& out, const RValue& in);  // out is uninitialised
    V want;
    const char* error;
    bool binary;  // a binary form: out is released when the error leaves
};

const ConstCase kConstCases[] = {
    {"int32 AddAssignInt keeps int32", I32(INT32_MAX), [](RValue& o, const RValue& i) { o.CopyInto(i); o.AddAssignInt(1); }, I32(INT32_MIN), nullptr, false},
    {"int64 AddAssignInt widens", I64(5), [](RValue& o, const RValue& i) { o.CopyInto(i); o.AddAssignInt(-7); }, I64(-2), nullptr, false},
    {"bool AddAssignInt stays bool", Bool(1), [](RValue& o, const RValue& i) { o.CopyInto(i); o.AddAssignInt(1); }, Bool(2), nullptr, false},
    {"string AddAssignInt", Str("a"), [](RValue& o, const RValue& i) { o.CopyInto(i); o.AddAssignInt(1); }, Str("a"), "unable to add a number to string", false},
    {"undefined AddAssignInt", Undef(), [](RValue& o, const RValue& i) { o.CopyInto(i); o.AddAssignInt(4); }, Undef(), "invalid type for += lhs=undefined (type=5), rhs=4 (type=7)", false},
    {"int32 AddAssignReal becomes a number", I32(5), [](RValue& o, const RValue& i) { o.CopyInto(i); o.AddAssignReal(0.5); }, Num(5.5), nullptr, false},
    {"int64 AddAssignReal becomes a number", I64(5), [](RValue& o, const RValue& i) { o.CopyInto(i); o.AddAssignReal(1); }, Num(6), nullptr, false},
    {"string AddAssignReal", Str("a"), [](RValue& o, const RValue& i) { o.CopyInto(i); o.AddAssignReal(1); }, Str("a"), "unable to add a number to string", false},
    {"AddInt of int32", I32(5), [](RValue& o, const RValue& i) { RValue::AddInt(o, i, 2); }, I32(7), nullptr, true},
    {"AddInt of a string", Str("a"), [](RValue& o, const RValue& i) { RValue::AddInt(o, i, 2); }, Str("a"), "unable to add a number to string", true},
    {"AddReal of int64", I64(5), [](RValue& o, const RValue& i) { RValue::AddReal(o, i, 0.25); }, Num(5.25), nullptr, true},
    {"IntAdd of a digit string", Str("3"), [](RValue& o, const RValue& i) { RValue::IntAdd(o, 2, i); }, Num(5), nullptr, true},
    {"RealAdd of int32", I32(3), [](RValue& o, const RValue& i) { RValue::RealAdd(o, 0.5, i); }, Num(3.5), nullptr, true},
    {"SubInt makes int32 a number", I32(10), [](RValue& o, const RValue& i) { RValue::SubInt(o, i, 3); }, Num(7), nullptr, true},
    {"SubReal of bool", Bool(1), [](RValue& o, const RValue& i) { RValue::SubReal(o, i, 0.5); }, Bool(0.5), nullptr, true},
    {"IntSub is constant minus value", I32(4), [](RValue& o, const RValue& i) { RValue::IntSub(o, 10, i); }, Num(6), nullptr, true},
    {"RealSub of int64", I64(4), [](RValue& o, const RValue& i) { RValue::RealSub(o, 0.5, i); }, Num(-3.5), nullptr, true},
    {"MulInt of int64 is a number", I64(4), [](RValue& o, const RValue& i) { RValue::MulInt(o, i, 3); }, Num(12), nullptr, true},
    {"MulReal of a string", Str("a"), [](RValue& o, const RValue& i) { RValue::MulReal(o, i, 2); }, Str("a"), "invalid type for *= lhs=a (type=1), rhs=2 (type=0)", true},
    {"IntMul repeats a string", Str("ab"), [](RValue& o, const RValue& i) { RValue::IntMul(o, 3, i); }, Str("ababab"), nullptr, true},
    {"RealMul of int32", I32(3), [](RValue& o, const RValue& i) { RValue::RealMul(o, 0.5, i); }, Num(1.5), nullptr, true},
    {"DivReal of int32 by 0", I32(3), [](RValue& o, const RValue& i) { RValue::DivReal(o, i, 0); }, Num(INFINITY), nullptr, true},
    {"ModInt of int32 is a number", I32(7), [](RValue& o, const RValue& i) { RValue::ModInt(o, i, 4); }, Num(3), nullptr, true},
    {"ModInt by 0", Str("7"), [](RValue& o, const RValue& i) { RValue::ModInt(o, i, 0); }, Num(kNaN), "unable to mod by 0", true},
    {"++ number", Num(1.5), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Increment(); }, Num(2.5), nullptr, false},
    {"++ bool becomes a number", Bool(1), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Increment(); }, Num(2), nullptr, false},
    {"++ string", Str("4"), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Increment(); }, Num(5), nullptr, false},
    {"++ int32 wraps", I32(INT32_MAX), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Increment(); }, I32(INT32_MIN), nullptr, false},
    {"++ int64 wraps", I64(INT64_MAX), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Increment(); }, I64(INT64_MIN), nullptr, false},
    {"++ undefined", Undef(), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Increment(); }, Undef(), "invalid type for ++ lhs=undefined (type=5), rhs=1 (type=0)", false},
    {"-- bool stays bool", Bool(1), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Decrement(); }, Bool(0), nullptr, false},
    {"-- string", Str("4"), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Decrement(); }, Num(3), nullptr, false},
    {"-- int32 wraps", I32(INT32_MIN), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Decrement(); }, I32(INT32_MAX), nullptr, false},
    {"-- int64", I64(0), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Decrement(); }, I64(-1), nullptr, false},
    {"-- null", Null(), [](RValue& o, const RValue& i) { o.CopyInto(i); o.Decrement(); }, Null(), "invalid type for -- lhs= (type=12), rhs=1 (type=0)", false},
    {"^= number", Num(5.9), [](RValue& o, const RValue& i) { o.CopyInto(i); o.XorAssignInt64(3); }, Num(6), nullptr, false},
    {"^= bool stays bool", Bool(1), [](RValue& o, const RValue& i) { o.CopyInto(i); o.XorAssignInt64(1); }, Bool(0), nullptr, false},
    {"^= NaN does not trap", Num(kNaN), [](RValue& o, const RValue& i) { o.CopyInto(i); o.XorAssignInt64(0); }, Num(-9223372036854775808.0), nullptr, false},
    {"^= int32 uses the low bits", I32(5), [](RValue& o, const RValue& i) { o.CopyInto(i); o.XorAssignInt64(0x100000003LL); }, I32(6), nullptr, false},
    {"^= int64", I64(5), [](RValue& o, const RValue& i) { o.CopyInto(i); o.XorAssignInt64(0x100000003LL); }, I64(0x100000006LL), nullptr, false},
    {"^= string", Str("ab"), [](RValue& o, const RValue& i) { o.CopyInto(i); o.XorAssignInt64(3); }, Str("ab"), "invalid type for ^= lhs=ab (type=1), rhs=3 (type=10)", false},
};

TEST_F(ValueArith, ConstantOperandFormsAndUnaryOperators) {
    for (const ConstCase& c : kConstCases) {
        SCOPED_TRACE(c.name);
        RValue in, out;
        Make(in, c.in);
        if (c.error) {
            try {
                c.run(out, in);
                ADD_FAILURE() << "no error raised";
            } catch (const QZZVSException& e) {
                EXPECT_STREQ(e.Message(), c.error);
                if (c.binary) {
                    EXPECT_EQ(out.Kind(), uint32_t(VALUE_UNDEFINED));
                } else {
                    EXPECT_TRUE(Same(out, c.in));
                }
            }
            out.Free();
            ScriptErrorSuppressor suppress;
            c.run(out, in);
            EXPECT_TRUE(Script_ErrorRaised());
        } else {
            c.run(out, in);
        }
        EXPECT_TRUE(Same(out, c.want));
        EXPECT_TRUE(Same(in, c.in));
        out.Free();
        in.Free();
    }
}

// ---------------------------------------------------------------------------------------------
// Operands that are the same value

TEST_F(ValueArith, AStringAddedToItselfDoublesAndKeepsOneReference) {
    RValue s;
    RValue_InitString(&s, "ab");
    RefString* before = s.str;
    s.AddAssign(s);
    EXPECT_STREQ(RValue_StringText(s), "abab");
    EXPECT_NE(s.str, before);
    EXPECT_EQ(s.str->count.load(), 1);
    EXPECT_EQ(s.str->Length(), 4);
    s.Free();
}

TEST_F(ValueArith, ANumberTimesItselfAndAZeroDividedByItself) {
    RValue n;
    n.InitInt32(-3);
    n.MulAssign(n);
    EXPECT_TRUE(Same(n, I32(9)));
    n.ModAssign(n);
    EXPECT_TRUE(Same(n, I32(0)));
    try {
        n.DivAssign(n);
        ADD_FAILURE() << "no error raised";
    } catch (const QZZVSException& e) {
        EXPECT_STREQ(e.Message(), "divide by zero");
    }
    EXPECT_TRUE(Same(n, I32(0)));
}

TEST_F(ValueArith, ABinaryResultMayBeEitherOperand) {
    RValue a, b;
    RValue_InitString(&a, "ab");
    RValue_InitString(&b, "cd");
    RValue::Add(a, a, b);  // a = a + b
    EXPECT_STREQ(RValue_StringText(a), "abcd");
    RValue::Add(b, a, b);  // b = a + b: b's old text is read before it is overwritten
    EXPECT_STREQ(RValue_StringText(b), "abcdcd");
    EXPECT_EQ(a.str->count.load(), 1);
    EXPECT_EQ(b.str->count.load(), 1);
    a.Free();
    b.Free();
}

}  // namespace value_arith_test
