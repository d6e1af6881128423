// Ordering of two script values and the comparison helpers of compiled code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runner/script/value/compare.h"
#include "runner/script/error/error.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/object_base.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"
#include "tests/support/builtin_call.h"

namespace compare_test {

// Pins down the code RValue_Compare returns for pairs of script values, then checks the RValue
// helpers that turn such a code into true or false. The table tests hand their rows to
// ExpectCases, which compares each row with error reporting off and on, and once more with errors
// suppressed where one is expected. Code 0 means equal, -1 and 1 give an order, and
// COMPARE_INCOMPARABLE is a separate answer for most pairs with undefined. The codes form no total
// order: several pairs give 1 whichever operand comes first. The helpers take no epsilon argument
// and share g_CompareEpsilon.
constexpr double kEps = 0.00001;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

RValue Num(double v) { RValue r; r.InitReal(v); return r; }
RValue I32(int32_t v) { RValue r; r.InitInt32(v); return r; }
RValue I64(int64_t v) { RValue r; r.InitInt64(v); return r; }
RValue Bool(bool v) { RValue r; r.InitBool(v); return r; }
RValue Ref(uint32_t type, uint32_t index) { RValue r; r.InitRef(type, index); return r; }
RValue Undef() { RValue r; r.InitUndefined(); return r; }
RValue Null() { RValue r; r.InitNull(); return r; }
RValue Unset() { RValue r; r.InitUnset(); return r; }
RValue Ptr(const void* p) { RValue r; r.InitPointer(const_cast<void*>(p)); return r; }
// The zero payload leaves a string or array kind with no record behind it, which is how NoText and
// arrNone_ are made. The kind is stored unchecked, so codes such as 99 or a kind with extra upper
// bits can be passed in too.
RValue OfKind(uint32_t kind) { RValue r; r.bits = 0; r.flags = 0; r.kind = kind; return r; }
RValue Obj(QZObjectBase* o) { RValue r; r.InitObject(o); return r; }
// A bool whose number was changed by arithmetic (bool += 1 keeps the kind).
RValue BoolHolding(double v) { RValue r; r.InitBool(true); r.real = v; return r; }

// Gives each test two distinct arrays, an array value without a record and two structs in known
// address order, so the identity and address rules can be tested with fixed expectations.
class Compare : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override {
        RValue_InitArray(&arr1_, RefArray_New());
        RValue_InitArray(&arr2_, RefArray_New());
        arrNone_ = OfKind(VALUE_ARRAY);
        objA_ = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
        objB_ = QZObjectBase::Alloc(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
        // Allocation order promises nothing about addresses, yet the struct cases expect 1 for
        // (lower, higher) and -1 for the reverse. Without the swap their outcome could change from
        // run to run.
        if (objA_ > objB_) std::swap(objA_, objB_);  // objA_ has the lower address
    }
    // The values are released while the records they refer to still exist; GC_FreeAllObjects comes
    // last because it frees every remaining object, including both structs.
    void TearDown() override {
        Release();
        arr1_.Free();
        arr2_.Free();
        GC_FreeAllObjects();
    }
    // A string value with no text at all.
    static RValue NoText() { return OfKind(VALUE_STRING); }

    RValue arr1_, arr2_, arrNone_;
    QZObjectBase* objA_ = nullptr;
    QZObjectBase* objB_ = nullptr;
};

struct Case {
    const char* what;
    RValue a;
    RValue b;
    // For a row with an error this is also the code that comes back when the raise is suppressed,
    // so callers that silence errors get the same answer as callers with report off.
    int32_t code;             // with report off (and with report on when no error is raised)
    const char* reportError;  // raised with report on; null when none
};

// Compares a row without an error twice and a row with one three times. SCOPED_TRACE adds the
// row's name to any failure, since the line number alone would be the same for all rows.
void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RValue_Compare(c.a, c.b, kEps, false), c.code);
        // With no error expected, turning report on must change nothing. An exception here is not
        // caught by this function and fails the whole test.
        if (!c.reportError) {
            EXPECT_EQ(RValue_Compare(c.a, c.b, kEps, true), c.code);
            continue;
        }
        // The first reporting call must throw, so it has to run before the suppressor below
        // exists. That object lives until the end of the loop body, which lets the next row throw
        // again.
        try {
            RValue_Compare(c.a, c.b, kEps, true);
            ADD_FAILURE() << "no error raised";
        } catch (const QZZVSException& e) {
            EXPECT_STREQ(e.Message(), c.reportError);
        }
        // While errors are suppressed the raise returns and the rule's code stands.
        ScriptErrorSuppressor quiet;
        EXPECT_EQ(RValue_Compare(c.a, c.b, kEps, true), c.code);
        EXPECT_TRUE(Script_ErrorRaised());
        EXPECT_STREQ(Script_LastErrorText(), c.reportError);
    }
}

