/*
 * Checks the table of built-in variables as a whole: which id each name has, which rows can be
 * written, how refused writes behave, and that a refill gives the same table. The fixture has
 * already filled the table, so these tests mostly look rows up by name or walk the ids from 0 to
 * the count. Two tests go through the object and global paths to show how the table's rules reach
 * callers, including structs that carry variables of built-in names.
 */
#include <gtest/gtest.h>

#include <string>

#include "runner/instance/variables/builtin_variables_init.h"
#include "tests/instance/variables_fixture.h"

namespace variables_test {
namespace {

using VariablesRegistry = VariablesWorld;

// An id is a row's position, so adding or moving a row shifts the ones after it and breaks the
// samples below. argument9 and argument10 are neighbours, which shows numeric and not alphabetical
// order.
TEST_F(VariablesRegistry, IdsAreTheFixedRowOrder) {
    const struct {
        const char* name;
        int32_t id;
    } cases[] = {
        {"x", 0},
        {"alarm", 16},
        {"image_index", 27},
        {"async_load", 53},
        {"phy_rotation", 56},
        {"display_aa", 84},
        {"drawn_by_sequence", 90},
        {"argument_relative", 91},
        {"argument9", 102},
        {"argument10", 103},
        {"argument_count", 109},
        {"room", 116},
        {"room_speed", 137},
        {"background_colour", 141},
        {"view_camera", 176},
        {"audio_bus_main", 210},
        {"os_type", 211},
        {"rollback_current_frame", 217},
        {"wallpaper_config", 223},
        {"wallpaper_subscription_data", 224},
    };
    for (const auto& c : cases) EXPECT_EQ(BuiltinVar_Find(c.name), c.id) << c.name;
    EXPECT_EQ(BuiltinVar_Count(), 225);
    // The mark falls between drawn_by_sequence at 90 and argument_relative at 91.
    EXPECT_EQ(BuiltinVar_InstanceMark(), 91);
    // Names are case-sensitive.
    EXPECT_EQ(BuiltinVar_Find("Room_speed"), -1);
    EXPECT_EQ(BuiltinVar_Find("room_Speed"), -1);
    // Every row is its own name's row, and every row can be read.
    for (int32_t id = 0; id < BuiltinVar_Count(); ++id) {
        // A name listed twice would find the same id for both rows, and this check would fail for
        // one of them.
        EXPECT_EQ(BuiltinVar_Find(BuiltinVar_GetName(id)), id) << BuiltinVar_GetName(id);
        EXPECT_NE(BuiltinVar_Entry(id)->getter, nullptr) << BuiltinVar_GetName(id);
    }
}

TEST_F(VariablesRegistry, WritableRowsAreThoseWithASetter) {
    int32_t settable = 0;
    // settable is added up as a number, which counts rows because it is 1 for a writable row and 0
    // for a read-only one.
    for (int32_t id = 0; id < BuiltinVar_Count(); ++id) settable += BuiltinVar_Entry(id)->settable;
    EXPECT_EQ(settable, 133);
    for (const char* name : {"room_width", "room_height", "font_texture_page_size", "x", "alarm", "argument",
                             "argument15", "score", "keyboard_string", "drawn_by_sequence"})
        EXPECT_EQ(BuiltinVar_Entry(BuiltinVar_Find(name))->settable, 1) << name;
    for (const char* name : {"argument_count", "debug_mode", "async_load", "event_data", "in_sequence",
                             "sequence_instance", "id", "path_index", "bbox_left", "fps", "os_type"})
        EXPECT_EQ(BuiltinVar_Entry(BuiltinVar_Find(name))->settable, 0) << name;
}

TEST_F(VariablesRegistry, ReadOnlyWritesAreRefusedOnBothPaths) {
    Object(0, "oThing", {});
    ASSERT_TRUE(Object_Link());
    CInstance* self = Make(0);
    const int32_t idBefore = self->id;
    // The first path goes through the instance, the next two write globals directly; the messages
    // differ only in the variable's name.
    EXPECT_EQ(ErrorOf([&] { Write(self, "id", 5); }), "unable to set built in variable id\n");
    EXPECT_EQ(self->id, idBefore);
    EXPECT_EQ(ErrorOf([&] { SetGlobal("argument_count", 3); }), "unable to set built in variable argument_count\n");
    EXPECT_EQ(ErrorOf([&] { SetGlobal("fps", 3); }), "unable to set built in variable fps\n");
    // Without the exception the write reports false and changes nothing.
    ScriptErrorSuppressor quiet;
    EXPECT_FALSE(Write(self, "bbox_left", 5));
    EXPECT_FALSE(SetGlobal("instance_count", 5));
}

TEST_F(VariablesRegistry, AStructKeepsItsOwnVariablesOfBuiltInNames) {
    RValue value;
    value.InitUndefined();
    Struct_New(&value);
    QZObjectBase* object = value.obj;
    // The global object now refers to the struct, so it stays reachable while the test reads and
    // writes it.
    global->AddNamedObject("held", object, 0);  // keep it rooted
    // Reading x of a struct that has none finds nothing; writing it makes its own variable.
    RValue before = Read(object, "x");
    // Unset, not undefined: the lookup stored nothing in the result, although x is a built-in
    // name.
    EXPECT_EQ(before.Kind(), VALUE_UNSET);
    EXPECT_TRUE(Write(object, "x", 5));
    EXPECT_EQ(ReadReal(object, "x"), 5);
    // A global built-in is never read through an object.
    EXPECT_EQ(Read(object, "room").Kind(), VALUE_UNSET);
    value.Free();
}

TEST_F(VariablesRegistry, ARelaunchFillsTheSameIds) {
    // Emptying the table first makes the fill start from nothing, so the ids have to come out the
    // same from the row order alone.
    BuiltinVar_Clear();
    EXPECT_EQ(BuiltinVar_Count(), 0);
    Variable_BuiltIn_Init();
    EXPECT_EQ(BuiltinVar_Find("image_index"), 27);
    EXPECT_EQ(BuiltinVar_Count(), 225);
    // A second fill without a release does not add rows twice.
    Variable_BuiltIn_Init();
    EXPECT_EQ(BuiltinVar_Count(), 225);
}

}  // namespace
}  // namespace variables_test
