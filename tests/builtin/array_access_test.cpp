// Element access, shape, copying and comparison of arrays, through the registered built-ins.
#include "tests/builtin/array_test_support.h"

namespace array_test {
namespace {

struct Case {
    const char* name;
    std::vector<const char*> args;  // literal forms; the first is the array the call may change
    const char* result;             // the text of the result
    const char* after;              // the text of the first argument afterwards (null: not checked)
};

class ArrayAccessTest : public ArrayBuiltinsTest {
protected:
    // Pointers to all arguments are collected before the call, so the values V returns must stay
    // in place while later literals are built.
    void Run(const Case& c) {
        std::vector<RValue*> pointers;
        for (const char* a : c.args) pointers.push_back(&V(a));
        RValue& result = Keep(RValue{});
        Builtin_CallByName(c.name, result, int32_t(pointers.size()), pointers.data());
        // The array_create row without arguments has no first literal, hence the check before
        // args[0].
        std::string where = std::string(c.name) + " on " + (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(Text(result), c.result) << where;
        if (c.after) {
            // This reads the very value that was passed in, so it sees changes the built-in made
            // in place.
            EXPECT_EQ(Text(*pointers[0]), c.after) << where;
        }
    }
};

// None of these queries raises an error: a value that is no array, a row out of range and a row
// that is a plain value all answer 0. The height of [[1], [2], 3] counts all three outer entries,
// the plain 3 included, while the flat [1] has height 0.
TEST_F(ArrayAccessTest, ShapeQueries) {
    const Case cases[] = {
        {"array_length", {"5"}, "0", nullptr},
        {"array_length", {"[1, 2, 3]"}, "3", nullptr},
        {"array_length_1d", {"[1, 2]"}, "2", nullptr},
        {"array_length_2d", {"[[1, 2], 3]", "0"}, "2", nullptr},
        {"array_length_2d", {"[[1, 2], 3]", "1"}, "0", nullptr},
        {"array_length_2d", {"[[1, 2], 3]", "-1"}, "0", nullptr},
        {"array_length_2d", {"[[1, 2], 3]", "2"}, "0", nullptr},
        {"array_length_2d", {"7", "0"}, "0", nullptr},
        {"array_height_2d", {"[[1], [2], 3]"}, "3", nullptr},
        {"array_height_2d", {"[1]", "0"}, "0", nullptr},
        {"array_height_2d", {"\"x\""}, "0", nullptr},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(ArrayAccessTest, ReadsAndWrites) {
    // Text prints a string bare when it is the whole result but in quotes inside an array, so "b"
    // and "a" look different in these rows. The pre forms answer the new value and the post forms
    // the old one.
    const Case cases[] = {
        {"array_get", {"[1, \"b\"]", "1"}, "b", nullptr},
        {"array_get", {"[[1, 2]]", "0", "true"}, "[ 1,2 ]", nullptr},
        {"array_set", {"[1, 2, 3]", "5", "1"}, "undefined", "[ 1,2,3,0,0,1 ]"},
        {"array_set", {"[1, 2, 3]", "0", "\"a\""}, "undefined", "[ \"a\",2,3 ]"},
        {"array_set_pre", {"[1, 2]", "1", "7"}, "7", "[ 1,7 ]"},
        {"array_set_post", {"[1, 2]", "1", "7"}, "2", "[ 1,7 ]"},
        {"array_get_2D", {"[[1, 2], 3]", "0", "1"}, "2", nullptr},
        {"array_set_2D", {"[[1, 2]]", "0", "1", "9"}, "undefined", "[ [ 1,9 ] ]"},
        {"array_set_2D", {"[5]", "0", "1", "9"}, "undefined", "[ [ 0,9 ] ]"},
        {"array_set_2D", {"[]", "1", "0", "9"}, "undefined", "[ 0,[ 9 ] ]"},
        {"array_set_2D_pre", {"[[1, 2]]", "0", "0", "4"}, "4", "[ [ 4,2 ] ]"},
        {"array_set_2D_post", {"[[1, 2]]", "0", "0", "4"}, "1", "[ [ 4,2 ] ]"},
    };
    // Writes past the end fill the gap with zeros: index 5 in [1, 2, 3] makes six elements. The 2D
    // write also replaces a row that is no array: in [5] the 5 is lost, and column 1 = 9 gives the
    // row [0, 9].
    for (const Case& c : cases) Run(c);
}

// Negative positions count from the end and stop at the start: inserting at -1 into three elements
// means index 2, and -9 into two means index 0. Inserting at 5 into [1, 2] pads indices 2 to 4
// with zeros first.
TEST_F(ArrayAccessTest, ChangesInPlace) {
    // For array_delete a negative count walks down from the start index: 2 with -2 removes indices
    // 2 and 1 of [1, 2, 3, 4] and leaves [1, 4]. Counts beyond either end are clipped, and
    // fractions are cut off, so 1.9 and 1.9 remove one element at index 1.
    const Case cases[] = {
        {"array_resize", {"[1, 2, 3]", "1"}, "undefined", "[ 1 ]"},
        {"array_resize", {"[1, 2, 3]", "5"}, "undefined", "[ 1,2,3,0,0 ]"},
        {"array_resize", {"[1, 2, 3]", "-2"}, "undefined", "[  ]"},
        {"array_push", {"[1]", "2", "\"c\""}, "undefined", "[ 1,2,\"c\" ]"},
        {"array_push", {"[1]"}, "undefined", "[ 1 ]"},
        {"array_pop", {"[1, [2]]"}, "[ 2 ]", "[ 1 ]"},
        {"array_pop", {"[]"}, "undefined", "[  ]"},
        {"array_shift", {"[1, 2, 3]"}, "1", "[ 2,3 ]"},
        {"array_shift", {"[]"}, "undefined", "[  ]"},
        {"array_insert", {"[1, 2, 3]", "-1", "9"}, "undefined", "[ 1,2,9,3 ]"},
        {"array_insert", {"[1, 2]", "5", "9"}, "undefined", "[ 1,2,0,0,0,9 ]"},
        {"array_insert", {"[1, 2]", "-9", "0"}, "undefined", "[ 0,1,2 ]"},
        {"array_insert", {"[1, 2]", "1", "7", "8"}, "undefined", "[ 1,7,8,2 ]"},
        {"array_insert", {"[1, 2]", "2", "3"}, "undefined", "[ 1,2,3 ]"},
        {"array_delete", {"[1, 2, 3, 4]", "1", "2"}, "undefined", "[ 1,4 ]"},
        {"array_delete", {"[1, 2, 3, 4]", "2", "-2"}, "undefined", "[ 1,4 ]"},
        {"array_delete", {"[1, 2, 3, 4]", "-1", "10"}, "undefined", "[ 1,2,3 ]"},
        {"array_delete", {"[1, 2, 3, 4]", "0", "0"}, "undefined", "[ 1,2,3,4 ]"},
        {"array_delete", {"[1, 2, 3, 4]", "-10", "1"}, "undefined", "[ 2,3,4 ]"},
        // Past the end walking down: the block ends at the missing element, which is clipped.
        {"array_delete", {"[1, 2, 3, 4]", "10", "-2"}, "undefined", "[ 1,2,3 ]"},
        {"array_delete", {"[1, 2, 3, 4]", "1.9", "1.9"}, "undefined", "[ 1,3,4 ]"},
        {"array_copy", {"[]", "0", "[1, 2, 3]", "2", "-3"}, "undefined", "[ 3,2,1 ]"},
        {"array_copy", {"[9, 9]", "-1", "[1, 2]", "0", "2"}, "undefined", "[ 9,1,2 ]"},
        {"array_copy", {"[9]", "3", "[1, 2]", "-1", "5"}, "undefined", "[ 9,0,0,2 ]"},
        {"array_copy", {"[9]", "-5", "[1, 2]", "0", "1"}, "undefined", "[ 1 ]"},
        {"array_copy", {"[9]", "0", "[1, 2]", "5", "1"}, "undefined", "[ 9 ]"},
    };
    // The array_copy rows take destination, its index, source, its index and a count. Source index
    // 2 with count -3 reads 3, 2, 1. Source index -1 of [1, 2] with count 5 copies just the 2, and
    // destination index 3 pads [9] to [9, 0, 0, 2]. A source index past the end copies nothing and
    // leaves the destination alone.
    for (const Case& c : cases) Run(c);
}

// Concatenation joins one level only, so [3] stays nested. Equality goes into nested arrays and
// allows numbers a small tolerance: a difference of 0.000001 passes and 0.0001 does not. Undefined
// equals undefined but not 0.
TEST_F(ArrayAccessTest, MakingAndComparing) {
    const Case cases[] = {
        {"array_create", {"3"}, "[ 0,0,0 ]", nullptr},
        {"array_create", {"2", "\"x\""}, "[ \"x\",\"x\" ]", nullptr},
        {"array_create", {"-1", "5"}, "[  ]", nullptr},
        {"array_create", {}, "[  ]", nullptr},
        {"array_first", {"[]"}, "undefined", nullptr},
        {"array_first", {"[4, 5]"}, "4", nullptr},
        {"array_last", {"[4, 5]"}, "5", nullptr},
        {"array_last", {"[]"}, "undefined", nullptr},
        {"array_concat", {"[1]", "[]", "[2, [3]]"}, "[ 1,2,[ 3 ] ]", nullptr},
        {"array_concat", {"[]", "[]"}, "[  ]", nullptr},
        {"array_equals", {"[1, [2, 3]]", "[1, [2, 3]]"}, "1", nullptr},
        {"array_equals", {"[1, [2, 3]]", "[1, [2, 4]]"}, "0", nullptr},
        {"array_equals", {"[1]", "[1, 2]"}, "0", nullptr},
        {"array_equals", {"[1]", "[1.000001]"}, "1", nullptr},
        {"array_equals", {"[1]", "[1.0001]"}, "0", nullptr},
        {"array_equals", {"[\"a\", undefined]", "[\"a\", undefined]"}, "1", nullptr},
        {"array_equals", {"[\"1\"]", "[\"2\"]"}, "0", nullptr},
        {"array_equals", {"[undefined]", "[0]"}, "0", nullptr},
    };
    for (const Case& c : cases) Run(c);
}

// The texts are compared exactly, including the mix of "2D" and "2d" within one built-in and the
// array_resize message, which counts the second argument as 2 where the others count from 0.
TEST_F(ArrayAccessTest, ErrorTexts) {
    struct ErrorCase {
        const char* name;
        std::vector<const char*> args;
        const char* message;
    };
    // Unlike array_set, which grows the array, the post forms refuse an index past the end, as
    // there is no old value to answer. The order of checks shows too: array_delete with just the
    // argument 5 complains about the array and not about the missing arguments.
    const ErrorCase cases[] = {
        {"array_get", {"5", "0"}, "array_get :: argument 0 is not an array 0(00000000)"},
        {"array_get", {"\"s\"", "0"}, "array_get :: argument 0 is not an array 1(00000001)"},
        {"array_get", {"[1, 2]", "5"}, "array_get :: Index [5] out of range [2]"},
        {"array_get", {"[1, 2]", "-1"}, "array_get :: Index [-1] out of range [2]"},
        {"array_set", {"[1]", "-1", "1"}, "array_set :: variable Index [-1] out of range [1]"},
        {"array_set", {"5", "0", "1"}, "array_set :: argument 0 is not an array"},
        {"array_set", {"[1]", "0"}, "array_set :: takes 3 arguments"},
        {"array_set_pre", {"[1]", "0"}, "array_set_pre :: takes 3 arguments"},
        {"array_set_pre", {"1", "0", "1"}, "array_set_pre :: argument 0 is not an array"},
        {"array_set_pre", {"[1]", "-2", "1"}, "array_set_pre :: variable Index [-2] out of range [1]"},
        {"array_set_post", {"[1]", "4", "1"}, "array_set_post :: variable Index [4] out of range [1]"},
        {"array_get_2D", {"[[1, 2]]", "0", "5"}, "array_get_2d :: variable Index [5] out of range [2]"},
        {"array_get_2D", {"[[1, 2]]", "3", "0"}, "array_get_2d :: variable Index [3] out of range [1]"},
        {"array_get_2D", {"[5]", "0", "0"}, "array_get_2D :: first referenced entry is not an array"},
        {"array_get_2D", {"[[1]]", "0"}, "array_get_2D :: takes 3 arguments"},
        {"array_get_2D", {"5", "0", "0"}, "array_get_2D :: argument 0 is not an array"},
        {"array_set_2D", {"5", "0", "0", "1"}, "array_set_2d :: argument 0 is not an array"},
        {"array_set_2D", {"[[1]]", "0", "0"}, "array_set_2d :: takes 4 arguments"},
        {"array_set_2D", {"[[1]]", "0", "-1", "1"}, "array_set_2d :: variable Index [-1] out of range [1]"},
        {"array_set_2D", {"[[1]]", "-1", "0", "1"}, "array_set_2d :: variable Index [-1] out of range [1]"},
        {"array_set_2D_pre", {"[[1]]", "0"}, "array_set_2d_pre :: takes 4 arguments"},
        {"array_set_2D_pre", {"[[1]]", "0", "-3", "1"}, "array_set_2d_pre :: variable Index [-3] out of range [1]"},
        {"array_set_2D_post", {"[[1]]", "0", "3", "1"}, "array_set_2d_post :: variable Index [3] out of range [1]"},
        {"array_set_2D_post", {"true", "0", "0", "1"}, "array_set_2d_post :: argument 0 is not an array"},
        {"array_copy", {"[]", "0", "[]"}, "array_copy :: takes 5 arguments"},
        {"array_copy", {"[]", "0", "5", "0", "1"}, "array_copy :: argument 2 is not an array"},
        {"array_delete", {"[1]", "0"}, "array_delete :: takes 3 arguments."},
        {"array_delete", {"5"}, "array_delete :: argument 0 is not an array"},
        {"array_insert", {"[1]", "0"}, "array_insert :: takes at least 3 arguments."},
        {"array_concat", {"[1]"}, "array_concat :: needs at least 2 arguments to operate on"},
        {"array_concat", {"[1]", "5"}, "array_concat :: argument 1 is not an array"},
        {"array_equals", {"[1]"}, "array_equals :: takes 2 arguments"},
        {"array_equals", {"[1]", "1"}, "array_equals :: argument 1 is not an array"},
        {"array_resize", {"\"a\"", "1"}, "array_resize :: argument 0 is not an array"},
        {"array_resize", {"[1]", "\"a\""}, "array_resize argument 2 incorrect type (string) expecting a Number (QZGI32)"},
    };
    for (const ErrorCase& c : cases) {
        std::vector<RValue*> pointers;
        for (const char* a : c.args) pointers.push_back(&V(a));
        int32_t index = -1;
        // An unregistered name ends the test here, before the index -1 could be used for a call.
        ASSERT_TRUE(Function_Find(c.name, &index));
        // Stays empty when nothing is thrown, so a built-in that wrongly succeeds fails the
        // comparison below.
        std::string message;
        try {
            RValue& result = Keep(RValue{});
            result.InitUndefined();
            Function_CallBuiltin(nullptr, nullptr, result, int32_t(pointers.size()), index, pointers.data());
        } catch (const QZZVSException& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, c.message) << c.name << " on " << c.args[0];
    }
}

TEST_F(ArrayAccessTest, ImmutableArraysAreRefused) {
    RValue& a = V("[1, 2]");
    MakeImmutable(a);
    RValue& one = V("1");
    EXPECT_EQ(ErrorOf("array_push", {&a, &one}), "array_push :: argument 0 cannot be an immutable array");
    EXPECT_EQ(ErrorOf("array_pop", {&a}), "array_pop :: argument 0 cannot be an immutable array");
    // The same array is destination and source here, and the message is about argument 0: only the
    // destination has to be writable.
    EXPECT_EQ(ErrorOf("array_copy", {&a, &one, &a, &one, &one}), "array_copy :: argument 0 cannot be an immutable array");
    EXPECT_EQ(ErrorOf("array_set", {&a, &one, &one}), "Unable to write to immutable array");
    // Reading and copying from it is allowed.
    RValue& d = V("[]");
    RValue& zero = V("0");
    // An empty text from ErrorOf means the call raised nothing.
    EXPECT_EQ(ErrorOf("array_copy", {&d, &zero, &a, &zero, &one}), "");
    EXPECT_EQ(Text(d), "[ 1 ]");
    EXPECT_EQ(Text(a), "[ 1,2 ]");
}

TEST_F(ArrayAccessTest, WritesChangeTheRecordEveryHolderSees) {
    // Another context owns the array and two values refer to it: a compiled write would copy,
    // a built-in must not.
    int otherContext = 0;
    // Set before the literal is built, so that the array is created with this owner. Clearing it
    // afterwards makes the current owner differ from the array's.
    g_CurrentArrayOwner = &otherContext;
    RValue& a = V("[1, 2]");
    RValue& b = Keep(RValue{});
    // The value b takes on what a holds, so both refer to one record.
    b.CopyInto(a);
    g_CurrentArrayOwner = nullptr;
    RefArray* record = a.arr;
    RValue& zero = V("0");
    RValue& nine = V("9");
    RValue& three = V("3");
    Call("array_set", {&b, &zero, &nine});
    Call("array_set_2D", {&b, &three, &zero, &nine});
    Call("array_push", {&b, &nine});
    Call("array_insert", {&b, &zero, &three});
    // The same pointer after four writes proves that no copy was made, even by the calls that
    // lengthened the array.
    EXPECT_EQ(b.arr, record);
    // From [1, 2], setting index 0 gives [9, 2]; the 2D write at row 3 gives [9, 2, 0, [9]]; the
    // push adds a 9, and the insert puts 3 in front.
    EXPECT_EQ(Text(a), "[ 3,9,2,0,[ 9 ],9 ]");
    // Writing does not take the array over: its owner stays the context that made it.
    EXPECT_EQ(record->owner, &otherContext);
}

TEST_F(ArrayAccessTest, CreateSharesAnArrayValueInEveryElement) {
    RValue& inner = V("[7]");
    RValue& two = V("2");
    RValue& made = Call("array_create", {&two, &inner});
    ASSERT_EQ(made.arr->length, 2);
    // The elements are references to one array and not copies, so an in-place change through one
    // of them shows in the other and in the original.
    EXPECT_EQ(made.arr->elements[0].arr, inner.arr);
    EXPECT_EQ(made.arr->elements[1].arr, inner.arr);
}

TEST_F(ArrayAccessTest, NewArraysTakeTheCurrentOwner) {
    int context = 0;
    g_CurrentArrayOwner = &context;
    RValue& three = V("3");
    EXPECT_EQ(Call("array_create", {&three}).arr->owner, &context);
    RValue& a = V("[1]");
    // The joined array is a new record, so it gets the current owner just as a created one does.
    EXPECT_EQ(Call("array_concat", {&a, &a}).arr->owner, &context);
}

TEST_F(ArrayAccessTest, PointerArgumentsReachTheVariable) {
    RValue& variable = V("[1, [2, 3]]");
    RValue& pointer = Keep(RValue{});
    // A pointer value leads to the variable, and both reads and writes must follow it. The two
    // writes change 1 to 5 and the nested 2 to 5, which shows in the variable itself.
    pointer.InitPointer(&variable);
    RValue& one = V("1");
    RValue& zero = V("0");
    RValue& five = V("5");
    EXPECT_EQ(Text(Call("array_get", {&pointer, &zero})), "1");
    EXPECT_EQ(Text(Call("array_get_2D", {&pointer, &one, &one})), "3");
    Call("array_set", {&pointer, &zero, &five});
    Call("array_set_2D", {&pointer, &one, &zero, &five});
    EXPECT_EQ(Text(variable), "[ 5,[ 5,3 ] ]");
}

// The two halves overlap in opposite directions. Copying element by element from the front would
// turn the first array into [1, 1, 1, 1], and copying from the back would turn the second into [4,
// 4, 4, 4].
TEST_F(ArrayAccessTest, CopyWithinOneArrayReadsTheSourceFirst) {
    RValue& a = V("[1, 2, 3, 4]");
    RValue& zero = V("0");
    RValue& one = V("1");
    RValue& three = V("3");
    Call("array_copy", {&a, &one, &a, &zero, &three});
    EXPECT_EQ(Text(a), "[ 1,1,2,3 ]");
    RValue& b = V("[1, 2, 3, 4]");
    Call("array_copy", {&b, &zero, &b, &one, &three});
    EXPECT_EQ(Text(b), "[ 2,3,4,4 ]");
}

TEST_F(ArrayAccessTest, EqualsEndsOnArraysThatHoldThemselves) {
    RValue& a = V("[1]");
    RValue& b = V("[1]");
    RValue& one = V("1");
    // Index 1 is one past the end, so the array grows to two elements, the second being itself.
    // Plain recursion over such a pair would never return.
    Call("array_set", {&a, &one, &a});
    Call("array_set", {&b, &one, &b});
    // Meeting the same pair again counts as no difference, so the answer rests on the other
    // elements: 1 against 1 is equal, 1 against 2 below is not.
    EXPECT_EQ(Text(Call("array_equals", {&a, &b})), "1");
    RValue& c = V("[2]");
    Call("array_set", {&c, &one, &c});
    EXPECT_EQ(Text(Call("array_equals", {&a, &c})), "0");
}

TEST_F(ArrayAccessTest, EqualsUsesTheCurrentEpsilon) {
    RValue& a = V("[1]");
    RValue& b = V("[1.4]");
    EXPECT_EQ(Text(Call("array_equals", {&a, &b})), "0");
    // The tolerance is read at each call: the difference of 0.4 is too large at first and falls
    // within 0.5 afterwards.
    g_CompareEpsilon = 0.5;
    EXPECT_EQ(Text(Call("array_equals", {&a, &b})), "1");
}

TEST_F(ArrayAccessTest, DirectEntries) {
    RValue result;
    result.InitReal(3);
    RValue& notArray = V("\"a\"");
    // Called directly, a value that is no array yields undefined and overwrites the earlier 3,
    // where the array_get built-in raises an error.
    Array_Get(&result, &notArray, 0, false);
    EXPECT_EQ(result.Kind(), uint32_t(VALUE_UNDEFINED));
    RValue& a = V("[4, 5]");
    Array_Get(&result, &a, 1, false);
    EXPECT_EQ(Text(result), "5");
    try {
        // Index 2 equals the length and is already out of range. The ADD_FAILURE after it is
        // needed because a call that throws nothing would otherwise pass unnoticed.
        Array_Get(&result, &a, 2, false);
        ADD_FAILURE() << "no error";
    } catch (const QZZVSException& e) {
        EXPECT_STREQ(e.Message(), "array_get :: Index [2] out of range [2]");
    }
    // This result is a plain local that was not handed to Keep, so it is freed by hand.
    result.Free();

    Array_SetLength(a.arr, 4);
    EXPECT_EQ(Text(a), "[ 4,5,0,0 ]");
    // A negative length empties the array instead of failing, as array_resize does with -2.
    Array_SetLength(a.arr, -1);
    EXPECT_EQ(Text(a), "[  ]");
}

TEST_F(ArrayAccessTest, SetOwnerSetsTheToken) {
    RValue& token = V("1234");
    Call("@@array_set_owner@@", {&token});
    // The number itself becomes the owner token by way of intptr_t; the test only compares it and
    // never follows it as an address.
    EXPECT_EQ(g_CurrentArrayOwner, reinterpret_cast<const void*>(intptr_t(1234)));
}

}  // namespace
}  // namespace array_test
