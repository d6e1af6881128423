// Range walks, callbacks, searches, reordering, sorting and set operations of arrays, through
// the registered built-ins.
#include "runner/platform/random.h"
#include "tests/builtin/array_test_support.h"

namespace array_test {
namespace {

// What the callbacks saw, as "element@index" items.
std::string g_Log;

void LogCall(const RValue& element, const RValue& index) {
    // The separator goes in front of each entry but the first, so a walk over indices 0 and 1 of
    // [10, 20] logs "10@0,20@1". An empty log means the callback was not called.
    if (!g_Log.empty()) g_Log += ",";
    g_Log += Text(element) + "@" + Text(index);
}

RValue& Record(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // The result is left as the caller prepared it, so the text a test reads afterwards comes from
    // the built-in and not from here.
    LogCall(Arg(argc, args, 0), Arg(argc, args, 1));
    return result;
}

RValue& IsEven(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    LogCall(Arg(argc, args, 0), Arg(argc, args, 1));
    // The cast drops a fraction before the remainder is taken. A negative odd number gives -1
    // rather than 1, which is why the test is against 0: -3 % 2 is -1 and still counts as odd.
    result.SetBool(int64_t(Arg(argc, args, 0).AsReal()) % 2 == 0);
    return result;
}

RValue& Double(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // Argument 0 is the element in the mapping built-ins but the index in array_create_ext, so a
    // size of 3 gives 0, 2, 4 there.
    result.SetReal(2 * Arg(argc, args, 0).AsReal());
    return result;
}

// reduce: accumulator + element, logging "accumulator+element@index".
RValue& Add(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // Logged before the sum is formed, so the accumulator shown is the one handed in: reducing [1,
    // 2, 3] logs 1+2@1 and then 3+3@2.
    if (!g_Log.empty()) g_Log += ",";
    g_Log += Text(Arg(argc, args, 0)) + "+" + Text(Arg(argc, args, 1)) + "@" +
             Text(Arg(argc, args, 2));
    result.SetReal(Arg(argc, args, 0).AsReal() + Arg(argc, args, 1).AsReal());
    return result;
}

RValue& Fail(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    // Leaves as a QZZVSException, which the tests read back through Raised as the text "callback
    // failed".
    Script_RuntimeError("callback failed");
    return result;
}

// A comparator answering a fixed number.
double g_Answer = 0;
// Ignores the elements compared. A test has to set g_Answer before it starts the sort.
RValue& Fixed(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    result.SetReal(g_Answer);
    return result;
}

RValue& Difference(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // Positive when the first argument belongs after the second: 5 against -1 gives 6, so -1 comes
    // first and the order is ascending.
    result.SetReal(Arg(argc, args, 0).AsReal() - Arg(argc, args, 1).AsReal());
    return result;
}

// Sorts the inner arrays it is given (descending, by a nested comparator) before comparing
// their first elements: the sort context of the outer sort must survive the inner one.
RValue* g_NestedComparator = nullptr;
// Needs g_NestedComparator set before the outer sort starts. The inner arrays are sorted in place,
// so their new order also shows in the outer array once it is done.
RValue& SortThenCompareFirst(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    for (int32_t i = 0; i < 2; ++i) {
        // Arg hands out a const reference while the call takes plain pointers. The cast passes the
        // very array being compared, not a copy, so the inner sort acts on it.
        RValue* pair[] = {const_cast<RValue*>(&Arg(argc, args, i)), g_NestedComparator};
        int32_t index = -1;
        Function_Find("array_sort", &index);
        RValue ignored;
        ignored.InitUndefined();
        Function_CallBuiltin(nullptr, nullptr, ignored, 2, index, pair);
    }
    // Reads the number field directly, so each inner array must be non-empty and hold a real
    // number first after its own sort.
    result.SetReal(Arg(argc, args, 0).arr->elements[0].real - Arg(argc, args, 1).arr->elements[0].real);
    return result;
}
RValue& Descending(QZObjectBase*, QZObjectBase*, RValue& result, int32_t argc, RValue** args) {
    // The arguments are swapped against Difference: 1 against 9 gives 8, which puts 1 after 9.
    result.SetReal(Arg(argc, args, 1).AsReal() - Arg(argc, args, 0).AsReal());
    return result;
}

// Answers pseudo-randomly: an inconsistent order.
uint32_t g_Noise = 1;
RValue& Noise(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on each platform. From
    // the starting value 1 the state becomes 1103527590.
    g_Noise = g_Noise * 1103515245u + 12345u;
    // After the shift at most 16 bits are left, so the cast cannot turn negative and the remainder
    // is 0, 1 or 2, giving -1, 0 or 1. For 1103527590 the shift gives 16838, the remainder is 2
    // and the answer 1.
    result.SetReal(double(int32_t(g_Noise >> 16) % 3 - 1));
    return result;
}

// Shrinks the array being sorted.
RValue* g_Shrunk = nullptr;
RValue& Shrink(QZObjectBase*, QZObjectBase*, RValue& result, int32_t, RValue**) {
    // Runs on each comparison, but only the first one changes anything, as the length is 1 from
    // then on. g_Shrunk must point at the array before the sort starts.
    Array_SetLength(g_Shrunk->arr, 1);
    result.SetReal(-1);
    return result;
}

// Adds argument building to the base fixture. Literals are parsed into kept values, passed by
// address to the built-in, and the first of them stays reachable through last, so a test can check
// what an in-place built-in left in it.
class ArrayRangesTest : public ArrayBuiltinsTest {
protected:
    void SetUp() override {
        ArrayBuiltinsTest::SetUp();
        // The log is a global shared by all the callbacks, so without this a test would start with
        // the visits of the one before it. A test making several logged walks has to clear it in
        // between as well.
        g_Log.clear();
        Random_GetState(&savedRandom);
    }
    void TearDown() override {
        // Some tests seed the generator. Putting the saved state back keeps their seeds from
        // reaching later tests.
        Random_SetState(savedRandom);
        ArrayBuiltinsTest::TearDown();
    }

