// The vertex_format_* built-ins called as compiled code calls them: their order in the table,
// the formats they build and the errors of misplaced calls.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runner/graphics/vertex_format.h"
#include "runner/graphics/vertex_format_builtins.h"
#include "runner/script/code/entry_points.h"
#include "runner/script/error/error.h"
#include "runner/script/registry/function_registry.h"
#include "runner/script/registry/variable_registry.h"
#include "runner/script/value/ref_array.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace {

// The format table is global, so SetUp clears it before registering the built-ins and TearDown
// clears it again, which keeps one test's formats out of the next. The runtime is created before
// anything else and reset last, after Release, because the calls and the values they return live
// within it.
class VertexFormatBuiltinsTest : public ::testing::Test, public BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        VertexFormat_DeleteAll();
        VertexFormat_RegisterFunctions();
    }
    void TearDown() override {
        Release();
        VertexFormat_DeleteAll();
        runtime.reset();
    }
    // Looks a member up by name and returns it as a double, so it suits only members that hold
    // numbers. The number is copied out before Free gives the value up. A failed lookup is
    // reported with the member's name and the test goes on; ASSERT can't be used here, as it needs
    // a function returning void.
    static double Member(const RValue& s, const char* name) {
        RValue out;
        out.InitUndefined();
        EXPECT_TRUE(Object_GetVariableValue(s.obj, Variable_GetIdForName(name), ARRAY_NO_INDEX, &out, false, false))
            << name;
        const double v = out.real;
        out.Free();
        return v;
    }
    // Begins, runs the adds and ends; the result of vertex_format_end.
    RValue Build(const std::vector<const char*>& adds) {
        Call("vertex_format_begin", {});
        // Each add is called without arguments, so vertex_format_add_custom, which takes two,
        // can't go through here and is called directly.
        for (const char* add : adds) Call(add, {});
        return Call("vertex_format_end", {});
    }

    // Declared ahead of the runtime, which is given its address: members are destroyed in reverse
    // order, so the clock outlives the runtime.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    FunctionTableScope table_;
};

TEST_F(VertexFormatBuiltinsTest, RegisteredInTheirOrderWithTheirArgumentCounts) {
    const std::vector<std::pair<std::string, int32_t>> expected = {
        {"vertex_format_begin", 0},         {"vertex_format_add_position", 0}, {"vertex_format_add_position_3d", 0},
        {"vertex_format_add_colour", 0},    {"vertex_format_add_color", 0},    {"vertex_format_add_normal", 0},
        {"vertex_format_add_textcoord", 0}, {"vertex_format_add_texcoord", 0}, {"vertex_format_add_custom", 2},
        {"vertex_format_end", 0},           {"vertex_format_delete", 1},       {"vertex_format_get_info", 1},
    };
    // This has to stop the test on a mismatch, since the loop runs to Function_Count() and would
    // read past the end of expected if the table were longer.
    ASSERT_EQ(Function_Count(), int32_t(expected.size()));
    for (int32_t i = 0; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* e = Function_Entry(i);
        EXPECT_EQ(e->name, expected[size_t(i)].first);
        EXPECT_EQ(e->argumentCount, expected[size_t(i)].second) << e->name;
    }
}

