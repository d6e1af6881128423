// The random built-ins, called through the registered general family. Expected draws come from
// the independent reference in tests/data/well512a_vectors.py.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "tests/builtin/general_fixture.h"
#include "runner/builtin/random_builtins.h"
#include "runner/platform/random.h"
#include "runner/platform/timing.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/value/gc.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace random_builtins_test {

RValue Real(double d) { RValue v; v.InitReal(d); return v; }
RValue I64(int64_t i) { RValue v; v.InitInt64(i); return v; }
RValue Undef() { RValue v; v.InitUndefined(); return v; }

// The draws after random_set_seed(0).
const uint32_t kSeed0[] = {0xCF0C5FECu, 0xE6E40FCEu, 0x4D8D590Eu, 0xEE447205u};

class RandomBuiltins : public GeneralBuiltinsTest {
protected:
    void SetUp() override {
        Random_GetState(&savedState_);
        GeneralBuiltinsTest::SetUp();
    }
    void TearDown() override {
        g_Rollback_SeedReadOnly = false;
        Timing_SetClock(nullptr);
        Random_SetState(savedState_);
        GeneralBuiltinsTest::TearDown();
    }

    RandomState savedState_{};
};

TEST_F(RandomBuiltins, SeededSequenceMatchesTheReference) {
    const RValue a = Str("a"), b = Str("b"), c = Str("c");
    for (int pass = 0; pass < 2; ++pass) {  // the same seed gives the same results again
        EXPECT_EQ(Number("random_set_seed", {Real(42)}), 0.0);
        EXPECT_EQ(Number("random_get_seed", {}), 42.0);
        EXPECT_DOUBLE_EQ(Number("random", {Real(100)}), 11.948629561811686);
        EXPECT_EQ(Number("irandom", {Real(10)}), 1.0);
        EXPECT_EQ(Number("irandom_range", {Real(-5), Real(5)}), -2.0);
        EXPECT_DOUBLE_EQ(Number("random_range", {Real(2), Real(4)}), 3.560392666608095);
        const RValue chosen = Call("choose", {a, b, c});
        ASSERT_EQ(chosen.Kind(), uint32_t(VALUE_STRING));
        EXPECT_EQ(chosen.str, b.str);
        EXPECT_EQ(Number("irandom", {I64(-1000000007)}), -941564068.0);
    }
}

