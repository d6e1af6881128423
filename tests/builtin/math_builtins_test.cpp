// The maths built-ins, called through the registered general family.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/builtin/general_fixture.h"
#include "runner/builtin/math_builtins.h"
#include "runner/script/value/compare.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace math_builtins_test {

// NaN serves both as an input and, in the table's expected column, as the request for a NaN
// result.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// This is the double nearest to pi, so degtorad of 180 can be compared exactly.
constexpr double kPi = 3.141592653589793;

RValue Real(double d) { RValue v; v.InitReal(d); return v; }
RValue I32(int32_t i) { RValue v; v.InitInt32(i); return v; }
RValue Undef() { RValue v; v.InitUndefined(); return v; }

// The comparison epsilon is global and one test changes it. Saving and restoring it here keeps the
// other tests independent of the order they run in.
class MathBuiltins : public GeneralBuiltinsTest {
protected:
    void SetUp() override {
        savedEpsilon_ = g_CompareEpsilon;
        GeneralBuiltinsTest::SetUp();
    }
    void TearDown() override {
        g_CompareEpsilon = savedEpsilon_;
        GeneralBuiltinsTest::TearDown();
    }

    double savedEpsilon_ = 0.0;
};

// One call with real arguments. A tolerance of 0 asks for the exact value, which the rows use
// wherever the result must match to the last bit.
struct NumberCase {
    const char* name;
    std::vector<double> args;
    double expected;  // NaN: expect NaN
    double tolerance;  // 0: exact, with the sign of a zero
};

void ExpectNumber(double actual, const NumberCase& c) {
    // NaN is tested first because it equals nothing, itself included, so the comparisons below
    // could never pass for it.
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(actual)) << actual;
    } else if (c.tolerance == 0.0) {
        EXPECT_EQ(actual, c.expected);
        // 0.0 and -0.0 compare equal, so the sign bit needs a check of its own; several rows
        // expect a negative zero.
        EXPECT_EQ(std::signbit(actual), std::signbit(c.expected)) << "sign of " << actual;
    } else {
        EXPECT_NEAR(actual, c.expected, c.tolerance);
    }
}