// Differences within epsilon count as equal: 1.000001 - 1 is 0.000001, below 0.00001, so the code
// is 0, while 1.0001 - 1 is 0.0001 and gives 1. Equal infinities need more than a difference test,
// because infinity minus infinity is NaN. A NaN on either side gives 1, so swapping the operands
// does not flip the sign.
TEST_F(Compare, NumbersAndBools) {
    ExpectCases({
        {"0.1 + 0.2 == 0.3", Num(0.1 + 0.2), Num(0.3), 0, nullptr},
        {"1.000001 == 1", Num(1.000001), Num(1), 0, nullptr},
        {"1.0001 > 1", Num(1.0001), Num(1), 1, nullptr},
        {"1 < 1.0001", Num(1), Num(1.0001), -1, nullptr},
        {"NaN vs NaN", Num(kNaN), Num(kNaN), 1, nullptr},
        {"NaN vs 1", Num(kNaN), Num(1), 1, nullptr},
        {"1 vs NaN", Num(1), Num(kNaN), 1, nullptr},
        {"inf == inf", Num(kInf), Num(kInf), 0, nullptr},
        {"-inf == -inf", Num(-kInf), Num(-kInf), 0, nullptr},
        {"inf vs -inf", Num(kInf), Num(-kInf), 1, nullptr},
        {"-inf vs inf", Num(-kInf), Num(kInf), -1, nullptr},
        {"true == 1", Bool(true), Num(1), 0, nullptr},
        {"0 < true", Num(0), Bool(true), -1, nullptr},
        {"true > false", Bool(true), Bool(false), 1, nullptr},
    });
}

// The partner's kind decides the precision. 16777217 is 2^24 + 1, which a float cannot hold and
// rounds to 16777216, so as an int32 it equals that number; as an int64 it keeps its last digit
// and the number is smaller, -1. A ref is read through its low 32 bits as a signed value, which
// turns 0xffffffff into -1.
TEST_F(Compare, NumberAgainstInt64AndSinglePrecisionRule) {
    ExpectCases({
        {"number 16777216 vs int64 16777217", Num(16777216), I64(16777217), -1, nullptr},
        {"int64 5 vs 5.000001", I64(5), Num(5.000001), 0, nullptr},
        {"NaN vs int64", Num(kNaN), I64(1), 1, nullptr},
        {"int64 vs NaN", I64(1), Num(kNaN), 1, nullptr},
        // Single precision: integers beyond 2^24 meet nearby numbers.
        {"number 16777216 vs int32 16777217", Num(16777216), I32(16777217), 0, nullptr},
        {"int32 16777217 vs number 16777216", I32(16777217), Num(16777216), 0, nullptr},
        {"2.5 vs int32 2", Num(2.5), I32(2), 1, nullptr},
        {"int32 2 vs 2.5", I32(2), Num(2.5), -1, nullptr},
        {"NaN vs int32", Num(kNaN), I32(0), 1, nullptr},
        {"number vs ref of that index", Num(5), Ref(REFTYPE_SPRITE, 5), 0, nullptr},
        {"ref vs number of its index", Ref(REFTYPE_SPRITE, 5), Num(5), 0, nullptr},
        {"ref with a negative low half", Ref(REFTYPE_SPRITE, 0xffffffffu), Num(-1), 0, nullptr},
    });
}

