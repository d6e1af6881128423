// The growable text of error messages and the argument block of compiled functions.
#include <gtest/gtest.h>

#include <string>

#include "runner/script/value/gc.h"
#include "runner/script/value/ref_string.h"
#include "runner/script/value/rvalue.h"

namespace {

TEST(TextBuffer, GrowsByThreeHalves) {
    struct Step {
        int32_t appendFirst;  // bytes appended before the reservation
        int32_t reserve;
        int32_t wantCapacity;
    };
    // Each step continues from the state the previous one left.
    const Step steps[] = {
        {0, 10, 15},    // empty: 3/2 of n
        {10, 4, 15},    // exactly room for 4 more and the terminator
        {0, 5, 22},     // 3/2 of the capacity is enough
        {0, 100, 165},  // it is not: 3/2 of (n + length)
    };
    TextBuffer t;
    std::string expected;
    for (const Step& s : steps) {
        std::string bytes(size_t(s.appendFirst), 'x');
        t.Append(bytes.c_str(), bytes.size());
        expected += bytes;
        char* at = t.Reserve(s.reserve);
        EXPECT_EQ(t.capacity, s.wantCapacity) << "reserve " << s.reserve;
        EXPECT_EQ(at, t.data + t.length);
        EXPECT_EQ(std::string(t.Text()), expected);
    }
    t.Free();
    EXPECT_EQ(t.data, nullptr);
    EXPECT_EQ(t.capacity, 0);
    EXPECT_EQ(t.length, 0);
    EXPECT_STREQ(t.Text(), "");
}

TEST(TextBuffer, TinyReservationsStillLeaveRoomForTheTerminator) {
    // Three halves of 0 or 1 rounds down below what is needed.
    for (int32_t n : {0, 1}) {
        TextBuffer t;
        char* at = t.Reserve(n);
        EXPECT_GE(t.capacity - t.length - 1, n);
        EXPECT_EQ(at, t.data);
        t.Free();
    }
    TextBuffer t;
    t.Append("a");
    t.Append("b", 1);
    t.Append(nullptr);
    EXPECT_STREQ(t.Text(), "ab");
    EXPECT_EQ(t.length, 2);
    t.Free();
}

TEST(TextBuffer, AppendValueKeepsLongTextWhole) {
    std::string longText(5000, 'q');
    RValue v;
    RValue_InitString(&v, longText.c_str());
    TextBuffer t;
    t.Append("<");
    t.AppendValue(v);
    t.Append(">");
    EXPECT_EQ(std::string(t.Text()), "<" + longText + ">");
    EXPECT_EQ(t.length, 5002);
    v.Free();

    RValue n;
    n.InitInt32(-12);
    t.AppendValue(n);
    EXPECT_EQ(std::string(t.Text()).substr(5002), "-12");
    t.Free();
}

class ScriptArgsTest : public ::testing::Test {
protected:
    void TearDown() override { GC_FreeAllObjects(); }
};

TEST_F(ScriptArgsTest, CopiesThePassedValuesAndFillsTheRestUndefined) {
    struct Case {
        int32_t passed;
        int32_t declared;
        int32_t wantCount;
    };
    const Case cases[] = {{2, 4, 4}, {3, 1, 3}, {2, 2, 2}, {0, 0, 0}, {0, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.passed) + " passed, " + std::to_string(c.declared) + " declared");
        RValue values[3];
        RValue_InitString(&values[0], "first");
        values[1].InitReal(2);
        values[2].InitInt64(3);
        RValue* passed[3] = {&values[0], &values[1], &values[2]};
        ScriptArgs args;
        args.Init(c.passed, c.declared, passed);
        ASSERT_EQ(args.count, c.wantCount);
        for (int32_t i = 0; i < args.count; ++i) {
            // The pointers address the block's own values, which follow them.
            EXPECT_EQ(args.Pointers()[i], reinterpret_cast<RValue*>(args.Pointers() + args.count) + i);
            if (i >= c.passed) {
                EXPECT_EQ(args[i].Kind(), uint32_t(VALUE_UNDEFINED));
            }
        }
        if (c.passed > 0) {
            EXPECT_EQ(args[0].str, values[0].str);
            EXPECT_EQ(values[0].str->count.load(), 2);
        }
        if (c.passed > 2) {
            EXPECT_EQ(args[2].i64, 3);
        }
        args.Free();
        EXPECT_EQ(args.block, nullptr);
        EXPECT_EQ(args.count, 0);
        EXPECT_EQ(values[0].str->count.load(), 1);
        values[0].Free();
    }
}

}  // namespace