// Rounding through an integer loses the sign of zero, so -0.4 gives 0.0, while values that do not
// fit, such as 1e300, infinity and NaN, come back unchanged. Clamp applies the lower limit first
// and the upper one last: 5 with limits 10 and 0 goes up to 10 and then down to 0. An even count
// gives median the upper of the two middle values, so 1, 3, 2, 4 gives 3.
TEST_F(MathBuiltins, NumericResults) {
    // Angles grow counterclockwise while y grows downwards, so the point (0, -1) lies at 90
    // degrees and moving 10 along 90 gives y = -10. Angle differences fall in the range from -180
    // up to but not including 180: 350 - 10 = 340 becomes -20, and 180 - 0 becomes -180.
    const NumberCase cases[] = {
        // rounding: ties to even through a 64-bit integer
        {"round", {2.5}, 2.0, 0}, {"round", {3.5}, 4.0, 0}, {"round", {-2.5}, -2.0, 0},
        {"round", {kInf}, kInf, 0}, {"round", {-kInf}, -kInf, 0}, {"round", {kNaN}, kNaN, 0},
        {"round", {1e300}, 1e300, 0}, {"round", {-0.4}, 0.0, 0},
        {"floor", {-1.5}, -2.0, 0}, {"ceil", {-1.5}, -1.0, 0},
        {"frac", {-1.25}, -0.25, 0}, {"frac", {3.75}, 0.75, 0},
        {"abs", {-3.5}, 3.5, 0},
        {"sign", {-0.0}, 0.0, 0}, {"sign", {kNaN}, -1.0, 0}, {"sign", {7}, 1.0, 0}, {"sign", {-0.1}, -1.0, 0},
        {"sqrt", {9}, 3.0, 0}, {"sqrt", {-0.0}, -0.0, 0},
        {"sqr", {-3}, 9.0, 0}, {"exp", {0}, 1.0, 0},
        {"ln", {0}, -kInf, 0}, {"ln", {-1}, kNaN, 0},
        {"log2", {8}, 3.0, 1e-15}, {"log10", {1000}, 3.0, 0}, {"logn", {2, 8}, 3.0, 1e-15},
        {"power", {2, 10}, 1024.0, 0}, {"power", {-8, 1.0 / 3.0}, kNaN, 0},
        {"sin", {kPi / 2}, 1.0, 0}, {"cos", {0}, 1.0, 0}, {"tan", {0}, 0.0, 0},
        {"arctan", {1}, kPi / 4, 1e-15}, {"arctan2", {1, 0}, kPi / 2, 0},
        {"dsin", {90}, 1.0, 0}, {"dcos", {180}, -1.0, 0}, {"dtan", {45}, 1.0, 1e-15},
        {"darctan", {1}, 45.0, 1e-12}, {"darctan2", {-1, -1}, -135.0, 1e-12},
        {"degtorad", {180}, kPi, 0}, {"radtodeg", {kPi}, 180.0, 0},
        // inverse sine and cosine: inputs within the epsilon of [-1, 1] are clamped
        {"arccos", {1.000001}, 0.0, 0}, {"arccos", {-1}, kPi, 0},
        {"arcsin", {-1.000001}, double(std::asin(-1.0f)), 0}, {"arcsin", {0.5}, double(std::asin(0.5f)), 0},
        {"darcsin", {0.5}, 30.0, 1e-12}, {"darccos", {-1.000002}, 180.0, 0},
        {"clamp", {5, 10, 0}, 0.0, 0}, {"clamp", {-1, 0, 10}, 0.0, 0}, {"clamp", {4, 0, 10}, 4.0, 0},
        {"lerp", {10, 20, 0.25}, 12.5, 0}, {"lerp", {10, 20, 2}, 30.0, 0},
        {"mean", {1, 2}, 1.5, 0}, {"mean", {}, 0.0, 0},
        {"median", {1, 3, 2, 4}, 3.0, 0}, {"median", {5}, 5.0, 0}, {"median", {}, 0.0, 0},
        {"median", {3, -1, 2}, 2.0, 0},
        // vectors and angles, in single precision
        {"point_distance", {0, 0, 3, 4}, 5.0, 0}, {"point_distance_3d", {1, 1, 1, 3, 4, 7}, 7.0, 0},
        {"point_direction", {0, 0, 1, 0}, -0.0, 0},  // -r for r = 0 {"point_direction", {0, 0, 0, 1}, 270.0, 0},
        {"point_direction", {0, 0, 0, -1}, 90.0, 0}, {"point_direction", {0, 0, -1, 0}, 180.0, 0},
        {"point_direction", {0, 0, 1, -1}, 45.0, 0}, {"point_direction", {0, 0, 1, 1}, 315.0, 0},
        {"point_direction", {2, 2, 2, 2}, 0.0, 0},
        {"lengthdir_x", {10, 90}, -0.0, 0}, {"lengthdir_y", {10, 90}, -10.0, 0},
        {"lengthdir_x", {10, 0}, 10.0, 0}, {"lengthdir_y", {10, 180}, 0.0, 0},
        {"lengthdir_x", {10, 180}, -10.0, 0},
        {"angle_difference", {350, 10}, -20.0, 0}, {"angle_difference", {10, 350}, 20.0, 0},
        {"angle_difference", {180, 0}, -180.0, 0}, {"angle_difference", {0, 720}, 0.0, 0},
        {"dot_product", {1, 2, 3, 4}, 11.0, 0}, {"dot_product_3d", {1, 2, 3, 4, 5, 6}, 32.0, 0},
        {"dot_product_normalised", {1, 0, 0, 1}, 0.0, 0}, {"dot_product_normalized", {2, 0, 5, 0}, 1.0, 0},
        {"dot_product_normalised", {0, 0, 1, 1}, kNaN, 0},
        {"dot_product_3d_normalised", {0, 3, 0, 0, -2, 0}, -1.0, 0},
        {"dot_product_3d_normalized", {0, 0, 0, 1, 1, 1}, kNaN, 0},
    };
    for (const NumberCase& c : cases) {
        std::vector<RValue> args;
        for (double a : c.args) args.push_back(Real(a));
        // Many rows share a function name, so the arguments go into the trace to show which row
        // failed.
        std::string trace = std::string(c.name) + "(";
        for (double a : c.args) trace += std::to_string(a) + " ";
        SCOPED_TRACE(trace + ")");
        ExpectNumber(Number(c.name, args), c);
    }
}