// The sign of the wrapped difference is the answer, so values far apart can come out reversed:
// INT32_MAX - (-1) wraps to INT32_MIN, which is negative and gives -1. Mixed int32 and int64 pairs
// subtract in 64 bits and wrap at the int64 limits instead. Two refs must agree in type as well as
// index to be equal. A ref with index 5 equals the number 5 and the int64 5, but not the int32 5,
// which gives 1 in both directions.
TEST_F(Compare, IntegersUseWrappedDifferences) {
    ExpectCases({
        {"int32 max vs -1 wraps", I32(INT32_MAX), I32(-1), -1, nullptr},
        {"int32 equal", I32(3), I32(3), 0, nullptr},
        {"int32 vs int64", I32(1), I64(2), -1, nullptr},
        {"int64 max vs int32 -1 wraps", I64(INT64_MAX), I32(-1), -1, nullptr},
        {"int64 vs int64", I64(-5), I64(-7), 1, nullptr},
        {"int32 1 vs true", I32(1), Bool(true), 0, nullptr},
        {"true vs int32 0", Bool(true), I32(0), 1, nullptr},
        {"true vs int64 1", Bool(true), I64(1), 0, nullptr},
        {"int64 vs ref low half", I64(5), Ref(REFTYPE_SPRITE, 5), 0, nullptr},
        {"ref low half vs int64", Ref(REFTYPE_SPRITE, 5), I64(5), 0, nullptr},
        {"ref vs true", Ref(REFTYPE_SPRITE, 1), Bool(true), 0, nullptr},
        {"same ref", Ref(REFTYPE_SPRITE, 5), Ref(REFTYPE_SPRITE, 5), 0, nullptr},
        {"same index, other type", Ref(REFTYPE_SPRITE, 5), Ref(REFTYPE_SOUND, 5), -1, nullptr},
        {"same type, other index", Ref(REFTYPE_SPRITE, 6), Ref(REFTYPE_SPRITE, 5), 1, nullptr},
        // A bool holding a number out of int32 range takes the most negative int32.
        {"bool 1e300 vs int32 0", BoolHolding(1e300), I32(0), -1, nullptr},
        {"bool NaN vs int64 0", BoolHolding(kNaN), I64(0), -1, nullptr},
        {"bool 2 vs int32 1", BoolHolding(2.0), I32(1), 1, nullptr},
        // int32 against ref is not an integer pair: the catch-all rule.
        {"int32 vs ref", I32(5), Ref(REFTYPE_SPRITE, 5), 1, nullptr},
        {"ref vs int32", Ref(REFTYPE_SPRITE, 5), I32(5), 1, nullptr},
    });
}

// Texts are ordered by unsigned bytes with case kept: B (0x42) comes before a (0x61), and the lead
// byte 0xC3 (195) comes after z (122), where a signed char would put it first. A string without
// text equals an empty one, but against a non-empty text it gives 1 from either side, so it has no
// place in the order.
TEST_F(Compare, Strings) {
    ExpectCases({
        {"abc < abd", Str("abc"), Str("abd"), -1, nullptr},
        {"abd > abc", Str("abd"), Str("abc"), 1, nullptr},
        {"B < a", Str("B"), Str("a"), -1, nullptr},
        {"a vs A", Str("a"), Str("A"), 1, nullptr},
        {"prefix orders first", Str("ab"), Str("abc"), -1, nullptr},
        {"bytes are unsigned", Str("\xC3\xA9"), Str("z"), 1, nullptr},
        {"equal texts", Str("same"), Str("same"), 0, nullptr},
        {"empty vs no text", Str(""), NoText(), 0, nullptr},
        {"no text vs empty", NoText(), Str(""), 0, nullptr},
        {"no text vs no text", NoText(), NoText(), 0, nullptr},
        {"no text vs text", NoText(), Str("x"), 1, nullptr},
        {"text vs no text", Str("x"), NoText(), 1, nullptr},
    });
}