TEST_F(RandomBuiltins, DrawsConsumedPerCall) {
    const struct {
        const char* name;
        std::vector<RValue> args;
        int draws;
    } cases[] = {
        {"random", {Real(1)}, 1},
        {"random_range", {Real(0), Real(1)}, 1},
        {"choose", {Real(1), Real(2)}, 1},
        {"choose", {}, 0},
        {"irandom", {Real(5)}, 2},
        {"irandom", {Real(0)}, 2},
        {"irandom_range", {Real(1), Real(2)}, 2},
        {"random_get_seed", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Random_SetSeed(0);
        Call(c.name, c.args);
        EXPECT_EQ(Random_Next(), kSeed0[c.draws]);
    }
}

TEST_F(RandomBuiltins, ResultsStayInTheirRanges) {
    Random_SetSeed(7);
    const struct {
        const char* name;
        std::vector<RValue> args;
        double lo, hi;
        bool integer;
        int distinct;  // values every one of which should turn up in 400 calls; 0: not counted
    } cases[] = {
        {"irandom", {Real(0)}, 0, 0, true, 1},
        {"irandom", {Real(-3)}, -3, 0, true, 4},
        {"irandom", {Real(3.9)}, 0, 3, true, 4},
        {"irandom_range", {Real(5), Real(2)}, 2, 5, true, 4},
        {"irandom_range", {Real(7), Real(7)}, 7, 7, true, 1},
        {"irandom_range", {I64(INT64_MIN), I64(INT64_MAX)}, double(INT64_MIN), double(INT64_MAX), true, 0},
        {"irandom", {I64(INT64_MIN)}, double(INT64_MIN), 0, true, 0},
        {"irandom", {I64(INT64_MAX)}, 0, double(INT64_MAX), true, 0},
        {"random", {Real(0)}, 0, 0, false, 0},
        {"random", {Real(-10)}, -10, 0, false, 0},
        {"random_range", {Real(3), Real(3)}, 3, 3, false, 0},
        {"random_range", {Real(5), Real(-5)}, -5, 5, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<double> seen;
        for (int k = 0; k < 400; ++k) {
            const double v = Number(c.name, c.args);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            if (c.integer) {
                ASSERT_EQ(v, std::floor(v));
            }
            seen.insert(v);
        }
        if (c.distinct) {
            EXPECT_EQ(int(seen.size()), c.distinct);
        }
    }
    // random(-10) never reaches -10: the draw is below 1.
    EXPECT_GT(Number("random", {Real(-10)}), -10.0);
}

TEST_F(RandomBuiltins, ChooseCopiesOneArgument) {
    RValue r = Call("choose", {});
    EXPECT_EQ(r.Kind(), uint32_t(VALUE_REAL));
    EXPECT_EQ(r.real, 0.0);

    const RValue only = Str("only");
    const int32_t before = only.str->count.load();
    r = Call("choose", {only});
    ASSERT_EQ(r.Kind(), uint32_t(VALUE_STRING));
    EXPECT_EQ(r.str, only.str);
    EXPECT_EQ(only.str->count.load(), before + 1);  // a copy that holds its own reference
}

TEST_F(RandomBuiltins, RandomizeSeedsFromTheClock) {
    // v = running time + start value; the expected seeds come from the reference script's formula.
    const struct {
        int64_t now, start;
        uint32_t seed;
    } cases[] = {
        {0x56789ABC, 0x123400000000, 0xCCC4FA88u},
        {1000000, 5000000000000, 0xB508B184u},
    };
    const int64_t savedStart = g_Timing_StartValue;
    for (const auto& c : cases) {
        for (const char* name : {"randomize", "randomise"}) {
            SCOPED_TRACE(name);
            FakeClock clock(c.now);
            Timing_SetClock(&clock);
            g_Timing_StartValue = c.start;
            EXPECT_EQ(Number(name, {}), double(c.seed));
            EXPECT_EQ(Number("random_get_seed", {}), double(c.seed));
            Timing_SetClock(nullptr);
        }
    }
    g_Timing_StartValue = savedStart;
}

TEST_F(RandomBuiltins, ReadOnlySeedRefusesReseeding) {
    Call("random_set_seed", {Real(5)});
    g_Rollback_SeedReadOnly = true;
    for (const char* name : {"random_set_seed", "randomize", "randomise"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Error(name, {Real(9)}), "The random number seed is set to be read-only");
        EXPECT_EQ(Number("random_get_seed", {}), 5.0);
    }
    EXPECT_EQ(Number("random_get_seed", {}), 5.0);
}

TEST_F(RandomBuiltins, ArgumentErrors) {
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* message;
    } cases[] = {
        {"random", {Undef()}, "random argument 1 incorrect type (undefined) expecting a Number (QZGR)"},
        {"random_range", {Real(1)}, "random_range argument 2 incorrect type (undefined) expecting a Number (QZGR)"},
        {"irandom", {Undef()}, "irandom argument 1 incorrect type (undefined) expecting a Number"},
        {"irandom_range", {Real(1)}, "irandom_range argument 2 incorrect type (undefined) expecting a Number"},
        {"random_set_seed", {Undef()}, "random_set_seed argument 1 incorrect type (undefined) expecting a Number (QZGU32)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Error(c.name, c.args), c.message);
    }
}

TEST_F(RandomBuiltins, DirectEntriesShareTheSequence) {
    Random_SetSeed(42);
    EXPECT_DOUBLE_EQ(Math_Random(100), 11.948629561811686);
    EXPECT_EQ(Math_IRandom(10), 1);
    EXPECT_EQ(Math_IRandomRange(5, -5), -2);
    EXPECT_DOUBLE_EQ(Math_RandomRange(4, 2), 3.560392666608095);
    RValue a = Real(10), b = Real(20), c = Real(30);
    RValue* args[] = {&a, &b, &c};
    RValue r;
    r.InitUndefined();
    Math_Choose(r, 3, args);
    EXPECT_EQ(r.real, 20.0);
    Math_Choose(r, 0, args);
    EXPECT_EQ(r.real, 0.0);
    EXPECT_EQ(Random_Int64(0), 0);
}

}  // namespace random_builtins_test
