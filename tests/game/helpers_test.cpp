// The global helpers as cards and items call them: membership, appends, walks, array <-> runner
// list, random tests and picks, and the number formats of texts.
#include <string>
#include <vector>

#include "tests/game/test_world.h"

namespace game_test {
namespace helpers_test {

using namespace zvs;

// The function-local static is the channel between the visitor script and the tests: the script
// appends to it and the test reads it. It outlives each walk, so a test has to clear it before the
// next one.
std::vector<std::string>& Visited() {
    static std::vector<std::string> visited;
    return visited;
}

// Records the element; a List in global HelpersGrow gets one more element while it has < 4.
ZVS_SCRIPT(HelpersTest_Visit) {
    const Value element = Arg(0);
    const Value shown = element.String();
    // Chars() can be null, and building a std::string from a null pointer is undefined, so null is
    // recorded as an empty string.
    Visited().push_back(shown.Chars() ? shown.Chars() : "");
    const Value grow = Global()[v<"HelpersGrow">];
    // The struct check comes first because the global may also hold an array, a number or
    // undefined. Growth stops at four, or a live walk would never end.
    if (grow.IsStruct() && grow.Call(v<"Length">) < 4) grow.Call(v<"Add">, text<"more">);
}
// Setting the global for each case also replaces the list left by the case before.
ZVS_SCRIPT(HelpersTest_Grow) { Global()[v<"HelpersGrow">] = Arg(0); }

class Helpers : public TestWorld {
protected:
    Value Array(std::initializer_list<Value> items) {
        Value array = top->Call(fn<"array_create">, 0);
        for (const Value& item : items) array.Push(item);
        return array;
    }
    // Joins the elements with commas and no trailing one, so a single string comparison checks
    // length, order and content; an empty array gives "".
    static std::string Items(const Value& array) {
        std::string out;
        for (int32_t i = 0; i < array.Length(); ++i) out += (i ? "," : "") + Text(array[i]);
        return out;
    }
};

TEST_F(Helpers, CheckValAndCheckArrayTestMembershipWithTheEpsilon) {
    // In double arithmetic 0.1 + 0.2 gives 0.30000000000000004, so an exact comparison with 0.3
    // would be false.
    const Value sum = Value(0.1) + Value(0.2);
    struct Case {
        const char* name;
        const ScriptName& function;
        Value x, target;
        bool expected;
    };
    const Case cases[] = {
        {"equal numbers", script<"check_val">, 5, 5, true},
        {"in an array", script<"check_val">, Array({1, 2, 3}), 2, true},
        {"not in an array", script<"check_val">, Array({1, 2, 3}), 4, false},
        {"an empty array", script<"check_val">, Array({}), 1, false},
        {"within the epsilon", script<"check_val">, sum, 0.3, true},
        {"any candidate in both", script<"check_array">, Array({1, 2}), Array({5, 2}), true},
        {"no candidates", script<"check_array">, 1, Array({}), false},
        {"candidates undefined", script<"check_array">, 1, Value(), false},
        {"a plain first argument", script<"check_array">, 3, Array({1, 3}), true},
        {"none shared", script<"check_array">, Array({1, 2}), Array({7}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value result = Call(c.function, c.x, c.target);
        // The kind is checked apart from the truth value, so a result of another kind that merely
        // converts to the right bool fails.
        EXPECT_EQ(result.Kind(), uint32_t(VALUE_BOOL));
        EXPECT_EQ(result.AsBool(), c.expected);
    }
}

TEST_F(Helpers, ArrayAddAppendsToTheCallersArray) {
    Value target = Array({1});
    // A second reference to the same array: had array_add worked on a copy, the global would still
    // read "1" after the call.
    top->Global()[v<"HelpersTarget">] = target;
    const Value result = Call(script<"array_add">, target, Array({2, 3}));
    EXPECT_EQ(Items(result), "1,2,3");
    EXPECT_EQ(Items(Value(top->Global()[v<"HelpersTarget">])), "1,2,3") << "the same array, changed in place";
    // The target already holds 1,2,3 from the first call, so an empty or undefined source must
    // leave exactly that.
    EXPECT_EQ(Items(Call(script<"array_add">, target, Array({}))), "1,2,3");
    EXPECT_EQ(Items(Call(script<"array_add">, target, Value())), "1,2,3");
}

TEST_F(Helpers, ForeachWalksListsLiveAndArraysAndIgnoresTheRest) {
    const Value visit = top->Method(s::HelpersTest_Visit);
    struct Case {
        const char* name;
        Value collection;
        std::vector<std::string> visited;
    };
    Value list = New(script<"List">);
    list.Call(v<"Add">, "a", "b");
    // In the List case, visiting "a" grows the list from two to three and visiting "b" from three
    // to four. Both added items are then visited without further growth, which gives a, b, more,
    // more.
    const Case cases[] = {
        {"an array", Array({"x", "y"}), {"x", "y"}},
        {"a List, grown by the callback: the new items are visited", list, {"a", "b", "more", "more"}},
        {"an empty List", New(script<"List">), {}},
        {"an empty array", Array({}), {}},
        {"undefined", Value(), {}},
        {"a number", 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The collection must be in the global before the walk starts, since the visitor looks
        // there for the list to grow.
        Call(s::HelpersTest_Grow, c.collection);
        Visited().clear();
        EXPECT_TRUE(Call(script<"foreach">, c.collection, visit).IsUndefined());
        EXPECT_EQ(Visited(), c.visited);
    }
}

TEST_F(Helpers, ArraysAndRunnerListsConvertBothWays) {
    const Value list = Call(script<"array_to_list">, Array({"a", 2, "c"}));
    EXPECT_EQ(top->Call(fn<"ds_list_size">, list).AsReal(), 3);
    EXPECT_EQ(Items(Call(script<"list_to_array">, list)), "a,2,c");
    const Value empty = Call(script<"array_to_list">, Array({}));
    EXPECT_TRUE(top->Call(fn<"ds_exists">, empty, 2).AsBool());
    // The empty array must get a list of its own, not the one made above.
    EXPECT_NE(empty, list);
    EXPECT_EQ(Call(script<"list_to_array">, empty).Length(), 0);
}

TEST_F(Helpers, ChanceAndPicks) {
    // The picks are random, so the certain outcomes are repeated: a chance of 0 or 0.00002 must
    // fail each time, and one above 1 must succeed.
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(Call(script<"check_chance">, 0).AsBool());
        EXPECT_FALSE(Call(script<"check_chance">, 0.00002).AsBool());
        EXPECT_TRUE(Call(script<"check_chance">, 2).AsBool());
        EXPECT_EQ(Call(script<"choose_in_array">, Array({7})).AsReal(), 7);
    }
    int hits = 0;
    for (int i = 0; i < 1000; ++i) hits += Call(script<"check_chance">, 0.5).AsBool();
    // For a fair 0.5 the mean is 500 and the standard deviation about 16, so these bounds lie some
    // six deviations out.
    EXPECT_GT(hits, 400);
    EXPECT_LT(hits, 600);
    std::string picked;
    // With even picks, the odds that 60 draws miss one of the three letters are below one in ten
    // billion.
    for (int i = 0; i < 60; ++i) picked += Text(Call(script<"choose_in_array">, Array({"a", "b", "c"})));
    for (const char* letter : {"a", "b", "c"}) EXPECT_NE(picked.find(letter), std::string::npos) << letter;
    // ErrorOf returns an empty text when nothing is raised, so this requires picking from an empty
    // array to raise an error.
    EXPECT_NE(ErrorOf([&] { Call(script<"choose_in_array">, Array({})); }), "");
}

TEST_F(Helpers, NumberFormatsOfTexts) {
    struct Case {
        const ScriptName& function;
        Value a, b;
        const char* expected;
    };
    // Halves go to the even neighbour: 0.125 is 12.5 percent and gives "12", 0.135 is 13.5 and
    // gives "14". Times keep one decimal even when whole, while a goal shows two decimals only for
    // a fraction, as in "2.50/5".
    const Case cases[] = {
        {script<"get_percent">, 0.25, Value(), "25"},
        {script<"get_percent">, 0.125, Value(), "12"},
        {script<"get_percent">, 0.135, Value(), "14"},
        {script<"get_percent">, -0.5, Value(), "-50"},
        {script<"get_percent">, 0, Value(), "0"},
        {script<"get_percent_spd">, 0.25, Value(), "25"},
        {script<"get_percent_string">, 1, Value(), "100%"},
        {script<"get_percent_spd_string">, 0.25, Value(), "25%"},
        {script<"get_time">, 2.5, Value(), "2.5"},
        {script<"get_time">, 10, Value(), "10.0"},
        {script<"get_time">, 0, Value(), "0.0"},
        {script<"get_time_string">, 3, Value(), "3.0s"},
        {script<"get_time_string">, 1.5, Value(), "1.5s"},
        {script<"get_attack_goal">, 2, 5, "2/5"},
        {script<"get_attack_goal">, 0, 3, "0/3"},
        {script<"get_attack_goal">, 2.5, 5, "2.50/5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function.ShortName()) + " " + Text(c.a));
        // Both values are passed to each function; where only one matters, the second is
        // undefined.
        const Value result = Call(c.function, c.a, c.b);
        // Text also renders numbers, so without this check a numeric 25 would pass for "25".
        EXPECT_TRUE(result.IsString());
        EXPECT_EQ(Text(result), c.expected);
    }
}

}  // namespace helpers_test
}  // namespace game_test
