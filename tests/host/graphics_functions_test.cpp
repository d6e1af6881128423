// The graphics family's table: its names in their order with their argument counts, the
// "color" twin of every "colour" name, and the rows whose routines are still to come.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runner/graphics/draw_builtins.h"
#include "runner/host/graphics_functions.h"
#include "runner/host/main_loop.h"
#include "runner/script/registry/function_registry.h"
#include "runner/sprite/sprite_draw_builtins.h"
#include "tests/support/builtin_call.h"
#include "tests/support/runtime_harness.h"

namespace graphics_functions_test {

// Registers the family anew for each test on top of a running test runtime, then looks rows up by
// name or position or calls them through BuiltinCaller.
class GraphicsFunctionsTest : public ::testing::Test, protected BuiltinCaller {
protected:
    void SetUp() override {
        runtime.emplace(&clock);
        Graphics_RegisterFunctions();
    }
    void TearDown() override {
        // Before the runtime goes, so that what the caller holds is released while the runtime
        // still exists.
        Release();
        runtime.reset();
    }
    // Answers null for an unknown name, so a test that takes names from a table checks the result
    // before reading it.
    static const BuiltinFunctionEntry* Entry(const char* name) {
        int32_t index = -1;
        return Function_Find(name, &index) ? Function_Entry(index) : nullptr;
    }
    static int32_t IndexOf(const char* name) {
        int32_t index = -1;
        Function_Find(name, &index);
        return index;
    }

    // Declared before the runtime, which is given its address: members are destroyed in reverse
    // order, so the clock outlives it.
    FakeClock clock;
    std::optional<test_support::RuntimeHarness> runtime;
    // A member, so it is built before SetUp runs and the registration happens inside its scope.
    FunctionTableScope table_;
};

TEST_F(GraphicsFunctionsTest, EveryNameInItsPlaceWithItsCount) {
    // Positions are part of what is kept: a name inserted in the middle moves every later row, so
    // this count and the pinned positions below have to change with it.
    EXPECT_EQ(Function_Count(), 294);
    struct Case {
        int32_t index;
        const char* name;
        int32_t count;
    };
    const Case cases[] = {
        {0, "display_get_width", 0},
        {8, "draw_enable_drawevent", 1},
        {62, "screen_save", 1},
        {64, "draw_getpixel", 2},
        {66, "draw_set_colour", 1},
        {67, "draw_set_color", 1},
        {292, "dbg_add_font_glyphs", -1},
        {293, "window_get_fitted_size", 2},
    };
    for (const Case& c : cases) {
        // The fatal check on the next line keeps a position past the end from being read through
        // null.
        const BuiltinFunctionEntry* e = Function_Entry(c.index);
        ASSERT_NE(e, nullptr) << c.index;
        EXPECT_STREQ(e->name, c.name) << c.index;
        EXPECT_EQ(e->argumentCount, c.count) << c.name;
    }
    const std::pair<const char*, int32_t> counts[] = {
        {"draw_healthbar", 11}, {"draw_rectangle_colour", 9}, {"draw_vertex_texture_colour", 6},
        {"surface_create", -1}, {"draw_sprite_general", 16},  {"draw_text_ext_transformed_colour", 13},
        {"skeleton_attachment_create_colour", 10}, {"window_get_visible_rects", 4},
    };
    for (auto [name, count] : counts) {
        const BuiltinFunctionEntry* e = Entry(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->argumentCount, count) << name;
    }
}

TEST_F(GraphicsFunctionsTest, EveryColourNameHasItsColorTwinRightAfterIt) {
    int32_t twins = 0;
    // The check starts from the "colour" spelling. For "draw_set_colour" the word is found at 9
    // and its six letters are replaced, giving "draw_set_color", which must be the very next row
    // with the same routine and count.
    for (int32_t i = 0; i < Function_Count(); ++i) {
        const BuiltinFunctionEntry* e = Function_Entry(i);
        std::string name = e->name;
        const size_t at = name.find("colour");
        if (at == std::string::npos) continue;
        ++twins;
        const BuiltinFunctionEntry* twin = Function_Entry(i + 1);
        ASSERT_NE(twin, nullptr) << name;
        // Changes `name` itself, which is why the messages after it use e->name.
        EXPECT_EQ(std::string(twin->name), name.replace(at, 6, "color"));
        EXPECT_EQ(twin->routine, e->routine) << e->name;
        EXPECT_EQ(twin->argumentCount, e->argumentCount) << e->name;
    }
    // Without this the test would pass if no name matched at all.
    EXPECT_GT(twins, 0);
}

TEST_F(GraphicsFunctionsTest, RowsPointAtTheirFamiliesRoutines) {
    EXPECT_EQ(Entry("draw_sprite")->routine, &F_DrawSprite);
    EXPECT_EQ(Entry("draw_self")->routine, &F_DrawSelf);
    EXPECT_EQ(Entry("merge_color")->routine, &F_MergeColour);
    // colour_get_red and color_get_red answer alike.
    for (const char* name : {"colour_get_red", "color_get_red"}) {
        // Red is the low byte of a colour, so 0x0000ff is full red and gives 255.
        EXPECT_EQ(Call(name, {Num(0x0000ff)}).real, 255) << name;
    }
}

// Shows that real routines answer, by the errors they raise themselves. Two of the messages are
// compared whole, so their exact wording must stay as it is.
TEST_F(GraphicsFunctionsTest, EveryFamilyRunsInItsRowsPlace) {
    // The last family to come, the debug views: a reference outside the table is refused.
    EXPECT_NE(Error("dbg_color", {Num(100000)}).find("invalid reference to"), std::string::npos);
    EXPECT_EQ(Error("skeleton_animation_set", {}), "skeleton_animation_set() must be called in an instance context");
    EXPECT_EQ(Error("draw_path", {Num(999)}), "Trying to drawn non-existing path.");
    // The rows stay put: the family's routine replaces the placeholder in its own place.
    EXPECT_EQ(IndexOf("skeleton_animation_set") + 1, IndexOf("skeleton_animation_get"));
}

// Off comes first, so the switch is seen to change, and on comes last, which leaves the shared
// pacing state drawing for the tests that follow.
TEST_F(GraphicsFunctionsTest, TheDrawEventSwitchTurnsFrameDrawingOffAndOn) {
    RValue off;
    off.InitBool(false);
    Call("draw_enable_drawevent", {off});
    EXPECT_FALSE(g_FramePacing.drawingOn);
    RValue on;
    on.InitBool(true);
    Call("draw_enable_drawevent", {on});
    EXPECT_TRUE(g_FramePacing.drawingOn);
}

}  // namespace graphics_functions_test