    // Calls name(array, function, extra...) with literal arguments.
    RValue& CallWith(const char* name, const char* array, ScriptFunction function,
                     std::vector<const char*> extra = {}) {
        // A braced list is evaluated left to right, and both values live in a deque, so the
        // address taken first stays good while later values are added.
        std::vector<RValue*> pointers = {&V(array), &Fn(function)};
        for (const char* e : extra) pointers.push_back(&V(e));
        // Set before the call, so the array can still be examined when the built-in raises an
        // error.
        last = pointers[0];
        return CallList(name, pointers);
    }
    RValue& CallLiterals(const char* name, std::vector<const char*> literals) {
        std::vector<RValue*> pointers;
        for (const char* e : literals) pointers.push_back(&V(e));
        // An empty list is allowed and calls the built-in with no arguments. There is then no
        // first argument, and last must not be read.
        last = pointers.empty() ? nullptr : pointers[0];
        return CallList(name, pointers);
    }
    RValue& CallList(const char* name, std::vector<RValue*>& pointers) {
        // The result slot belongs to the fixture before the call is made, so whatever the built-in
        // stored there is released at TearDown even when the call throws.
        RValue& result = Keep(RValue{});
        Builtin_CallByName(name, result, int32_t(pointers.size()), pointers.data());
        return result;
    }
    template <class F>
    static std::string Raised(F f) {
        try {
            f();
        } catch (const QZZVSException& e) {
            // Only script errors are turned into text. An exception of another type passes through
            // and fails the test.
            return e.Message();
        }
        return "";
    }