// The string is converted to a number and then follows the number rules, epsilon included,
// whichever side it is on. Trailing text is accepted after leading digits. When nothing can be
// read the code is 1 in both orders, so a failed conversion means unequal, not less or greater.
TEST_F(Compare, StringsReadAsNumbers) {
    ExpectCases({
        {"10 vs string 10", Num(10), Str("10"), 0, nullptr},
        {"string 10 vs 10", Str("10"), Num(10), 0, nullptr},
        {"string 1 vs 2", Str("1"), Num(2), -1, nullptr},
        {"2 vs string 1", Num(2), Str("1"), 1, nullptr},
        {"12abc reads as 12", Str("12abc"), Num(12), 0, nullptr},
        {"ref 3 reads as 3", Str("ref 3"), Num(3), 0, nullptr},
        {"within epsilon", Num(1), Str("1.000001"), 0, nullptr},
        {"infinities are equal", Num(kInf), Str("inf"), 0, nullptr},
        {"NaN against text", Num(kNaN), Str("1"), 1, nullptr},
        {"abc vs 10", Str("abc"), Num(10), 1, "unable to convert string \"abc\" to float"},
        {"10 vs abc", Num(10), Str("abc"), 1, "unable to convert string \"abc\" to float"},
        {"no text vs 0", NoText(), Num(0), 1, "unable to convert string \"\" to float"},
    });
}

// The other operand picks the conversion, and the error text names its target: int64 even when the
// partner is an int32. The cut to 32 bits comes after reading: 4294967297 is 2^32 + 1, so its low
// half is 1 and equals int32 1, while against int64 1 the full value is larger and gives 1.
TEST_F(Compare, StringsReadAsIntegersAndBools) {
    ExpectCases({
        {"0b101 vs int32 5", Str("0b101"), I32(5), 0, nullptr},
        {"int32 5 vs 0b101", I32(5), Str("0b101"), 0, nullptr},
        {"string 10 vs int64 20", Str("10"), I64(20), -1, nullptr},
        {"int64 20 vs string 10", I64(20), Str("10"), 1, nullptr},
        {"string vs ref low half", Str("7"), Ref(REFTYPE_SPRITE, 7), 0, nullptr},
        {"cut to 32 bits vs int32", Str("4294967297"), I32(1), 0, nullptr},
        {"not cut vs int64", Str("4294967297"), I64(1), 1, nullptr},
        {"abc vs int32", Str("abc"), I32(1), 1, "unable to convert string \"abc\" to int64"},
        {"int64 vs abc", I64(1), Str("abc"), 1, "unable to convert string \"abc\" to int64"},
        {"true == true", Str("true"), Bool(true), 0, nullptr},
        {"TRUE == true", Str("TRUE"), Bool(true), 0, nullptr},
        {"1 == true", Str("1"), Bool(true), 0, nullptr},
        {"0.4 == false", Str("0.4"), Bool(false), 0, nullptr},
        {"false < true", Str("false"), Bool(true), -1, nullptr},
        {"true > string false", Bool(true), Str("False"), 1, nullptr},
        {"yes vs true", Str("yes"), Bool(true), 1, "unable to convert string \"yes\" to bool"},
        {"true vs yes", Bool(true), Str("yes"), 1, "unable to convert string \"yes\" to bool"},
    });
}

