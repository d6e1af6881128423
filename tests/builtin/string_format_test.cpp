// Conversion, placeholders, string_format, joining, splitting and the character walk, through the
// registered built-ins.
#include <clocale>
#include <cstdio>
#include <string>
#include <utility>

#include "runner/script/value/conversions.h"
#include "runner/script/value/protocol_services.h"
#include "tests/builtin/string_builtin_fixture.h"

using namespace string_test;

using StringFormatTest = StringBuiltinsTest;

// Runs tables of cases through the string built-ins by their registered names and compares the
// text, pieces, error message or callback record that comes back. Arguments are built as script
// values and kept until the test ends, while a result belongs to the test: TextOf and TextsOf free
// it as they read it, and results inspected directly are freed by hand. Later tests cover long
// results, the locale, ranges, splitting and errors, and end with the character walk, which
// reports through a global list.
TEST_F(StringFormatTest, TextResults) {
    // Plain numbers in a row become reals, so 3 prints as "3" while 1.5 gets two decimals. A
    // placeholder is replaced only if its argument exists: with "a" and "b" given, "{10}" stays as
    // it is, and so does "{01}". For string_format, 3.14159 with 5 and 2 gives a width of 5 + 2 +
    // 1 = 8, hence four spaces before "3.14"; 0.125 at two places is a tie and goes to the even
    // digit, "0.12".
    const std::vector<TextCase> cases = {
        // One argument, or a first argument that is not a string: its text.
        {"string", {3}, "3"},
        {"string", {1.5}, "1.50"},
        {"string", {A::U()}, "undefined"},
        {"string", {A::B(true)}, "1"},
        {"string", {7, 8}, "7"},
        {"string", {"{0}"}, "{0}"},
        // Placeholders.
        {"string", {"Hi {0}, {1}{0}", 5, "x"}, "Hi 5, x5"},
        {"string", {"{2}", 1, 2}, "{2}"},
        {"string", {"{ {0} }", 7}, "{ 7 }"},
        {"string", {"{0}{1}{10}{01}{", "a", "b"}, "ab{10}{01}{"},
        {"string", {"é{0}{{0}}", 1.25}, "é1.25{1.25}"},
        {"string", {"{0", 1}, "{0"},
        // string_format: width total + decimals (+1 for the point), never cut.
        {"string_format", {3.14159, 5, 2}, "    3.14"},
        {"string_format", {12, 3, 0}, " 12"},
        {"string_format", {1234.5, 2, 1}, "1234.5"},
        {"string_format", {"abc", 9, 9}, "abc"},
        {"string_format", {-2.5, -4, -1}, "-2"},
        {"string_format", {0.125, 0, 2}, "0.12"},
        {"string_format", {A::B(true), 1, 1}, "1.0"},
        // Concatenation and joining.
        {"string_concat", {1, "a", A::B(true)}, "1a1"},
        {"string_concat", {"é"}, "é"},
        // More pieces than the routine keeps on the stack.
        {"string_concat", {"a", 1, "b", 2, "c", 3, "d", 4, "e", 5, "f", 6, "g", 7, "h", 8, "i", 9}, "a1b2c3d4e5f6g7h8i9"},
        {"string_join", {", ", 1, 2, 3}, "1, 2, 3"},
        {"string_join", {","}, ""},
        {"string_join", {"", "a", "b"}, "ab"},
        {"string_join", {"-", 1.5}, "1.50"},
    };
    // The failure message reads the first argument, so every row needs at least one.
    for (const TextCase& c : cases)
        EXPECT_EQ(TextOf(Call(c.name, c.args)), c.expected) << c.name << "(" << c.args[0].text << ", ...)";
}

TEST_F(StringFormatTest, ConcatOfManyLongNumbersIsWhole) {
    // Five numbers of 300-odd digits: more text than the routine writes numbers into itself.
    char big[400];
    // 301 digits, the point and two decimals make 304 characters, which fit in the 400. Unlike 3,
    // a whole number of this size is expected to keep its ".00".
    std::snprintf(big, sizeof big, "%.2f", 1e300);
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += std::string(big) + "|";
    EXPECT_EQ(TextOf(Call("string_concat", {1e300, "|", 1e300, "|", 1e300, "|", 1e300, "|", 1e300, "|"})), expected);
}