TEST_F(MathBuiltins, ErrorsAndArgumentReads) {
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"sqrt", {Real(-1)}, "Cannot apply sqrt to negative number."},
        {"sqrt", {Real(kNaN)}, "Cannot apply sqrt to NaN"},
        {"arccos", {Real(1.1)}, "Error in function arccos()."},
        {"darccos", {Real(-1.1)}, "Error in function arccos()."},
        {"arcsin", {Real(kNaN)}, "Error in function arcsin()."},
        {"darcsin", {Real(2)}, "Error in function arcsin()."},
        {"abs", {Undef()}, "abs argument 1 incorrect type (undefined) expecting a Number (QZGR)"},
        {"point_distance", {Real(0), Real(0), Undef(), Real(1)},
         "point_distance argument 3 incorrect type (undefined) expecting a Number (QZGF)"},
        // registered with one argument but reads two: the missing one reads as undefined
        {"angle_difference", {Real(10)},
         "angle_difference argument 2 incorrect type (undefined) expecting a Number (QZGF)"},
        {"clamp", {Real(1), Real(2)}, "clamp argument 3 incorrect type (undefined) expecting a Number (QZGR)"},
        {"max", {Real(1), Undef()}, "max argument 2 incorrect type (undefined) expecting a Number (QZGR)"},
        {"median", {Real(1), Real(2), Undef()}, "median argument 3 incorrect type (undefined) expecting a Number (QZGR)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Error(c.name, c.args), c.message);
    }
}

TEST_F(MathBuiltins, ErrorsLeaveZeroWhenSuppressed) {
    // While this object lives, a reported error does not leave the built-in as an exception, so
    // the result it leaves behind can be checked.
    ScriptErrorSuppressor suppress;
    for (const char* name : {"sqrt", "arcsin", "arccos", "darcsin", "darccos"}) {
        SCOPED_TRACE(name);
        // -5 is invalid for all five functions: it is negative for the root and far outside -1 to
        // 1 for the others.
        const RValue r = Call(name, {Real(-5)});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
        EXPECT_EQ(r.real, 0.0);
    }
}

TEST_F(MathBuiltins, MinAndMaxReturnTheChosenArgumentItself) {
    // Strings holding numbers take part by their numeric value, so "2" loses to 1.5 and "5" wins
    // against 7.
    const RValue s5 = Str("5");
    const RValue s2 = Str("2");
    RValue r = Call("min", {Real(3), s2, Real(1.5)});
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(r.real, 1.5);

    r = Call("min", {s5, Real(7)});  // the string itself, its kind kept
    ASSERT_EQ(r.Kind(), uint32_t(VALUE_STRING));
    // Comparing the pointers shows that the result shares the argument's string instead of holding
    // a new one made from the number.
    EXPECT_EQ(r.str, s5.str);

    // An int32 1 and a real 1.0 are equal, so the kind of the result tells which argument was
    // kept.
    r = Call("max", {I32(1), Real(1.0)});  // a tie keeps the earlier argument
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_INT32));

    // Every ordering comparison with NaN is false, so the result depends on its position: in first
    // place it stays, while later on it is passed over and 3 still replaces 1.
    r = Call("max", {Real(kNaN), Real(5)});  // a NaN is never replaced...
    EXPECT_TRUE(std::isnan(r.real));
    r = Call("max", {Real(1), Real(kNaN), Real(3)});  // ...and never replaces
    EXPECT_EQ(r.real, 3.0);

    for (const char* name : {"min", "max"}) {
        r = Call(name, {});
        EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
        EXPECT_EQ(r.real, 0.0);
    }
}

