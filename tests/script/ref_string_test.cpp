// Counted string records and the repetition of a string.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/script/value/gc.h"
#include "runner/script/value/ref_array.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace {

TEST(RefStringTest, RecordsCopyTheirText) {
    char source[] = "mutable";
    // The record is made from a writable local array, so the later write to its first byte would
    // show up in the record if New had only kept the pointer.
    RefString* r = RefString::New(source);
    source[0] = 'X';
    EXPECT_STREQ(r->Text(), "mutable");
    EXPECT_EQ(r->Length(), 7);
    EXPECT_EQ(r->count.load(), 1);
    RefString::Release(r);

    // A null source still yields a record, not a null pointer, so it is released like any other.
    RefString* none = RefString::New(nullptr);
    EXPECT_EQ(none->Text(), nullptr);
    EXPECT_EQ(none->Length(), 0);
    RefString::Release(none);
}

TEST(RefStringTest, SetStringFromItsOwnText) {
    RValue v;
    RValue_InitString(&v, "prefix-rest");
    // "prefix-" is 7 bytes long, so the argument points into the very record being replaced. The
    // setter has to copy "rest" before it drops the old record, or it would read freed text.
    RValue_SetString(&v, v.str->text + 7);  // the only reference to the old text
    EXPECT_STREQ(RValue_StringText(v), "rest");
    v.Free();
}

struct RepeatCase {
    const char* name;
    RValue count;
    const char* text;  // null: the right operand is the number 5
    const char* expect;
};

RValue Real(double v) { RValue r; r.InitReal(v); return r; }
RValue Int32(int32_t v) { RValue r; r.InitInt32(v); return r; }

TEST(RefStringTest, RepeatMakesTheLeftAString) {
    const RepeatCase cases[] = {
        {"three times", Real(3), "ab", "ababab"},
        {"int32 count", Int32(2), "ab", "abab"},
        {"one byte, once", Real(1), "a", "a"},
        {"one byte, grown several times", Real(5), "a", "aaaaa"},
        {"zero times", Real(0), "ab", ""},
        {"negative count", Real(-2), "ab", ""},
        {"empty text", Real(4), "", ""},
        {"not a string", Real(2), nullptr, ""},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        // String_Repeat reads the count from its left operand and leaves the result there, so each
        // case works on a copy of its row.
        RValue left = c.count;
        RValue right;
        if (c.text) RValue_InitString(&right, c.text);
        else right.InitReal(5);
        String_Repeat(&left, &right);
        ASSERT_EQ(left.Kind(), VALUE_STRING);
        EXPECT_STREQ(RValue_StringText(left), c.expect);
        // Compares the stored length with the expected text, which the terminator-based comparison
        // above cannot check.
        EXPECT_EQ(left.str->Length(), int32_t(std::string(c.expect).size()));
        left.Free();
        right.Free();
    }
}

TEST(RefStringTest, RepeatOfALiteralAndOfALongText) {
    static const char literal[] = "xyz";
    RValue right;
    RValue_InitLiteralString(&right, literal);
    RValue left = Real(1000);
    String_Repeat(&left, &right);
    std::string expect;
    for (int i = 0; i < 1000; ++i) expect += literal;
    EXPECT_EQ(RValue_StringText(left), expect);
    EXPECT_EQ(left.str->Length(), 3000);
    EXPECT_FALSE(left.str->IsLiteral());
    left.Free();
    right.Free();
    EXPECT_STREQ(literal, "xyz");
}

TEST(RefStringTest, StringsInAFreedArrayAreReleased) {
    RValue text;
    RValue_InitString(&text, "kept");
    RValue a;
    a.InitUndefined();
    RValue_MakeArrayWritable(&a, 0)->Assign(text);
    RValue_MakeArrayWritable(&a, 1)->Assign(text);
    // One reference is held by the local value and one by each of the two elements: 1 + 2 = 3.
    // Freeing the array gives back the elements' two, which leaves 1.
    EXPECT_EQ(text.str->count.load(), 3);
    GC_FreeAllObjects();
    EXPECT_EQ(text.str->count.load(), 1);
    text.Free();
}

}  // namespace