TEST_F(VertexFormatBuiltinsTest, EndGivesAReferenceAndGetInfoDescribesTheFormat) {
    const RValue ref = Build({"vertex_format_add_position", "vertex_format_add_color", "vertex_format_add_texcoord"});
    ASSERT_EQ(ref.Kind(), uint32_t(VALUE_REF));
    // The reference packs two halves: the kind of reference in the upper 32 bits and the format's
    // id in the lower 32. The id's own top byte is 1.
    EXPECT_EQ(uint32_t(ref.bits >> 32), uint32_t(REFTYPE_VERTEX_FORMAT));
    EXPECT_EQ(uint32_t(ref.bits) & 0xFF000000u, 0x1000000u);
    // A custom element of usage 5 is stored as a texture coordinate.
    Call("vertex_format_begin", {});
    Call("vertex_format_add_position_3d", {});
    Call("vertex_format_add_custom", {Num(1), Num(5)});
    const RValue second = Call("vertex_format_end", {});
    const uint32_t secondId = uint32_t(second.bits);
    EXPECT_EQ(secondId, uint32_t(ref.bits) + 1);  // ids count on, never reused

    const RValue info = Call("vertex_format_get_info", {ref});
    ASSERT_EQ(info.Kind(), uint32_t(VALUE_OBJECT));
    // 8 bytes of 2D position, 4 of colour and 8 of texture coordinate make 20.
    EXPECT_EQ(Member(info, "stride"), 20);
    EXPECT_EQ(Member(info, "num_elements"), 3);
    const RValue custom = Call("vertex_format_get_info", {Num(secondId)});  // a plain number reads too
    RValue elements;
    elements.InitUndefined();
    ASSERT_TRUE(Object_GetVariableValue(custom.obj, Variable_GetIdForName("elements"), ARRAY_NO_INDEX, &elements,
                                        false, false));
    ASSERT_EQ(elements.Kind(), uint32_t(VALUE_ARRAY));
    ASSERT_EQ(elements.arr->length, 2);
    // The 3D position takes 12 bytes at offset 0, so the custom element starts at 12. Its type 1
    // is 4 bytes, and the usage 5 it was given reads back as 4.
    struct Want { double usage, type, size, offset; } want[2] = {{1, 3, 12, 0}, {4, 1, 4, 12}};
    for (int i = 0; i < 2; ++i) {
        const RValue& e = elements.arr->elements[i];
        EXPECT_EQ(Member(e, "usage"), want[i].usage) << i;
        EXPECT_EQ(Member(e, "type"), want[i].type) << i;
        EXPECT_EQ(Member(e, "size"), want[i].size) << i;
        EXPECT_EQ(Member(e, "offset"), want[i].offset) << i;
    }
    elements.Free();

    Call("vertex_format_delete", {ref});
    EXPECT_EQ(Call("vertex_format_get_info", {ref}).Kind(), uint32_t(VALUE_UNDEFINED));
    Call("vertex_format_delete", {Num(12345)});  // unknown: nothing happens
    // Neither deleting the first format nor the unknown id touched the second one.
    EXPECT_NE(VertexFormat_Find(secondId), nullptr);
}

TEST_F(VertexFormatBuiltinsTest, MisplacedCallsRaiseTheirErrorsAndLeaveTheBuilderAsItWas) {
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } outside[] = {
        {"vertex_format_add_position", {}, "vertex_format_add_position(): haven't started a new format."},
        {"vertex_format_add_position_3d", {}, "vertex_format_add_position_3d(): haven't started a new format."},
        {"vertex_format_add_color", {}, "vertex_format_add_colour(): haven't started a new format."},
        {"vertex_format_add_normal", {}, "vertex_format_add_normal(): haven't started a new format."},
        {"vertex_format_add_texcoord", {}, "vertex_format_add_textcoord(): haven't started a new format."},
        {"vertex_format_add_custom", {Num(7), Num(1)}, "vertex_format_add_custom(): illegal types"},
        {"vertex_format_add_custom", {Num(1), Num(15)}, "vertex_format_add_custom(): illegal usage"},
        {"vertex_format_end", {}, "vertex_format_end(): Can't end format, you haven't started one yet."},
        {"vertex_format_begin", {Num(1)}, "vertex_format_begin(): Illegal argument count"},
    };
    // Searched as a substring, so any text the error report puts around the message doesn't
    // matter.
    for (Case& c : outside) EXPECT_NE(Error(c.name, c.args).find(c.error), std::string::npos) << c.name;

    // This succeeds only because the begin with a surplus argument above was refused before it
    // opened a format.
    Call("vertex_format_begin", {});
    Call("vertex_format_add_position", {});
    EXPECT_NE(Error("vertex_format_begin", {}).find("vertex_format_begin(): Can't start a new format, still creating another one."),
              std::string::npos);
    // Counting from 1 allows for the position already added: 1 + 31 normals fill the 32 places.
    for (int i = 1; i < 32; ++i) Call("vertex_format_add_normal", {});
    EXPECT_NE(Error("vertex_format_add_colour", {}).find("vertex_format_add_colour(): Too many elements"), std::string::npos);
    // A custom element past the 32nd is still added, with no bit of its own.
    EXPECT_EQ(Error("vertex_format_add_custom", {Num(5), Num(2)}), "");
    const RValue ref = Call("vertex_format_end", {});  // the first format, still open, ends whole
    const VertexFormat* format = VertexFormat_Find(uint32_t(ref.bits));
    ASSERT_NE(format, nullptr);
    // 1 position, 31 normals and the custom element make 33, so the refused colour left nothing
    // behind, and the refused begin did not drop the position at offset 0.
    EXPECT_EQ(format->elements.size(), 33u);
    EXPECT_EQ(format->elements[0].offset, 0u);
    EXPECT_EQ(format->elements.back().bit, 0u);
    // The first 32 elements set one bit each and fill the mask; the 33rd has bit 0 and adds
    // nothing to it.
    EXPECT_EQ(format->elementMask, 0xFFFFFFFFu);
}

}  // namespace