    RValue* last = nullptr;  // the first argument of the last call
    RandomState savedRandom{};
};

// The range is an offset and a length. A negative offset counts from the end (-1 is index 3 of 4)
// and is held at 0 when it reaches too far back; a negative length walks down. So {"1", "-5"}
// starts at index 1 and stops after index 0, and {"1.7", "1.9"} truncates to offset 1, length 1.
TEST_F(ArrayRangesTest, RangeRuleSelectsTheWalk) {
    const struct {
        std::vector<const char*> range;
        const char* visits;
    } cases[] = {
        {{}, "10@0,20@1,30@2,40@3"},
        {{"1", "2"}, "20@1,30@2"},
        {{"-1", "-2"}, "40@3,30@2"},
        {{"1", "-5"}, "20@1,10@0"},
        {{"10"}, ""},
        {{"-10", "2"}, "10@0,20@1"},
        {{"2"}, "30@2,40@3"},
        {{"1.7", "1.9"}, "20@1"},
        {{"0", "0"}, ""},
        // From one past the end walking down, the missing element is skipped.
        {{"10", "-2"}, "40@3"},
        {{"4", "-1"}, ""},
    };
    for (const auto& c : cases) {
        g_Log.clear();
        EXPECT_EQ(Text(CallWith("array_foreach", "[10, 20, 30, 40]", Record, c.range)), "undefined");
        // Only the offset goes into the failure text, and an omitted range shows as empty.
        std::string range = c.range.empty() ? "" : c.range[0];
        EXPECT_EQ(g_Log, c.visits) << "offset " << range;
    }
}

// The visits matter as much as the result, since they show where a walk stops. array_all ends at
// the first false answer: in [2, 4, 5, 6] it stops at 5 and 6 is not visited. On an empty array
// array_all is true and array_any false. array_find_index answers the index in the array, not the
// number of steps, so a walk down from the end that matches at once gives 3.
TEST_F(ArrayRangesTest, TruthWalks) {
    const struct {
        const char* name;
        const char* array;
        std::vector<const char*> range;
        const char* result;
        const char* visits;
    } cases[] = {
        {"array_all", "[]", {}, "1", ""},
        {"array_all", "[2, 4, 5, 6]", {}, "0", "2@0,4@1,5@2"},
        {"array_all", "[2, 4, 5, 6]", {"0", "2"}, "1", "2@0,4@1"},
        {"array_any", "[]", {}, "0", ""},
        {"array_any", "[1, 3, 4, 6]", {}, "1", "1@0,3@1,4@2"},
        {"array_any", "[1, 3]", {}, "0", "1@0,3@1"},
        {"array_find_index", "[1, 3, 4, 6]", {}, "2", "1@0,3@1,4@2"},
        {"array_find_index", "[1, 3, 4, 6]", {"-1", "-4"}, "3", "6@3"},
        {"array_find_index", "[1, 3]", {}, "-1", "1@0,3@1"},
        {"array_filter", "[1, 2, 3, 4]", {}, "[ 2,4 ]", "1@0,2@1,3@2,4@3"},
        {"array_filter", "[1, 2, 3, 4]", {"-1", "-4"}, "[ 4,2 ]", "4@3,3@2,2@1,1@0"},
        {"array_filter", "[1, 3]", {}, "[  ]", "1@0,3@1"},
        {"array_copy_while", "[2, 4, 5, 6]", {}, "[ 2,4 ]", "2@0,4@1,5@2"},
        {"array_copy_while", "[2, 4, 5, 6]", {"3", "-4"}, "[ 6 ]", "6@3,5@2"},
    };
    for (const auto& c : cases) {
        g_Log.clear();
        EXPECT_EQ(Text(CallWith(c.name, c.array, IsEven, c.range)), c.result) << c.name << " " << c.array;
        EXPECT_EQ(g_Log, c.visits) << c.name << " " << c.array;
    }
}

TEST_F(ArrayRangesTest, InPlaceCallbackWalks) {
    // The kept elements are packed from the start of the range and the count is returned, while
    // the length stays. 2 and 4 land on indices 0 and 1, and the old 3 and 4 remain behind them.
    EXPECT_EQ(Text(CallWith("array_filter_ext", "[1, 2, 3, 4]", IsEven)), "2");
    EXPECT_EQ(Text(*last), "[ 2,4,3,4 ]");
    // Walking down, packing begins at the far end: 4 goes to index 3 and 2 to index 2, which
    // leaves [1, 2, 2, 4].
    EXPECT_EQ(Text(CallWith("array_filter_ext", "[1, 2, 3, 4]", IsEven, {"-1", "-4"})), "2");
    EXPECT_EQ(Text(*last), "[ 1,2,2,4 ]");
    EXPECT_EQ(Text(CallWith("array_map_ext", "[1, 2, 3]", Double)), "3");
    EXPECT_EQ(Text(*last), "[ 2,4,6 ]");
    // The length of 5 is cut to the two elements left from index 1, and that is the count
    // returned.
    EXPECT_EQ(Text(CallWith("array_map_ext", "[1, 2, 3]", Double, {"1", "5"})), "2");
    EXPECT_EQ(Text(*last), "[ 1,4,6 ]");
    // The new array follows the order of the walk: index 2 gives 6 first, then index 1 gives 4.
    // The source stays as it was.
    EXPECT_EQ(Text(CallWith("array_map", "[1, 2, 3]", Double, {"2", "-2"})), "[ 6,4 ]");
    EXPECT_EQ(Text(*last), "[ 1,2,3 ]");
    EXPECT_EQ(Text(CallWith("array_map", "[]", Double)), "[  ]");
}

TEST_F(ArrayRangesTest, Reduce) {
    // Without an initial value the first element becomes the accumulator and the walk starts at
    // index 1, so three elements mean two callbacks.
    EXPECT_EQ(Text(CallWith("array_reduce", "[1, 2, 3]", Add)), "6");
    EXPECT_EQ(g_Log, "1+2@1,3+3@2");
    g_Log.clear();
    // The initial value comes before the offset and length. From 10, index 2 adds 3 to make 13,
    // and index 1 adds 2 to make 15.
    EXPECT_EQ(Text(CallWith("array_reduce", "[1, 2, 3]", Add, {"10", "-1", "-2"})), "15");
    EXPECT_EQ(g_Log, "10+3@2,13+2@1");
    EXPECT_EQ(Text(CallWith("array_reduce", "[]", Add, {"5"})), "5");
    // A lone element is the result itself; its text comes back rather than a sum from the
    // callback.
    EXPECT_EQ(Text(CallWith("array_reduce", "[\"a\"]", Add)), "a");
    EXPECT_EQ(Raised([&] { CallWith("array_reduce", "[]", Add); }),
              "array_reduce :: called with both empty array and no initial value");
    // The empty array error depends on the array, not on the range: an offset past the end of a
    // non-empty array raises nothing.
    EXPECT_EQ(Raised([&] { CallWith("array_reduce", "[1]", Add, {"undefined", "5"}); }), "");
}

TEST_F(ArrayRangesTest, CreateExt) {
    RValue& three = V("3");
    RValue& zero = V("0");
    RValue& f = Fn(Double);
    EXPECT_EQ(Text(Call("array_create_ext", {&three, &f})), "[ 0,2,4 ]");
    EXPECT_EQ(Text(Call("array_create_ext", {&zero, &f})), "[  ]");
    RValue& text = V("\"f\"");
    RValue& never = V("\"x\"");
    // The function is checked before the size.
    EXPECT_EQ(ErrorOf("array_create_ext", {&never, &text}),
              "array_create_ext :: argument 1 is neither a method or a function");
}

// Numbers match within a tolerance: 2.000001 is found as 2, 2.001 is not. Nested arrays match by
// identity, so an equal but separate [1] is not found. The third argument of array_contains_ext
// asks for all the values instead of one of them; two hits of 1 do not make up for a missing 2,
// and an empty list of values is contained either way.
TEST_F(ArrayRangesTest, Searches) {
    const struct {
        const char* name;
        std::vector<const char*> args;
        const char* result;
    } cases[] = {
        {"array_get_index", {"[1, 2, 1]", "1"}, "0"},
        {"array_get_index", {"[1, 2, 1]", "1", "1"}, "2"},
        {"array_get_index", {"[1, 2, 1]", "1", "-1", "-3"}, "2"},
        {"array_get_index", {"[1, 2, 1]", "3"}, "-1"},
        {"array_get_index", {"[\"a\", \"b\"]", "\"b\""}, "1"},
        {"array_contains", {"[1, 2]", "2.000001"}, "1"},
        {"array_contains", {"[1, 2]", "2.001"}, "0"},
        {"array_contains", {"[1, 2]", "1", "1"}, "0"},
        {"array_contains", {"[undefined]", "undefined"}, "1"},
        {"array_contains", {"[[1]]", "[1]"}, "0"},
        {"array_contains_ext", {"[1, 1]", "[1, 2]", "true"}, "0"},
        {"array_contains_ext", {"[1, 1, 2]", "[1, 2]", "true"}, "1"},
        {"array_contains_ext", {"[5]", "[]", "true"}, "1"},
        {"array_contains_ext", {"[5]", "[]"}, "1"},
        {"array_contains_ext", {"[1, 1]", "[3, 1]"}, "1"},
        {"array_contains_ext", {"[1, 2]", "[3, 4]"}, "0"},
        {"array_contains_ext", {"[]", "[1]"}, "0"},
        {"array_contains_ext", {"[1, 2, 3]", "[1, 3]", "true", "1"}, "0"},
        {"array_contains_ext", {"[1, 2, 3]", "[2, 3]", "true", "1"}, "1"},
    };
    // The label reads the first two arguments, so each case above needs at least two.
    for (const auto& c : cases) EXPECT_EQ(Text(CallLiterals(c.name, c.args)), c.result) << c.name << " " << c.args[0] << " " << c.args[1];
}

TEST_F(ArrayRangesTest, Reversing) {
    EXPECT_EQ(Text(CallLiterals("array_reverse", {"[1, 2, 3]"})), "[ 3,2,1 ]");
    // The range is taken in walk order and then reversed: down from the end gives 3, 2, which
    // comes back as [2, 3].
    EXPECT_EQ(Text(CallLiterals("array_reverse", {"[1, 2, 3]", "-1", "-2"})), "[ 2,3 ]");
    EXPECT_EQ(Text(CallLiterals("array_reverse", {"[]"})), "[  ]");
    EXPECT_EQ(Text(CallLiterals("array_reverse_ext", {"[1, 2, 3, 4]", "1", "2"})), "2");
    EXPECT_EQ(Text(*last), "[ 1,3,2,4 ]");
    // The same elements are touched whichever way the range runs. Indices 2, 1 and 0 are reversed
    // among themselves, 4 stays, and the count is 3.
    EXPECT_EQ(Text(CallLiterals("array_reverse_ext", {"[1, 2, 3, 4]", "2", "-3"})), "3");
    EXPECT_EQ(Text(*last), "[ 3,2,1,4 ]");
    EXPECT_EQ(Text(CallLiterals("array_reverse_ext", {"[1, 2, 3, 4, 5]"})), "5");
    EXPECT_EQ(Text(*last), "[ 5,4,3,2,1 ]");
}

TEST_F(ArrayRangesTest, SeededShuffles) {
    // Expected orders from tests/data/array_shuffle_reference.py.
    Random_SetSeed(42);
    // The exact order depends on how many numbers the shuffle draws and in which sequence, so a
    // change to either fails here even if the result is still a fair permutation.
    EXPECT_EQ(Text(CallLiterals("array_shuffle", {"[1, 2, 3, 4, 5, 6, 7, 8]"})), "[ 8,7,3,2,4,5,1,6 ]");
    EXPECT_EQ(Text(*last), "[ 1,2,3,4,5,6,7,8 ]");
    Random_SetSeed(7);
    EXPECT_EQ(Text(CallLiterals("array_shuffle_ext", {"[10, 20, 30, 40, 50]", "1", "3"})), "undefined");
    EXPECT_EQ(Text(*last), "[ 10,40,30,20,50 ]");
    // Seeded again because the shuffle before has moved the generator on.
    Random_SetSeed(7);
    CallLiterals("array_shuffle_ext", {"[10, 20, 30, 40, 50]", "3", "-2"});
    EXPECT_EQ(Text(*last), "[ 10,20,40,30,50 ]");
}

TEST_F(ArrayRangesTest, ShuffleEdges) {
    // No seed is set, so both orders of the two selected elements, 4 and 3, have to be accepted.
    const std::string permutation = Text(CallLiterals("array_shuffle", {"[1, 2, 3, 4]", "3", "-2"}));
    EXPECT_TRUE(permutation == "[ 3,4 ]" || permutation == "[ 4,3 ]") << permutation;
    CallLiterals("array_shuffle_ext", {"[1, 2, 3]", "1", "1"});
    EXPECT_EQ(Text(*last), "[ 1,2,3 ]");
    // Eight pairs of draws per element, even for one element.
    Random_SetSeed(5);
    CallLiterals("array_shuffle_ext", {"[1]"});
    // The next number drawn shows how far the shuffle moved the generator. Replaying the seed and
    // discarding 16 numbers must lead to the same one, so a draw more or less would show.
    const uint32_t after = Random_Next();
    Random_SetSeed(5);
    for (int i = 0; i < 16; ++i) Random_Next();
    EXPECT_EQ(after, Random_Next());
}

TEST_F(ArrayRangesTest, SortByOrderAndByComparator) {
    CallLiterals("array_sort", {"[3, 1, 2]", "true"});
    EXPECT_EQ(Text(*last), "[ 1,2,3 ]");
    CallLiterals("array_sort", {"[3, 1, 2]", "false"});
    EXPECT_EQ(Text(*last), "[ 3,2,1 ]");
    CallLiterals("array_sort", {"[\"b\", \"c\", \"a\"]", "true"});
    EXPECT_EQ(Text(*last), "[ \"a\",\"b\",\"c\" ]");
    CallWith("array_sort", "[5, -1, 3, 3, 0]", Difference);
    EXPECT_EQ(Text(*last), "[ -1,0,3,3,5 ]");
    // Fractions truncate toward zero: 0.4 and -0.9 are "equal", and nothing moves.
    for (double answer : {0.4, -0.9}) {
        // Rounding down instead would turn -0.9 into -1 and so into an order, which is why a
        // negative fraction is tried too.
        g_Answer = answer;
        CallWith("array_sort", "[3, 1, 2]", Fixed);
        EXPECT_EQ(Text(*last), "[ 3,1,2 ]") << answer;
    }
    EXPECT_EQ(Raised([&] { CallLiterals("array_sort", {"[1, 2]", "\"up\""}); }),
              "array_sort :: argument 1 is neither a method or a function");
    EXPECT_EQ(Raised([&] { CallWith("array_sort", "[1, 2]", Fail); }), "callback failed");
}

TEST_F(ArrayRangesTest, ComparatorMaySortInTurn) {
    // Must be set before the sort. The inner arrays become [9, 1], [8, 3, 2] and [5, 0], and
    // comparing 9, 8 and 5 in ascending order puts [5, 0] first.
    g_NestedComparator = &Fn(Descending);
    CallWith("array_sort", "[[1, 9], [3, 2, 8], [0, 5]]", SortThenCompareFirst);
    EXPECT_EQ(Text(*last), "[ [ 5,0 ],[ 8,3,2 ],[ 9,1 ] ]");
}

TEST_F(ArrayRangesTest, InconsistentComparatorKeepsEveryElement) {
    RValue* shuffled = nullptr;
    {
        std::vector<RValue*> p = {&V("[9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 10, 11, 12]"), &Fn(Noise)};
        shuffled = p[0];
        CallList("array_sort", p);
    }
    // The order left by the noise is of no interest. Sorting again in a consistent order makes a
    // lost or doubled element visible.
    RValue& yes = V("true");
    std::vector<RValue*> sortAgain = {shuffled, &yes};
    CallList("array_sort", sortAgain);
    EXPECT_EQ(Text(*shuffled), "[ 0,1,2,3,4,5,6,7,8,9,10,11,12 ]");
}

TEST_F(ArrayRangesTest, ComparatorThatShrinksTheArrayEndsTheSort) {
    std::vector<RValue*> p = {&V("[3, 2, 1]"), &Fn(Shrink)};
    g_Shrunk = p[0];
    CallList("array_sort", p);
    // Only index 0 outlives the first comparison. An element written back from before the shrink
    // would show up here.
    EXPECT_EQ(Text(*p[0]), "[ 3 ]");
}

// Values sharing a key count as the same, and the first one met is kept: 1.5 falls to 1, and false
// to true. The intersection follows the order of the first array without repeats, and a value must
// be in all the others: with [2, 1], [1] and [2], neither 1 nor 2 is.
TEST_F(ArrayRangesTest, SetOperationsByHashKey) {
    const struct {
        const char* name;
        std::vector<const char*> args;
        const char* result;
    } cases[] = {
        {"array_unique", {"[1, 1.5, 2, 2]"}, "[ 1,2 ]"},
        {"array_unique", {"[true, false]"}, "[ 1 ]"},
        {"array_unique", {"[\"a\", \"b\", \"a\", undefined, undefined]"}, "[ \"a\",\"b\",undefined ]"},
        {"array_unique", {"[1, 2, 1, 3]", "-1", "-4"}, "[ 3,1,2 ]"},
        {"array_unique", {"[]"}, "[  ]"},
        {"array_union", {"[1, 2]", "[2, 3]"}, "[ 1,2,3 ]"},
        {"array_union", {"[1, 1]", "[]", "[3, 1, 4]"}, "[ 1,3,4 ]"},
        {"array_intersection", {"[1, 2, 2, 3]", "[2, 3, 4]", "[3, 2]"}, "[ 2,3 ]"},
        {"array_intersection", {"[1, 2]", "[]"}, "[  ]"},
        {"array_intersection", {"[1, 2, 3]", "[3, 3, 1]"}, "[ 1,3 ]"},
        {"array_intersection", {"[1, 2]", "[2, 1]", "[1]", "[2]"}, "[  ]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(CallLiterals(c.name, c.args)), c.result) << c.name << " " << c.args[0];

    EXPECT_EQ(Text(CallLiterals("array_unique_ext", {"[1, 1, 2, 1, 3]"})), "3");
    EXPECT_EQ(Text(*last), "[ 1,2,3,1,3 ]");
    // Walking down meets 3, 1 and 2 as new values and writes them to indices 4, 3 and 2, where the
    // same values already stood. The array therefore looks unchanged although 3 were kept.
    EXPECT_EQ(Text(CallLiterals("array_unique_ext", {"[1, 1, 2, 1, 3]", "-1", "-5"})), "3");
    EXPECT_EQ(Text(*last), "[ 1,1,2,1,3 ]");
}

// A missing argument is reported like one of the wrong type, as in array_map with one argument.
// Where both arguments are wrong, as in the first case, the array is the one named.
TEST_F(ArrayRangesTest, ErrorTexts) {
    const struct {
        const char* name;
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {"array_foreach", {"5", "\"f\""}, "array_foreach :: argument 0 is not an array"},
        {"array_foreach", {"[1]", "\"f\""}, "array_foreach :: argument 1 is neither a method or a function"},
        {"array_map", {"[1]"}, "array_map :: argument 1 is neither a method or a function"},
        {"array_reverse", {}, "array_reverse :: argument 0 is not an array"},
        {"array_get_index", {"1", "1"}, "array_get_index :: argument 0 is not an array"},
        {"array_contains_ext", {"[1]", "1"}, "array_contains_ext :: argument 1 is not an array"},
        {"array_union", {"[1]"}, "array_union :: needs at least 2 arguments to operate on"},
        {"array_intersection", {}, "array_intersection :: needs at least 2 arguments to operate on"},
        {"array_intersection", {"[1]", "[1]", "2"}, "array_intersection :: argument 2 is not an array"},
        {"array_union", {"3", "[1]"}, "array_union :: argument 0 is not an array"},
        {"array_sort", {"3", "true"}, "array_sort :: argument 0 is not an array"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Raised([&] { CallLiterals(c.name, c.args); }), c.message) << c.name;

    // The set operations leave an empty array as the result when they stop.
    std::vector<RValue*> p = {&V("[1]"), &V("2")};
    RValue result;
    // Starts as undefined, so the empty array checked below can only have come from the built-in.
    result.InitUndefined();
    int32_t index = -1;
    ASSERT_TRUE(Function_Find("array_union", &index));
    EXPECT_THROW(Function_CallBuiltin(nullptr, nullptr, result, 2, index, p.data()), QZZVSException);
    EXPECT_EQ(Text(result), "[  ]");
    // Hands the array over to the fixture, which releases it at TearDown.
    Keep(result);
}

TEST_F(ArrayRangesTest, ChangingBuiltinsRefuseImmutableArrays) {
    for (const char* name : {"array_filter_ext", "array_map_ext", "array_reverse_ext", "array_shuffle_ext",
                             "array_sort", "array_unique_ext"}) {
        RValue& a = V("[1, 2]");
        MakeImmutable(a);
        // All six names get a function as argument 1, although some read a range there. The error
        // still names argument 0.
        std::vector<RValue*> p = {&a, &Fn(Double)};
        EXPECT_EQ(Raised([&] { CallList(name, p); }), std::string(name) + " :: argument 0 cannot be an immutable array");
    }
    // Reading ones accept them.
    RValue& a = V("[1, 2]");
    MakeImmutable(a);
    std::vector<RValue*> p = {&a, &Fn(Double)};
    EXPECT_EQ(Text(CallList("array_map", p)), "[ 2,4 ]");
}

TEST_F(ArrayRangesTest, CallbackErrorsTravelThrough) {
    EXPECT_EQ(Raised([&] { CallWith("array_foreach", "[1]", Fail); }), "callback failed");
    EXPECT_EQ(Raised([&] { CallWith("array_map_ext", "[1, 2]", Fail); }), "callback failed");
    // The callback fails on the first element, before anything is written back.
    EXPECT_EQ(Text(*last), "[ 1,2 ]");
}

}  // namespace
}  // namespace array_test