TEST_F(MathBuiltins, EpsilonIsSetReadAndUsedByComparisons) {
    // This expects the starting value, which holds only while every test that changes the epsilon
    // restores it.
    EXPECT_EQ(Number("math_get_epsilon", {}), 0.00001);
    EXPECT_NE(RValue_Compare(Real(1), Real(1.05), g_CompareEpsilon, false), 0);

    EXPECT_EQ(Call("math_set_epsilon", {Real(0.1)}).Kind(), uint32_t(VALUE_UNDEFINED));
    EXPECT_EQ(Number("math_get_epsilon", {}), 0.1);
    // The values differ by 0.05, which is more than 0.00001 but less than 0.1, so the same
    // comparison now reports them as equal.
    EXPECT_EQ(RValue_Compare(Real(1), Real(1.05), g_CompareEpsilon, false), 0);
    EXPECT_EQ(Number("arccos", {Real(1.05)}), 0.0);  // the tolerance widens with it

    // Negative values, NaN and values from 1 upwards are ignored without an error, and the earlier
    // setting stays.
    for (double ignored : {2.0, -1.0, 1.0, kNaN}) {
        Call("math_set_epsilon", {Real(ignored)});
        EXPECT_EQ(Number("math_get_epsilon", {}), 0.1) << ignored;
    }
    Call("math_set_epsilon", {Real(0)});
    // Zero is accepted but raised to 1e-11, so comparisons always keep a small tolerance.
    EXPECT_EQ(Number("math_get_epsilon", {}), 1e-11);
}

// Calls the C++ functions directly, without a lookup by name or the fixture's caller, so this test
// looks after its result values itself.
TEST_F(MathBuiltins, DirectEntries) {
    EXPECT_EQ(Math_Sign(kNaN), -1.0);
    EXPECT_EQ(Math_Clamp(5, 10, 0), 0.0);
    EXPECT_EQ(Math_DegToRad(180), kPi);
    // The result is a negative zero, which an equality check against 0 could not tell from a
    // positive one.
    EXPECT_TRUE(std::signbit(Math_LengthdirX(10, 90)));
    EXPECT_EQ(Math_LengthdirY(10, 90), -10.0f);

    RValue a = Real(4), b = Str("3"), c = Real(9);
    RValue* args[] = {&a, &b, &c};
    RValue r;
    r.InitUndefined();
    Math_Min(r, 3, args);
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_STRING));
    // The result may hold a reference to the string taken from b. It is released before r is
    // initialised again, because initialising only overwrites the value.
    r.Free();
    r.InitUndefined();
    Math_Max(r, 3, args);
    EXPECT_EQ(r.real, 9.0);

    RValue bad = Undef();
    // The bad value comes last, so the error proves that every argument is checked, and the
    // message must count it as argument 3.
    RValue* withBad[] = {&a, &c, &bad};
    try {
        Math_Max(r, 3, withBad);
        // Reached only if Math_Max returns normally; without it, a missing error would let the
        // test pass.
        ADD_FAILURE() << "no error";
    } catch (const QZZVSException& e) {
        // No built-in was called by name here, so the message has "Unknown Function" where the
        // function's name would otherwise be.
        EXPECT_EQ(std::string(e.Message()), "Unknown Function argument 3 incorrect type (undefined) expecting a Number (QZGR)");
    }
}

}  // namespace math_builtins_test