// Contents are not looked at: two separate arrays give 1. A value without a record equals
// undefined on either side, yet gives 1 against another such value. Mixing an array with a number,
// bool, ref or struct raises when report is on, but a string or undefined partner passes without
// an error.
TEST_F(Compare, ArraysCompareByIdentity) {
    ExpectCases({
        {"array vs itself", arr1_, arr1_, 0, nullptr},
        {"two arrays", arr1_, arr2_, 1, nullptr},
        {"two values without a record", arrNone_, arrNone_, 1, nullptr},
        {"no record vs undefined", arrNone_, Undef(), 0, nullptr},
        {"undefined vs no record", Undef(), arrNone_, 0, nullptr},
        {"array vs undefined", arr1_, Undef(), 1, nullptr},
        {"array vs number", arr1_, Num(1), 1, "Illegal array use"},
        {"number vs array", Num(1), arr1_, 1, "Illegal array use"},
        {"array vs struct", arr1_, Obj(objA_), 1, "Illegal array use"},
        {"struct vs array", Obj(objA_), arr1_, 1, "Illegal array use"},
        {"int32 vs array", I32(1), arr1_, 1, "Illegal array use"},
        {"array vs int64", arr1_, I64(1), 1, "Illegal array use"},
        {"bool vs array", Bool(true), arr1_, 1, "Illegal array use"},
        {"array vs ref", arr1_, Ref(REFTYPE_SPRITE, 0), 1, "Illegal array use"},
        {"array vs string", arr1_, Str("a"), 1, nullptr},
    });
}

// Addresses order in reverse, the lower one giving 1. Null does not equal null, and the same holds
// for vec3, accessor and iterator values. When a number meets one of the kinds without a rule of
// its own, the number's side decides: -1 with the number on the left, 1 with it on the right.
TEST_F(Compare, PointersStructsAndTheRest) {
    // Two elements of one array have a fixed address order, so the pointer rows need no swap as
    // the structs do.
    static const char bytes[2] = {};
    ExpectCases({
        {"struct vs itself", Obj(objA_), Obj(objA_), 0, nullptr},
        {"lower struct address", Obj(objA_), Obj(objB_), 1, nullptr},
        {"higher struct address", Obj(objB_), Obj(objA_), -1, nullptr},
        {"lower ptr", Ptr(&bytes[0]), Ptr(&bytes[1]), 1, nullptr},
        {"same ptr", Ptr(&bytes[1]), Ptr(&bytes[1]), 0, nullptr},
        {"undefined == undefined", Undef(), Undef(), 0, nullptr},
        {"undefined vs 0", Undef(), Num(0), COMPARE_INCOMPARABLE, nullptr},
        {"0 vs undefined", Num(0), Undef(), COMPARE_INCOMPARABLE, nullptr},
        {"undefined vs struct", Undef(), Obj(objA_), COMPARE_INCOMPARABLE, nullptr},
        {"int32 vs undefined", I32(0), Undef(), COMPARE_INCOMPARABLE, nullptr},
        {"undefined vs int64", Undef(), I64(0), COMPARE_INCOMPARABLE, nullptr},
        {"bool vs undefined", Bool(false), Undef(), COMPARE_INCOMPARABLE, nullptr},
        {"ref vs undefined", Ref(REFTYPE_SPRITE, 0), Undef(), COMPARE_INCOMPARABLE, nullptr},
        {"null vs null", Null(), Null(), 1, nullptr},
        {"number vs null", Num(0), Null(), -1, nullptr},
        {"null vs number", Null(), Num(0), 1, nullptr},
        {"string vs undefined", Str("undefined"), Undef(), 1, nullptr},
        {"undefined vs string", Undef(), Str(""), 1, nullptr},
        {"number vs struct", Num(0), Obj(objA_), -1, nullptr},
        {"struct vs number", Obj(objA_), Num(0), 1, nullptr},
        {"number vs ptr", Num(0), Ptr(nullptr), -1, nullptr},
        {"vec3 vs vec3", OfKind(VALUE_VEC3), OfKind(VALUE_VEC3), 1, nullptr},
        {"number vs vec4", Num(0), OfKind(VALUE_VEC4), -1, nullptr},
        {"accessor vs accessor", OfKind(VALUE_ACCESSOR), OfKind(VALUE_ACCESSOR), 1, nullptr},
        {"iterator vs iterator", OfKind(VALUE_ITERATOR), OfKind(VALUE_ITERATOR), 1, nullptr},
        {"number vs an unknown kind", Num(0), OfKind(99), -1, nullptr},
        {"unknown kind vs number", OfKind(99), Num(0), 1, nullptr},
        {"unknown kind vs unset", OfKind(99), Unset(), 1, nullptr},
        {"string vs unset", Str("a"), Unset(), 1, nullptr},
        {"unset vs undefined", Unset(), Undef(), 1, nullptr},
        {"unset vs null", Unset(), Null(), 1, nullptr},
        {"kind word upper bits are ignored", OfKind(0x12000000u | VALUE_UNDEFINED), Undef(), 0, nullptr},
    });
}