TEST_F(StringFormatTest, FormatOfLongResultsIsWhole) {
    // Far past any fixed buffer: 300 columns of width, and a number of 309 digits.
    const std::string wide = TextOf(Call("string_format", {1, 300, 0}));
    // Without decimals there is no point to count, so the width is exactly 300: 299 spaces and the
    // digit.
    EXPECT_EQ(wide, std::string(299, ' ') + "1");
    const std::string big = TextOf(Call("string_format", {1e308, 0, 2}));
    // 309 digits, the point and two decimals. The double nearest to 1e308 is not exactly that
    // power of ten, so only its leading digits are compared.
    EXPECT_EQ(big.size(), 312u);
    EXPECT_EQ(big.substr(0, 4), "1000");
    EXPECT_EQ(big.substr(309), ".00");
}

TEST_F(StringFormatTest, FormatKeepsThePointOfTheCLocale) {
    // Another thread's locale must not reach the text: the call formats in "C" for its own thread.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    EXPECT_EQ(TextOf(Call("string_format", {0.5, 1, 1})), "0.5");
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

TEST_F(StringFormatTest, ExtAndRanges) {
    RValue ab = Arr({A("a").Make(), A("b").Make()});
    EXPECT_EQ(TextOf(CallValues("string_ext", {Str("{1}-{0}"), ab})), "b-a");

    // More than a thousand placeholders: "{1000}" is the element with index 1000.
    RefArray* array = RefArray_NewSized(1001);
    // Each element is twice its index, so a placeholder that picked the wrong element would show
    // in the text.
    for (int32_t i = 0; i < 1001; ++i) array->elements[i].InitReal(i * 2);
    RValue big;
    RValue_InitArray(&big, array);
    // Built without Arr, so it has to be handed over here to be freed at the end of the test.
    Keep(big);
    EXPECT_EQ(TextOf(CallValues("string_ext", {Str("{1000}/{999}/{0}"), big})), "2000/1998/0");

    RValue abc = Arr({A("a").Make(), A("b").Make(), A("c").Make()});
    RValue nums = Arr({A(1).Make(), A(2).Make(), A(3).Make()});
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* expected;
    };
    // The numbers are a zero-based start and a length. A negative start counts from the end and a
    // negative length walks down: -1 and -2 on "abc" begin at index 2 and give "cb". Starts before
    // the array move to its first element, as -10 does, walks stop at either end, and fractions
    // are cut off, so 1.9 acts as 1.
    const std::vector<Case> cases = {
        {"string_concat_ext", {abc}, "abc"},
        {"string_concat_ext", {abc, A(-1).Make(), A(-2).Make()}, "cb"},
        {"string_concat_ext", {abc, A(1).Make()}, "bc"},
        {"string_concat_ext", {abc, A(1).Make(), A(1).Make()}, "b"},
        {"string_concat_ext", {abc, A(5).Make()}, ""},
        {"string_concat_ext", {abc, A(-10).Make(), A(2).Make()}, "ab"},
        {"string_concat_ext", {abc, A(1).Make(), A(-5).Make()}, "ba"},
        // A downward walk from past the end starts outside the array and skips that index.
        {"string_concat_ext", {abc, A(5).Make(), A(-2).Make()}, "c"},
        {"string_concat_ext", {abc, A(1.9).Make(), A(1.9).Make()}, "b"},
        {"string_join_ext", {Str("-"), nums, A(1).Make()}, "2-3"},
        {"string_join_ext", {Str("-"), nums}, "1-2-3"},
        {"string_join_ext", {Str("-"), nums, A(0).Make(), A(-1).Make()}, "1"},
        {"string_join_ext", {Str("-"), nums, A(-1).Make(), A(-3).Make()}, "3-2-1"},
        {"string_join_ext", {Str("-"), nums, A(3).Make()}, ""},
        {"string_join_ext", {Str("-")}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(CallValues(c.name, c.args)), c.expected) << c.name;
}

TEST_F(StringFormatTest, Split) {
    struct Case {
        std::vector<A> args;
        std::vector<std::string> expected;
    };
    // After the delimiter come a flag that drops empty pieces and the largest number of splits.
    // One split of "a,b,c" leaves the rest whole as "b,c". An empty text gives one empty piece, or
    // no piece once empties are dropped. The number 12.5 is split in its text form, "12.50".
    const std::vector<Case> cases = {
        {{"a,,b", ","}, {"a", "", "b"}},
        {{"a,,b", ",", A::B(true)}, {"a", "b"}},
        {{"a,b,c", ",", A::B(false), 1}, {"a", "b,c"}},
        {{",a,", ","}, {"", "a", ""}},
        {{",a,", ",", A::B(true)}, {"a"}},
        {{"", ","}, {""}},
        {{"", ",", A::B(true)}, {}},
        {{"a::b::", "::"}, {"a", "b", ""}},
        {{"é,ü", ","}, {"é", "ü"}},
        {{"abc", "abcd"}, {"abc"}},
        {{"a,b", ",", A::B(false), 0}, {"a,b"}},
        {{12.5, "."}, {"12", "50"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextsOf(Call("string_split", c.args)), c.expected) << c.args[0].text;

    // An empty delimiter, or no splits allowed: the first argument itself, not its text.
    RValue whole = Call("string_split", {12, ""});
    // Fatal checks, because the lines after them read through the array pointer and its first
    // element.
    ASSERT_EQ(whole.Kind(), VALUE_ARRAY);
    ASSERT_EQ(whole.arr->length, 1);
    EXPECT_EQ(whole.arr->elements[0].Kind(), VALUE_REAL);
    EXPECT_EQ(whole.arr->elements[0].real, 12);
    whole.Free();
    RValue none = Call("string_split", {7, ",", A::B(false), -1});
    ASSERT_EQ(none.Kind(), VALUE_ARRAY);
    EXPECT_EQ(none.arr->elements[0].Kind(), VALUE_REAL);
    none.Free();
}

TEST_F(StringFormatTest, SplitExt) {
    RValue signs = Arr({A("-").Make(), A("+").Make()});
    RValue overlap = Arr({A("a").Make(), A("ab").Make()});
    RValue withEmpty = Arr({A("").Make(), A(",").Make()});
    RValue empty = Arr({});
    struct Case {
        std::vector<RValue> args;
        std::vector<std::string> expected;
    };
    // An empty list of delimiters leaves the text whole, and an empty delimiter within a list is
    // passed over. In "-a+-b" the pieces are "", "a", "" and "b", of which the flag keeps two.
    const std::vector<Case> cases = {
        {{Str("a-b+c"), signs}, {"a", "b", "c"}},
        {{Str("abc"), empty}, {"abc"}},
        {{Str("-a+-b"), signs, A::B(true).Make()}, {"a", "b"}},
        {{Str("a-b+c"), signs, A::B(false).Make(), A(1).Make()}, {"a", "b+c"}},
        // Tried in array order: "a" wins over "ab".
        {{Str("xabx"), overlap}, {"x", "bx"}},
        {{Str("a,b"), withEmpty}, {"a", "b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TextsOf(CallValues("string_split_ext", c.args)), c.expected);

    // With no splits allowed the number itself is the single element, not the text "5".
    RValue whole = CallValues("string_split_ext", {A(5).Make(), signs, A::B(false).Make(), A(0).Make()});
    ASSERT_EQ(whole.Kind(), VALUE_ARRAY);
    ASSERT_EQ(whole.arr->length, 1);
    EXPECT_EQ(whole.arr->elements[0].Kind(), VALUE_REAL);
    whole.Free();
}

TEST_F(StringFormatTest, Errors) {
    RValue ab = Arr({A("a").Make()});
    EXPECT_EQ(Error("string_ext", {A(1).Make(), ab}), "string_ext :: argument 0 is not a string");
    EXPECT_EQ(ErrorOf("string_ext", {"{0}", "a"}), "string_ext :: argument 1 is not an array");
    // A missing argument is reported in the same words as one of the wrong kind.
    EXPECT_EQ(ErrorOf("string_ext", {"{0}"}), "string_ext :: argument 1 is not an array");
    EXPECT_EQ(ErrorOf("string_concat", {}), "string_concat :: needs at least 1 argument to operate on");
    // The message carries the name string_build_ext for both the concat and the join form. The
    // index differs because the join form takes its separator first.
    EXPECT_EQ(ErrorOf("string_concat_ext", {"abc"}), "string_build_ext :: argument 0 is not an array");
    EXPECT_EQ(ErrorOf("string_join_ext", {",", "abc"}), "string_build_ext :: argument 1 is not an array");
    EXPECT_EQ(ErrorOf("string_split_ext", {"a", ","}), "string_split_ext :: argument 1 is not an array");
    EXPECT_EQ(ErrorOf("string_foreach", {"abc", "f"}), "string_foreach :: argument 1 is neither a method or a function");

    // An element without a text form is named by its index plus one.
    RValue unset;
    // Unset, not undefined: undefined does have a text form, "undefined", and would raise no error
    // here.
    unset.InitUnset();
    RValue bad = Arr({A("a").Make(), unset});
    EXPECT_EQ(Error("string_concat_ext", {bad}),
              "string_concat_ext argument 2 incorrect type (unknown) expecting a String (QZGS)");

    // While errors are suppressed, string_split_ext still answers an empty array.
    ScriptErrorSuppressor quiet;
    RValue answer = Call("string_split_ext", {"a", ","});
    ASSERT_EQ(answer.Kind(), VALUE_ARRAY);
    EXPECT_EQ(answer.arr->length, 0);
    answer.Free();
}

namespace {
// Global because the callback's fixed signature has no room for test state. It must be cleared
// before each walk.
std::vector<std::pair<std::string, double>> g_calls;

// The callback of the walk: records (character, position).
void F_Record(RValue& result, QZObjectBase*, QZObjectBase*, int32_t argc, RValue* args) {
    // A failure here leaves only the callback, not the test; the call then goes unrecorded and the
    // comparison of the lists fails too.
    ASSERT_EQ(argc, 2);
    g_calls.emplace_back(RValue_StringText(args[0]) ? RValue_StringText(args[0]) : "", double(args[1].real));
    // A value the walk is expected to ignore: its own answer is still undefined.
    result.SetReal(99);
}
}  // namespace

TEST_F(StringFormatTest, Foreach) {
    Function_Add("record", F_Record, 2, false);
    int32_t index = -1;
    ASSERT_TRUE(Function_Find("record", &index));
    RValue method;
    method.InitUndefined();
    ASSERT_TRUE(Method_NewFromIndex(&method, index));
    Keep(method);
    using Calls = std::vector<std::pair<std::string, double>>;
    struct Case {
        std::vector<A> extra;  // position, length
        const char* text;
        Calls expected;
    };
    // Positions count characters from 1, unlike the zero-based starts of the array forms, so "é"
    // and "😀" each take one step. Position 0 acts as 1. For "a😀c", 2 and -5 start at the emoji and
    // stop at the first character after two calls.
    const std::vector<Case> cases = {
        {{}, "héllo", {{"h", 1}, {"é", 2}, {"l", 3}, {"l", 4}, {"o", 5}}},
        {{-1, -2}, "abc", {{"c", 3}, {"b", 2}}},
        {{2}, "abc", {{"b", 2}, {"c", 3}}},
        {{0, 1}, "abc", {{"a", 1}}},
        {{2, -5}, "a😀c", {{"😀", 2}, {"a", 1}}},
        {{-2}, "abc", {{"b", 2}, {"c", 3}}},
        // From past the end downwards: first the terminator, as the empty text at length + 1.
        {{9, -2}, "abc", {{"", 4}, {"c", 3}}},
        {{9}, "abc", {}},
        {{}, "", {}},
    };
    for (const Case& c : cases) {
        g_calls.clear();
        std::vector<RValue> args = {Str(c.text), method};
        for (const A& a : c.extra) args.push_back(a.Make());
        RValue answer = CallValues("string_foreach", args);
        EXPECT_EQ(answer.Kind(), VALUE_UNDEFINED);
        EXPECT_EQ(g_calls, c.expected) << c.text;
    }

    // A function index is accepted as well, made a method by the object protocol's seam.
    const auto saved = g_ProtocolServices.callableFromIndex;
    g_ProtocolServices.callableFromIndex = [](const RValue& argument, RValue* made) {
        return Method_NewFromIndex(made, int32_t(argument.real));
    };
    g_calls.clear();
    RValue answer = CallValues("string_foreach", {Str("xy"), A(index).Make()});
    answer.Free();
    g_ProtocolServices.callableFromIndex = saved;
    EXPECT_EQ(g_calls, (Calls{{"x", 1}, {"y", 2}}));
}
