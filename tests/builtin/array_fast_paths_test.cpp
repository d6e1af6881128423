// The short cuts of array_get, array_push and array_pop against the edges they step over: real
// indices at the limits, the pending index error and the owner the general read looks after,
// storage growing and shrinking under a run of pushes and pops, and values holding references.
#include <cmath>
#include <string>

#include "tests/builtin/array_test_support.h"

namespace array_test {
namespace {

class ArrayFastPathsTest : public ArrayBuiltinsTest {
protected:
    RValue& Num(double d) {
        RValue v;
        v.InitReal(d);
        return Keep(v);
    }
};

TEST_F(ArrayFastPathsTest, GetTruncatesRealIndicesAndRefusesThoseOutside) {
    RValue& a = V("[10, 11, 12]");
    const struct {
        double index;
        const char* expected;  // the element's text, or the error raised
    } cases[] = {
        {0, "10"},
        {2.9, "12"},
        {-0.5, "10"},  // truncates to 0
        {NAN, "10"},   // reads as index 0, as the general read has it
        {3, "array_get :: Index [3] out of range [3]"},
        {-1, "array_get :: Index [-1] out of range [3]"},
        {4294967296.0 + 1, "11"},  // the low 32 bits of the whole number
        {1e300, "10"},             // beyond 64 bits: reads as index 0
    };
    for (const auto& c : cases) {
        RValue& index = Num(c.index);
        const std::string error = ErrorOf("array_get", {&a, &index});
        if (!error.empty()) {
            EXPECT_EQ(error, c.expected) << c.index;
            continue;
        }
        EXPECT_EQ(Text(Call("array_get", {&a, &index})), c.expected) << c.index;
    }
}

TEST_F(ArrayFastPathsTest, GetDoesWhatTheGeneralReadDoesAroundTheElement) {
    // A pending index error is cleared, not raised; an array without an owner takes the current
    // one; a text element comes back with a reference of its own.
    RValue& a = V("[\"kept\", 2]");
    a.arr->owner = nullptr;
    int token = 0;
    g_CurrentArrayOwner = &token;
    g_ArrayIndexError = {true, 7, 0, 1, -1};
    RValue& zero = Num(0);
    RValue text = Call("array_get", {&a, &zero});
    EXPECT_FALSE(g_ArrayIndexError.pending);
    EXPECT_EQ(a.arr->owner, &token);
    ASSERT_EQ(text.Kind(), VALUE_STRING);
    EXPECT_EQ(text.str, a.arr->elements[0].str);
    EXPECT_EQ(text.str->count.load(), 2);

    // The general read answers everything else the same way: integer kinds, the raw form.
    RValue index32;
    index32.InitInt32(1);
    EXPECT_EQ(Text(Call("array_get", {&a, &Keep(index32)})), "2");
    RValue& yes = V("true");
    EXPECT_EQ(Text(Call("array_get", {&a, &zero, &yes})), "kept");
}

TEST_F(ArrayFastPathsTest, PushesAndPopsAcrossStorageGrowingAndShrinking) {
    RValue& a = V("[]");
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 100; ++i) {
            Call("array_push", {&a, &Num(i)});
            ASSERT_EQ(a.arr->length, i + 1);
        }
        for (int i = 0; i < 100; ++i) EXPECT_EQ(a.arr->elements[i].real, i);
        for (int i = 99; i >= 0; --i) {
            RValue& last = Call("array_pop", {&a});
            ASSERT_EQ(last.Kind(), VALUE_REAL);
            EXPECT_EQ(last.real, i);
            ASSERT_EQ(a.arr->length, i);
        }
        EXPECT_EQ(Text(Call("array_pop", {&a})), "undefined");
    }
    // A resize in between leaves pushes appending after it.
    Call("array_push", {&a, &Num(1)});
    Call("array_resize", {&a, &Num(40)});
    Call("array_push", {&a, &Num(2)});
    ASSERT_EQ(a.arr->length, 41);
    EXPECT_EQ(a.arr->elements[40].real, 2);
    Call("array_resize", {&a, &Num(1)});
    Call("array_push", {&a, &Num(3)});
    EXPECT_EQ(Text(a), "[ 1,3 ]");
}

TEST_F(ArrayFastPathsTest, PushedAndPoppedValuesKeepTheirReferencesAndFlags) {
    RValue& a = V("[1, 2, 3]");
    RValue& text = V("\"t\"");
    RValue& inner = V("[5]");
    RValue flagged;
    flagged.InitReal(4);
    flagged.flags = 0x2;
    Call("array_push", {&a, &text});
    Call("array_push", {&a, &inner});
    Call("array_push", {&a, &Keep(flagged)});
    EXPECT_EQ(text.str->count.load(), 2);
    EXPECT_EQ(a.arr->elements[5].flags, 0x2u);
    EXPECT_EQ(Text(a), "[ 1,2,3,\"t\",[ 5 ],4 ]");

    EXPECT_EQ(Text(Call("array_pop", {&a})), "4");
    EXPECT_EQ(Text(Call("array_pop", {&a})), "[ 5 ]");
    RValue& popped = Call("array_pop", {&a});
    EXPECT_EQ(popped.str, text.str);
    EXPECT_EQ(text.str->count.load(), 2);  // moved to the result, not copied
    EXPECT_EQ(Text(a), "[ 1,2,3 ]");
}

TEST_F(ArrayFastPathsTest, ImmutableArraysRefuseEvenWithRoom) {
    RValue& a = V("[1, 2, 3]");
    Call("array_push", {&a, &Num(4)});
    Call("array_pop", {&a});  // the storage now has room to spare
    MakeImmutable(a);
    EXPECT_EQ(ErrorOf("array_push", {&a, &Num(5)}), "array_push :: argument 0 cannot be an immutable array");
    EXPECT_EQ(ErrorOf("array_pop", {&a}), "array_pop :: argument 0 cannot be an immutable array");
    EXPECT_EQ(a.arr->length, 3);
}

}  // namespace
}  // namespace array_test
