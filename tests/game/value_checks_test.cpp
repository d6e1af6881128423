// The range and nothing tests and the easing steps, called as game code calls them.
#include <string>

#include "tests/game/test_world.h"

namespace game_test {
namespace value_checks_test {

using ValueChecks = TestWorld;

// Each row passes value, low and high in that order, and both bounds count as inside.
TEST_F(ValueChecks, InRangeIsInclusiveAndFalseForWhatCannotBeCompared) {
    struct Case {
        const char* name;
        Value value, low, high;
        bool in;
    };
    // Reversed bounds are not swapped: 7 is below a low of 10, so the answer is false. 10.000001
    // still counts as 10 through the comparison's tolerance, while 10.5 is well past it.
    const Case cases[] = {
        {"on the low bound", 5, 5, 10, true},
        {"on the high bound", 10, 5, 10, true},
        {"inside", 7.5, 5, 10, true},
        {"past the high bound", 10.5, 5, 10, false},
        {"below the low bound", 4.9, 5, 10, false},
        {"bounds reversed", 7, 10, 5, false},
        {"within the epsilon of a bound", 10.000001, 5, 10, true},
        {"a text against numbers", "seven", 5, 10, false},
        {"texts by their text", "b", "a", "c", true},
        {"undefined", Value(), 5, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value result = Call(script<"check_in_range">, c.value, c.low, c.high);
        // The kind is checked apart from the truth, so a script returning the number 1 instead of
        // a boolean fails here.
        EXPECT_EQ(result.Kind(), uint32_t(VALUE_BOOL));
        EXPECT_EQ(result.AsBool(), c.in);
    }
}

TEST_F(ValueChecks, NooneIsUndefinedMinusFourOrMinusOne) {
    Value item = New(script<"StructState">);
    struct Case {
        const char* name;
        Value value;
        bool nothing;
    };
    // The -2 and 0 rows keep the test from widening to every negative or every falsy number, and
    // the text "noone" must not match by its spelling.
    const Case cases[] = {
        {"noone", -4, true},       {"-1", -1, true},  {"undefined", Value(), true}, {"0", 0, false},
        {"-2", -2, false},         {"a struct", item, false},        {"a text", "noone", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Call(script<"check_noone">, c.value).AsBool(), c.nothing);
    }
    EXPECT_TRUE(Call(script<"check_noone">).AsBool()) << "a missing argument is undefined";
}

TEST_F(ValueChecks, ApproachStepsTowardsTheTargetWithoutPassingIt) {
    struct Case {
        double value, step, target, expected;
    };
    // The target alone sets the direction, so the step's sign is ignored: 10 by -3 to 0 gives 7. A
    // step that would pass the target is cut short: 9 + 3 = 12 becomes 10.
    const Case cases[] = {
        {0, 3, 10, 3},   {9, 3, 10, 10},  {10, -3, 0, 7}, {5, 3, 5, 5},
        {10, 3, 10, 10}, {-2, 5, -10, -7}, {-9, 5, -10, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " by " + std::to_string(c.step) + " to " + std::to_string(c.target));
        EXPECT_DOUBLE_EQ(Call(script<"approach">, c.value, c.step, c.target).AsReal(), c.expected);
    }
    // Frame after frame it lands on the target and stays there.
    Value shown = 0;
    // Each result feeds the next call: 4, 8, then 12 cut to 10, and two more frames at 10.
    for (int frame = 0; frame < 5; ++frame) shown = Call(script<"approach">, shown, 4, 10);
    EXPECT_EQ(shown.AsReal(), 10);
}

TEST_F(ValueChecks, ApproachSmoothCoversAShareOfTheDistanceAndNeverOvershoots) {
    struct Case {
        double value, target, divisor, expected;
    };
    // The move is the distance divided by the divisor: from 2.5 to 10 by 4 adds 7.5 / 4 = 1.875,
    // giving 4.375. A divisor below 1 would overshoot, as 10 / 0.5 = 20, so the result stops at
    // the target.
    const Case cases[] = {
        {0, 10, 4, 2.5}, {2.5, 10, 4, 4.375}, {10, 0, 2, 5}, {0, 10, 0.5, 10}, {10, 0, 0.25, 0},
        {0, 10, 1, 10},  {3, 3, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.target) + " by " + std::to_string(c.divisor));
        EXPECT_DOUBLE_EQ(Call(script<"approach_smooth">, c.value, c.target, c.divisor).AsReal(), c.expected);
    }
}

}  // namespace value_checks_test
}  // namespace game_test
