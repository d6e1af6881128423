// The game family's registration (its order is the function indices compiled code uses) and the
// game and room control built-ins.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runner/host/scheduler.h"
#include "runner/platform/timing.h"
#include "tests/instance/builtins_fixture.h"

namespace builtins_test {
namespace {

// One expected registration. A count of -1 marks a routine that takes a varying number of
// arguments, as instance_destroy and game_end do here.
struct Row {
    const char* name;
    int32_t count;
};

// Row i is compared with the registry entry at 1 + i, so a row inserted, dropped or moved makes
// the rows after it fail too. A new built-in goes in at the position where it is registered.
const Row kFamily[] = {
    {"move_random", 2}, {"place_free", 2}, {"place_empty", 2}, {"place_meeting", 3}, {"place_snapped", 2},
    {"move_snap", 2}, {"move_towards_point", 3}, {"move_contact_solid", 2}, {"move_contact_all", 2},
    {"move_outside_solid", 2}, {"move_outside_all", 2}, {"move_and_collide", 5}, {"move_bounce_solid", 1},
    {"move_bounce_all", 1}, {"move_wrap", 3}, {"motion_set", 2}, {"motion_add", 2}, {"distance_to_point", 2},
    {"distance_to_object", 1}, {"path_start", 4}, {"path_end", 0}, {"mp_linear_step", 4}, {"mp_linear_path", 5},
    {"mp_linear_step_object", 4}, {"mp_linear_path_object", 5}, {"mp_potential_settings", 4},
    {"mp_potential_step", 4}, {"mp_potential_path", 6}, {"mp_potential_step_object", 4},
    {"mp_potential_path_object", 6}, {"mp_grid_create", 6}, {"mp_grid_destroy", 1}, {"mp_grid_clear_all", 1},
    {"mp_grid_clear_cell", 3}, {"mp_grid_clear_rectangle", 5}, {"mp_grid_add_cell", 3}, {"mp_grid_get_cell", 3},
    {"mp_grid_add_rectangle", 5}, {"mp_grid_add_instances", 3}, {"mp_grid_path", 7}, {"mp_grid_draw", 1},
    {"mp_grid_to_ds_grid", 1}, {"collision_point", 5}, {"collision_point_list", 7}, {"collision_rectangle", 7},
    {"collision_rectangle_list", 9}, {"collision_circle", 6}, {"collision_circle_list", 8},
    {"collision_ellipse", 7}, {"collision_ellipse_list", 9}, {"collision_line", 7}, {"collision_line_list", 9},
    {"instance_find", 2}, {"instance_exists", 1}, {"instance_number", 1}, {"instance_position", 3},
    {"instance_position_list", 4}, {"instance_nearest", 3}, {"instance_furthest", 3}, {"instance_place", 3},
    {"instance_place_list", 5}, {"instance_create_depth", 4}, {"instance_create_layer", 4}, {"instance_copy", 1},
    {"instance_change", 2}, {"instance_destroy", -1}, {"position_empty", 2}, {"position_meeting", 3},
    {"position_destroy", 2}, {"position_change", 4}, {"instance_id_get", 1}, {"instance_deactivate_all", 1},
    {"instance_deactivate_object", 1}, {"instance_deactivate_region", 6}, {"instance_activate_all", 0},
    {"instance_activate_object", 1}, {"instance_activate_region", 5}, {"room_goto", 1},
    {"room_goto_previous", 0}, {"room_goto_next", 0}, {"room_previous", 1}, {"room_next", 1},
    {"room_restart", 0}, {"game_end", -1}, {"game_restart", 0}, {"game_load", 1}, {"game_save", 1},
    {"game_save_buffer", 1}, {"game_load_buffer", 1}, {"game_change", 2}, {"sleep", 1},
    {"scheduler_resolution_set", 1}, {"scheduler_resolution_get", 0}, {"point_in_rectangle", 6},
    {"point_in_triangle", 8}, {"point_in_circle", 5}, {"rectangle_in_rectangle", 8},
    {"rectangle_in_triangle", 10}, {"rectangle_in_circle", 7},
};
// Taken from the table, so the loops below follow it when rows are added.
constexpr int32_t kFamilySize = int32_t(sizeof(kFamily) / sizeof(kFamily[0]));

TEST(GameRegistration, AppendsTheNinetyNineBuiltInsInOrderWithTheirCounts) {
    FunctionTableScope table;
    // This takes index 0, so move_random is expected at 1 and the last row at 99.
    Function_Add("earlier_family", nullptr, 0, false);  // the family follows what is there
    Game_RegisterFunctions();
    // Without the literal, a built-in dropped from both the table and the registration would go
    // unnoticed, since the two lists would still agree.
    ASSERT_EQ(kFamilySize, 99);
    // An assertion that stops the test, because the loop goes on to look up entries 1 to 99.
    ASSERT_EQ(Function_Count(), 1 + kFamilySize);
    for (int32_t i = 0; i < kFamilySize; ++i) {
        const BuiltinFunctionEntry* e = Function_Entry(1 + i);
        ASSERT_NE(e, nullptr);
        // Wrapping the name in a string compares the characters; two char pointers would be
        // compared by address.
        EXPECT_EQ(std::string(e->name), kFamily[i].name) << "position " << i;
        EXPECT_EQ(e->argumentCount, kFamily[i].count) << kFamily[i].name;
        EXPECT_NE(e->routine, nullptr) << kFamily[i].name;
    }
}

// Adds nothing to the shared world; it gives these tests a suite name of their own.
class GameBuiltinsTest : public BuiltinsWorld {};

// Every routine, given exactly its registered count of arguments in a block of that size (none for
// any-count ones), reads nothing past it; the address sanitizer build shows a read outside.
TEST_F(GameBuiltinsTest, NoRoutineReadsPastTheArgumentsPassed) {
    Object(0, "oAny", {});
    LinkObjects();
    CInstance* self = Make(0, 8, 8);
    // The fixture's table may hold other built-ins ahead of the family, so the start is looked up
    // by the name in row 0 and row i is then found at first + i.
    int32_t first = -1;
    ASSERT_TRUE(Function_Find("move_random", &first));
    // The loop also goes through sleep, so the real wait is replaced by a function that does
    // nothing.
    Timing_SetSleepFunction([](int64_t) {});
    for (int32_t i = 0; i < kFamilySize; ++i) {
        const BuiltinFunctionEntry* e = Function_Entry(first + i);
        const int32_t count = e->argumentCount < 0 ? 0 : e->argumentCount;
        // The block is allocated with exactly count elements, so a read of one more falls outside
        // the allocation. For a count of 0 the routine gets a null pointer instead.
        std::unique_ptr<RValue[]> args(count ? new RValue[size_t(count)] : nullptr);
        for (int32_t a = 0; a < count; ++a) args[a].InitReal(0);
        RValue result;
        result.InitUndefined();
        // The routine is called straight from its entry, so the test sets the current built-in by
        // hand and puts the former one back afterwards.
        const BuiltinFunctionEntry* saved = g_CurrentBuiltin;
        g_CurrentBuiltin = e;
        // Refusals of zero arguments (an undefined path, say) are fine: only the reads matter.
        ErrorOf([&] { e->routine(result, self, self, count, args.get()); });
        g_CurrentBuiltin = saved;
        result.Free();
        // Routines such as room_goto and game_end leave a request here; clearing it lets the next
        // routine start without one.
        PendingRoom = kPendingNone;
    }
    Timing_SetSleepFunction(nullptr);
    // The loop has also called scheduler_resolution_set, and that setting would outlast this test.
    Timing_UnsetSchedulerResolution();
}

TEST_F(GameBuiltinsTest, GameEndKeepsTheExitCodeUnlessGivenOne) {
    Call("game_end", {});
    EXPECT_EQ(g_ExitCode, 0);
    EXPECT_EQ(PendingRoom, kPendingGameEnd);
    // The console line ends with the exit code, here the 0 left by a call without arguments.
    EXPECT_NE(frame_test::ConsoleText().find("###game_end###0\n"), std::string::npos);

    Command_ResetGameEnd();
    PendingRoom = kPendingNone;
    Call("game_end", {Num(3)});
    EXPECT_EQ(g_ExitCode, 3);
    EXPECT_EQ(PendingRoom, kPendingGameEnd);
    // There is no reset before this call, so leaving the argument out keeps the 3 given earlier
    // and does not go back to 0.
    Call("game_end", {});
    EXPECT_EQ(g_ExitCode, 3);

    // The direct form converts with the plain conversion.
    Command_ResetGameEnd();
    PendingRoom = kPendingNone;
    // 7.9 must arrive as 7: the fraction is cut off, where rounding would give 8.
    RValue code = Num(7.9);
    game_end_direct(1, &code);
    EXPECT_EQ(g_ExitCode, 7);
    EXPECT_EQ(PendingRoom, kPendingGameEnd);
}

// PendingRoom holds either a room index or one of the kPending values. The calls here write it and
// leave the current room as it is, which is why several can follow one another without a room
// change in between.
TEST_F(GameBuiltinsTest, RoomChangesAreRequestsForTheFrameLoop) {
    Call("room_goto", {Num(2)});
    EXPECT_EQ(PendingRoom, 2);
    Call("room_goto", {Ref(REFTYPE_ROOM, 1)});
    EXPECT_EQ(PendingRoom, 1);
    Call("room_goto_next", {});
    EXPECT_EQ(PendingRoom, 1);
    Call("game_restart", {});
    EXPECT_EQ(PendingRoom, kPendingRestart);

    // Cleared first, so the 1 below can come only from the direct call. Room 0 is still current,
    // as the earlier requests were not carried out.
    PendingRoom = kPendingNone;
    room_goto_next_direct();
    EXPECT_EQ(PendingRoom, 1);
    game_restart_direct();
    EXPECT_EQ(PendingRoom, kPendingRestart);

    PendingRoom = kPendingNone;
    // Room 2 is the last in the order, so a restart asks for 2 while going to the next room has
    // nowhere to go.
    Enter(2);
    Call("room_restart", {});
    EXPECT_EQ(PendingRoom, 2);
    PendingRoom = kPendingNone;
    EXPECT_EQ(Error("room_goto_next", {}), "Moving to next room after the last room.");
    // The failed move replaces the request with the failure value, so no room is left pending.
    EXPECT_EQ(PendingRoom, kPendingFailureEnd);
}

TEST_F(GameBuiltinsTest, ARoomArgumentMustNameARoom) {
    // Slot 5 makes the table six long, hence "max is 6" in the messages. Index 4 is then within
    // the range but has no room, while 9 and -1 lie outside it; all three get the same kind of
    // message.
    Room_AddAsset(5, "rmFar");  // slots 3 and 4 stay empty
    struct Case {
        RValue room;
        const char* error;
    };
    const Case cases[] = {
        {Num(9), "room_goto argument 1 invalid reference to (room) - requested 9 max is 6"},
        {Num(-1), "room_goto argument 1 invalid reference to (room) - requested -1 max is 6"},
        {Num(4), "room_goto argument 1 invalid reference to (room) - requested 4 max is 6"},
        {Ref(REFTYPE_SPRITE, 1), "room_goto argument 1 incorrect type (sprite) expecting a room"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, to show that a reported error leaves no request behind.
        PendingRoom = kPendingNone;
        EXPECT_EQ(Error("room_goto", {c.room}), c.error);
        EXPECT_EQ(PendingRoom, kPendingNone);
    }
    EXPECT_EQ(Error("room_next", {Num(4)}), "room_next argument 1 invalid reference to (room) - requested 4 max is 6");
}

TEST_F(GameBuiltinsTest, ACaughtRoomErrorNeverLeavesAMissingRoomPending) {
    Room_AddAsset(5, "rmFar");
    // 9 lies past the end of the table, 4 is an empty slot inside it.
    for (double bad : {9.0, 4.0}) {
        PendingRoom = kPendingNone;
        // While this object lives, script errors do not end the call, so room_goto runs on after
        // its check. What it then leaves pending must be the failure value, not the bad index.
        ScriptErrorSuppressor quiet;
        Call("room_goto", {Num(bad)});
        EXPECT_EQ(PendingRoom, kPendingFailureEnd) << bad;
    }
}

TEST_F(GameBuiltinsTest, RoomNextAndPreviousFollowTheRoomOrder) {
    // The order differs from the indices, so stepping by index would fail: after room 2 comes 0,
    // after 0 comes 1, and 1 is last. Past either end the answer is -1.
    Room_SetOrder({2, 0, 1});
    struct Case {
        const char* name;
        int32_t room;
        double expected;
    };
    const Case cases[] = {
        {"room_next", 2, 0}, {"room_next", 0, 1}, {"room_next", 1, -1},
        {"room_previous", 1, 0}, {"room_previous", 0, 2}, {"room_previous", 2, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(Number(c.name, {Num(c.room)}), c.expected) << c.name << " " << c.room;
}

// The hook lambda captures nothing and reaches its record through this function. The static list
// outlives a test, so a test clears it before use.
std::vector<int64_t>& Sleeps() {
    static std::vector<int64_t> sleeps;
    return sleeps;
}

TEST_F(GameBuiltinsTest, SleepWaitsMillisecondsUpToTheLongestSleep) {
    Sleeps().clear();
    Timing_SetSleepFunction([](int64_t microseconds) { Sleeps().push_back(microseconds); });
    Call("sleep", {Num(5)});
    Call("sleep", {Num(10000)});
    Call("sleep", {Num(0)});
    Timing_SetSleepFunction(nullptr);
    // 5 ms arrives as 5000 microseconds. 10000 ms would be 10000000 and is cut to the limit, and a
    // sleep of 0 does not reach the hook, which leaves two entries.
    EXPECT_EQ(Sleeps(), (std::vector<int64_t>{5000, kTimingMaxSleepMicroseconds}));
}

TEST_F(GameBuiltinsTest, SchedulerResolutionIsSetAndRead) {
    Call("scheduler_resolution_set", {Num(4)});
    EXPECT_EQ(Number("scheduler_resolution_get", {}), 4);
    // Setting 0 removes the resolution, and reading it then gives -1.
    Call("scheduler_resolution_set", {Num(0)});
    EXPECT_EQ(Number("scheduler_resolution_get", {}), -1);
    Timing_UnsetSchedulerResolution();
}

// Shared by the four save and load hooks, for the same reason as the list of sleeps.
std::vector<std::string>& SaveCalls() {
    static std::vector<std::string> calls;
    return calls;
}

TEST_F(GameBuiltinsTest, SavesAndLoadsGoToTheSavedGameService) {
    SaveCalls().clear();
    // Each hook records its own kind along with its argument, so one list shows that the right
    // hook was called, with what, and in which order.
    g_GameSaveHooks.saveFile = [](const char* name) { SaveCalls().push_back(std::string("save ") + name); };
    g_GameSaveHooks.queueLoadFile = [](const char* name) { SaveCalls().push_back(std::string("load ") + name); };
    g_GameSaveHooks.saveBuffer = [](int32_t b) { SaveCalls().push_back("save buffer " + std::to_string(b)); };
    g_GameSaveHooks.queueLoadBuffer = [](int32_t b) { SaveCalls().push_back("load buffer " + std::to_string(b)); };
    const RValue name = Str("slot1.sav");
    Call("game_save", {name});
    Call("game_load", {name});
    Call("game_save_buffer", {Num(3)});
    Call("game_load_buffer", {Num(4)});
    EXPECT_EQ(SaveCalls(), (std::vector<std::string>{"save slot1.sav", "load slot1.sav", "save buffer 3",
                                                     "load buffer 4"}));
    EXPECT_EQ(Error("game_save_buffer", {Undefined()}),
              "game_save_buffer argument 1 incorrect type (undefined) expecting a Number (QZGI32)");
}

}  // namespace
}  // namespace builtins_test