// Suppressed, these pairs return 0, which reads as equal, unlike a failed conversion, which
// returns 1. The rule does not cover every partner: strings, undefined, null and unknown kinds
// against unset give 1 without an error, as the table above shows.
TEST_F(Compare, UnsetOperandsRaiseWhateverTheReportFlag) {
    const struct {
        const char* what;
        RValue a;
        RValue b;
    } cases[] = {
        {"number vs unset", Num(0), Unset()},
        {"unset vs number", Unset(), Num(0)},
        {"unset vs unset", Unset(), Unset()},
        {"array vs unset", arr1_, Unset()},
        {"unset vs array", Unset(), arr1_},
        {"struct vs unset", Obj(objA_), Unset()},
        {"unset vs int32", Unset(), I32(0)},
        {"int64 vs unset", I64(0), Unset()},
        {"unset vs bool", Unset(), Bool(true)},
        {"ref vs unset", Ref(REFTYPE_SPRITE, 0), Unset()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both flag values must throw, since this error does not depend on report. The suppressor
        // below is created anew in each pass, after the throwing call, so the second pass can
        // throw as well.
        for (bool report : {false, true}) {
            try {
                RValue_Compare(c.a, c.b, kEps, report);
                ADD_FAILURE() << "no error raised";
            } catch (const QZZVSException& e) {
                EXPECT_STREQ(e.Message(), "Cannot compare unset variables");
            }
            ScriptErrorSuppressor quiet;
            EXPECT_EQ(RValue_Compare(c.a, c.b, kEps, report), 0);
            EXPECT_TRUE(Script_ErrorRaised());
        }
    }
}

// The same difference of 0.2 is within 0.5 on each conversion path: number, int32, int64 and
// string. The last two lines show that no larger built-in tolerance is mixed in: 1e-12 is inside
// 1e-11, but 1e-10 is outside and gives 1.
TEST_F(Compare, EpsilonIsTheCallersValue) {
    EXPECT_EQ(RValue_Compare(Num(1.2), Num(1.0), 0.5, false), 0);
    EXPECT_EQ(RValue_Compare(Num(1.2), I32(1), 0.5, false), 0);
    EXPECT_EQ(RValue_Compare(Num(1.2), I64(1), 0.5, false), 0);
    EXPECT_EQ(RValue_Compare(Num(1.2), Str("1"), 0.5, false), 0);
    EXPECT_EQ(RValue_Compare(Num(1.0 + 1e-12), Num(1.0), 1e-11, false), 0);
    EXPECT_EQ(RValue_Compare(Num(1.0 + 1e-10), Num(1.0), 1e-11, false), 1);
}

// --- the helpers of compiled code ---

struct OperatorRow {
    const char* what;
    RValue a;
    RValue b;
    // Spelled out one by one because they are not simple opposites: for an incomparable pair both
    // lt and ge are false.
    bool eq, ne, lt, le, gt, ge;
};

// An incomparable pair satisfies NotEquals and nothing else. NaN and null follow from their code
// 1, so NaN counts as greater than 1, unlike the built-in comparison of doubles, and null is
// greater than null.
TEST_F(Compare, OperatorHelpersTurnCodesIntoTruth) {
    const OperatorRow rows[] = {
        {"1 vs 2", Num(1), Num(2), false, true, true, true, false, false},
        {"2 vs 2", Num(2), Num(2), true, false, false, true, false, true},
        {"3 vs 2", Num(3), Num(2), false, true, false, false, true, true},
        {"undefined vs 0", Undef(), Num(0), false, true, false, false, false, false},
        {"NaN vs 1", Num(kNaN), Num(1), false, true, false, false, true, true},
        {"null vs null", Null(), Null(), false, true, false, false, true, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.a.Equals(r.b), r.eq);
        EXPECT_EQ(r.a.NotEquals(r.b), r.ne);
        EXPECT_EQ(r.a.Less(r.b), r.lt);
        EXPECT_EQ(r.a.LessEquals(r.b), r.le);
        EXPECT_EQ(r.a.Greater(r.b), r.gt);
        EXPECT_EQ(r.a.GreaterEquals(r.b), r.ge);
    }
}

TEST_F(Compare, ConstantOperandsActAsNumbersOrInt64) {
    // int32 constants become numbers: a ref meets its index (single precision), an int64 value
    // meets a nearby number only through the int64 constant form.
    EXPECT_TRUE(Ref(REFTYPE_SPRITE, 5).EqualsInt(5));
    EXPECT_FALSE(Ref(REFTYPE_SPRITE, 5).NotEqualsInt(5));
    EXPECT_TRUE(I32(16777217).EqualsInt(16777216));
    // The constant arrives as a number and an int64 meets it in full precision, so the difference
    // of 1 stays visible; the int32 in the line above loses it.
    EXPECT_FALSE(I64(16777217).EqualsInt(16777216));
    EXPECT_TRUE(I64(16777217).EqualsInt64(16777217));
    EXPECT_TRUE(I64(16777217).NotEqualsInt64(16777216));
    EXPECT_TRUE(I32(-1).GreaterEqualsInt64(-1));
    // Against an int64 the difference is taken in 64 bits: only int64 extremes wrap.
    EXPECT_TRUE(I32(INT32_MAX).GreaterEqualsInt64(-1));
    // INT64_MAX - (-1) wraps to the most negative int64, so the larger value is reported as less.
    EXPECT_FALSE(I64(INT64_MAX).GreaterEqualsInt64(-1));
    EXPECT_TRUE(Num(1).LessInt(2));
    EXPECT_TRUE(Num(1.5).LessReal(1.6));
    EXPECT_TRUE(Num(3).GreaterInt(2));
    EXPECT_TRUE(Num(3).GreaterReal(2.5));
    EXPECT_TRUE(Num(2).GreaterEqualsInt(2));
    // 2 is below 2.000001, but the gap of 0.000001 is within the global epsilon, so the two are
    // equal and the answer is true.
    EXPECT_TRUE(Num(2).GreaterEqualsReal(2.000001));
    EXPECT_FALSE(Undef().LessInt(0));
    EXPECT_FALSE(Undef().GreaterEqualsReal(0));
    EXPECT_FALSE(Undef().GreaterEqualsInt64(0));
}

// The result is kept in a local and the global restored before anything is checked, so the other
// tests see the usual epsilon. The last line confirms the restore: 1.2 and 1 differ again.
TEST_F(Compare, HelpersUseTheGlobalEpsilon) {
    const double saved = g_CompareEpsilon;
    g_CompareEpsilon = 0.5;
    const bool loose = Num(1.2).Equals(Num(1));
    g_CompareEpsilon = saved;
    EXPECT_TRUE(loose);
    EXPECT_FALSE(Num(1.2).Equals(Num(1)));
}

// Equality against an unreadable string or an array quietly answers unequal, while an ordering of
// the same operands raises. Script code can therefore test such values for equality without a
// guard.
TEST_F(Compare, OnlyOrderingHelpersReport) {
    const RValue abc = Str("abc");
    EXPECT_FALSE(abc.EqualsInt(10));
    EXPECT_TRUE(abc.NotEquals(Num(10)));
    try {
        abc.LessInt(10);
        ADD_FAILURE() << "no error raised";
    } catch (const QZZVSException& e) {
        EXPECT_STREQ(e.Message(), "unable to convert string \"abc\" to float");
    }
    EXPECT_THROW(arr1_.Greater(Num(0)), QZZVSException);
    EXPECT_FALSE(arr1_.Equals(Num(0)));
    // Unset operands raise even for equality.
    EXPECT_THROW(Unset().Equals(Num(0)), QZZVSException);
}

}  // namespace compare_test
