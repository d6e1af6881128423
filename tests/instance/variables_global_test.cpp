/*
 * Checks the built-in variables that are reached without an instance: script arguments, constants,
 * score, lives and health, captions, input, the running room and time. A test writes through
 * SetGlobal, then looks at either the variable read back or the engine state behind it, such as
 * the argument array or the room. Two derived fixtures prepare an argument list and a player
 * object whose events can be counted. Refused writes arrive as script errors, whose text is
 * compared through ErrorOf. State that the base fixture does not save, such as g_ArgumentRelative
 * and the async map, is set back by the test that changes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "runner/ds/ds_core.h"
#include "runner/script/value/ref_array.h"
#include "tests/instance/variables_fixture.h"

namespace variables_test {
namespace {

using GlobalVariables = VariablesWorld;

// --- arguments ---

class ArgumentVariables : public VariablesWorld {
protected:
    // The base must save the argument globals before they are pointed at args. In the other order
    // TearDown would restore a pointer into this fixture instead of the earlier one.
    void SetUp() override {
        VariablesWorld::SetUp();
        // Two arguments: 5 and the array [10, 20, 30].
        args[0].InitReal(5);
        RValue_InitArray(&args[1], RefArray_New());
        RefArray_Resize(args[1].arr, 3);
        for (int32_t i = 0; i < 3; ++i) args[1].arr->elements[i].InitReal(10.0 * (i + 1));
        g_ScriptArguments = args;
        g_ScriptArgumentCount = 2;
    }
    // Each slot is freed as whatever kind the test left in it, since a write may have turned the
    // array into a number. This happens while the world is still up.
    void TearDown() override {
        for (RValue& arg : args) arg.Free();
        VariablesWorld::TearDown();
    }
    // Owned here; g_ScriptArguments only points at it, so writes through the variables show up
    // directly in these two slots.
    RValue args[2];
};

// One message serves both the indexed reads and the refused writes.
constexpr char kNotProvided[] = "illegal access of argument, argument is not provided to script";

TEST_F(ArgumentVariables, ReadsArgumentsByPosition) {
    EXPECT_EQ(GlobalReal("argument_count"), 2);
    EXPECT_EQ(GlobalReal("argument0"), 5);
    RValue second = Global("argument1");
    EXPECT_EQ(second.Kind(), VALUE_ARRAY);
    second.Free();
    // An index reads an element of the argument.
    EXPECT_EQ(GlobalReal("argument1", 1), 20);
    // Named arguments past the count read as undefined, while the indexed form below raises an
    // error for the same position.
    EXPECT_EQ(Global("argument2").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Global("argument15").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(GlobalReal("argument", 1 - 1), 5);
    // argument needs an index below the count: without one it always fails.
    for (int32_t index : {2, -1, kNoIndex})
        EXPECT_EQ(ErrorOf([&] { Global("argument", index); }), kNotProvided) << index;
}

TEST_F(ArgumentVariables, WritesStayInsideTheArgumentsPassed) {
    // Any index outside 0..15 writes argument 0.
    EXPECT_TRUE(SetGlobal("argument", 7, 20));
    EXPECT_EQ(args[0].real, 7);
    EXPECT_TRUE(SetGlobal("argument", 8, 1));
    // The index on argument picks the slot, so the whole array is replaced by the number 8; no
    // element of it is written.
    EXPECT_EQ(args[1].Kind(), VALUE_REAL);
    EXPECT_EQ(args[1].real, 8);
    EXPECT_TRUE(SetGlobal("argument0", 9));
    EXPECT_EQ(args[0].real, 9);
    // A slot beyond the arguments passed is refused, not written past the array.
    EXPECT_EQ(ErrorOf([&] { SetGlobal("argument", 1, 3); }), kNotProvided);
    EXPECT_EQ(ErrorOf([&] { SetGlobal("argument5", 1); }), kNotProvided);
    // An index after a numbered name means an element, but the argument itself is missing, so this
    // is refused as well.
    EXPECT_EQ(ErrorOf([&] { SetGlobal("argument2", 1, 0); }), kNotProvided);
    // Index 20 falls back to argument 0, and with a count of 0 even that slot was not passed.
    g_ScriptArgumentCount = 0;
    EXPECT_EQ(ErrorOf([&] { SetGlobal("argument", 1, 20); }), kNotProvided);
}

// Index 4 lies past the three elements, so the array has to grow. Reading 10 at index 0 shows that
// growing kept the earlier contents.
TEST_F(ArgumentVariables, ArgumentElementWritesGrowTheArray) {
    EXPECT_TRUE(SetGlobal("argument1", 99, 4));
    ASSERT_EQ(args[1].Kind(), VALUE_ARRAY);
    EXPECT_EQ(GlobalReal("argument1", 4), 99);
    EXPECT_EQ(GlobalReal("argument1", 0), 10);
}

TEST_F(GlobalVariables, ConstantsHaveTheirKinds) {
    RValue nan = Global("NaN");
    EXPECT_TRUE(std::isnan(nan.real));
    // NaN never equals itself, so a plain equality check could not have been used for this
    // constant.
    EXPECT_FALSE(nan.real == nan.real);
    RValue infinity = Global("infinity");
    EXPECT_TRUE(std::isinf(infinity.real) && infinity.real > 0);
    RValue invalid = Global("pointer_invalid");
    RValue null = Global("pointer_null");
    EXPECT_EQ(invalid.Kind(), VALUE_PTR);
    EXPECT_EQ(null.Kind(), VALUE_PTR);
    EXPECT_EQ(null.ptr, nullptr);
    // Both are pointers, so only their values tell them apart.
    EXPECT_NE(invalid.ptr, null.ptr);
    EXPECT_EQ(Global("undefined").Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(GlobalReal("argument_relative"), 0);
    g_ArgumentRelative = true;
    EXPECT_EQ(GlobalReal("argument_relative"), 1);
    g_ArgumentRelative = false;
}

// --- game state ---

class GameStateVariables : public VariablesWorld {
protected:
    void SetUp() override {
        VariablesWorld::SetUp();
        // The two handlers are the events the counters below look for: 6 when lives run out and 9
        // when health does. Linking comes before the instance is made.
        Object(1, "oPlayer", {{EVENT_OTHER, 6}, {EVENT_OTHER, 9}});
        ASSERT_TRUE(Object_Link());
        player = Make(1);
    }
    // Both counters run over the whole test, so an unchanged count after a write means that no new
    // event was sent.
    size_t NoMoreLives() { return Lines("other6 oPlayer").size(); }
    size_t NoMoreHealth() { return Lines("other9 oPlayer").size(); }
    CInstance* player = nullptr;
};

TEST_F(GameStateVariables, ScoreRoundsHalvesToEven) {
    // 2.5 and 3.5 together single out the rule: rounding halves up would give 3 and 4, and
    // truncating would give 2 and 3.
    const std::pair<double, double> cases[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}, {7.2, 7}};
    for (auto [value, stored] : cases) {
        SetGlobal("score", value);
        EXPECT_EQ(GlobalReal("score"), stored) << value;
    }
}

TEST_F(GameStateVariables, LivesRunningOutSendsTheEventOnce) {
    // The first lives = 0 after the start (lives -1) sends nothing.
    EXPECT_EQ(GlobalReal("lives"), -1);
    SetGlobal("lives", 0);
    EXPECT_EQ(NoMoreLives(), 0u);
    // The event needs a step from above zero to zero or below. 3 to 0 is such a step; the later 0
    // to -1 is not, so the count stays at 1.
    SetGlobal("lives", 3);
    SetGlobal("lives", 0);
    EXPECT_EQ(NoMoreLives(), 1u);
    SetGlobal("lives", -1);
    EXPECT_EQ(NoMoreLives(), 1u);
    // No room running: nothing is sent.
    SetGlobal("lives", 2);
    // 2 to 0 would send the event, so the missing room is the one thing that holds it back.
    Room_SetCurrent(-1, nullptr);
    SetGlobal("lives", 0);
    EXPECT_EQ(NoMoreLives(), 1u);
    Room_SetCurrent(0, room);
}

TEST_F(GameStateVariables, HealthKeepsItsRealValue) {
    EXPECT_EQ(GlobalReal("health"), 100);
    // Rounded like score, 0.4 would become 0 and send the event. Kept as a real it is still above
    // zero, so the event waits for the write of 0.
    SetGlobal("health", 0.4);
    EXPECT_EQ(GlobalReal("health"), 0.4);
    EXPECT_EQ(NoMoreHealth(), 0u);
    SetGlobal("health", 0);
    EXPECT_EQ(NoMoreHealth(), 1u);
}

TEST_F(GameStateVariables, EventVariablesNameTheRunningEvent) {
    // No event variable is expected to read -1, so a value left at -1 shows that the handler did
    // not run.
    double seen[3] = {-1, -1, -1};
    frame_test::EventActions()[{1, EVENT_OTHER, 9}] = [&](CInstance*) {
        seen[0] = GlobalReal("event_type");
        seen[1] = GlobalReal("event_number");
        seen[2] = GlobalReal("event_object");
    };
    // Dropping from 100 to -5 runs the handler before SetGlobal returns, so seen is filled by the
    // next line.
    SetGlobal("health", -5);
    EXPECT_EQ(seen[0], EVENT_OTHER);
    EXPECT_EQ(seen[1], 9);
    EXPECT_EQ(seen[2], 1);
    // Read after the event is over, and still a plain 0.
    EXPECT_EQ(GlobalReal("event_action"), 0);
}

TEST_F(GlobalVariables, CaptionsAndTheLastErrorKeepTheirText) {
    EXPECT_EQ(GlobalText("caption_health"), "Health: ");
    EXPECT_EQ(GlobalText("caption_score"), "");
    SetGlobalText("caption_score", "Points: ");
    EXPECT_EQ(GlobalText("caption_score"), "Points: ");
    // A number written to a caption is turned into text.
    SetGlobal("caption_lives", 3);
    EXPECT_EQ(GlobalText("caption_lives"), "3");
    SetGlobalText("error_last", "boom");
    EXPECT_EQ(GlobalText("error_last"), "boom");
    // The flag is on from 0.5 upwards: 0.49 and -1 both read 0, so a negative number does not
    // count as true.
    const std::pair<double, double> flags[] = {{0.5, 1}, {0.49, 0}, {2, 1}, {-1, 0}};
    for (auto [value, read] : flags) {
        SetGlobal("error_occurred", value);
        EXPECT_EQ(GlobalReal("error_occurred"), read) << value;
    }
    // The same 0.5 that turns error_occurred on leaves show_score at 0. The write is still
    // recorded in showScoreSet.
    SetGlobal("show_score", 0.5);
    EXPECT_EQ(GlobalReal("show_score"), 0);
    EXPECT_TRUE(g_GameVariables.showScoreSet);
}

TEST_F(GlobalVariables, InputWritesKeepTheInputRules) {
    SetGlobal("mouse_button", 2);
    // An unknown button is ignored, so the earlier 2 stays.
    SetGlobal("mouse_button", 7);
    EXPECT_EQ(GlobalReal("mouse_button"), 2);
    SetGlobal("keyboard_key", 65);
    // Out-of-range keys are dropped, not wrapped: 300 modulo 256 would have stored 44 over the 65.
    for (double refused : {300.0, 256.0, -1.0}) SetGlobal("keyboard_key", refused);
    EXPECT_EQ(GlobalReal("keyboard_key"), 65);
    SetGlobalText("keyboard_lastchar", "abc");
    EXPECT_EQ(GlobalText("keyboard_lastchar"), "a");
    SetGlobal("keyboard_lastchar", 66);  // not a string: ignored
    EXPECT_EQ(GlobalText("keyboard_lastchar"), "a");
    // The typed text keeps at most 1024 code points.
    SetGlobalText("keyboard_string", std::string(2000, 'z').c_str());
    EXPECT_EQ(GlobalText("keyboard_string"), std::string(1024, 'z'));
    std::string accents;
    // Each character takes two bytes, so the limit of 1024 code points keeps 2048 of the 2200
    // bytes. A limit counted in bytes would keep only 512 characters.
    for (int i = 0; i < 1100; ++i) accents += "\xC3\xA9";
    SetGlobalText("keyboard_string", accents.c_str());
    EXPECT_EQ(GlobalText("keyboard_string"), accents.substr(0, 2048));
    // Unlike keyboard_lastchar, which ignores a number, keyboard_string is emptied by one.
    SetGlobal("keyboard_string", 5);
    EXPECT_EQ(GlobalText("keyboard_string"), "");
    RValue map = Global("async_load");
    EXPECT_EQ(map.Kind(), VALUE_REF);
    // A reference packs its kind in the upper 32 bits and its index in the lower 32; index -1
    // stands for no map.
    EXPECT_EQ(uint32_t(map.bits >> 32), REFTYPE_DS_MAP);
    EXPECT_EQ(int32_t(uint32_t(map.bits)), -1);
    // While an async event is delivered: its map.
    g_DsAsyncEventMap = 5;
    map = Global("async_load");
    // Set back before the check, which works on the bits already read.
    g_DsAsyncEventMap = -1;
    EXPECT_EQ(int32_t(uint32_t(map.bits)), 5);
}

// --- room ---

TEST_F(GlobalVariables, RoomWritesActOnTheRunningRoom) {
    room->speed = 30;
    // The room stores whole sizes, so 100.5 becomes 100 in the room and in the read.
    SetGlobal("room_width", 100.5);
    EXPECT_EQ(room->width, 100);
    EXPECT_EQ(GlobalReal("room_width"), 100);
    EXPECT_EQ(ErrorOf([&] { SetGlobal("room_speed", 0.4); }), "Trying to set the room speed to a value <= 0.");
    // 0.4 is above zero as a real but is refused all the same, and the old speed survives the
    // error.
    EXPECT_EQ(room->speed, 30);
    // Truncated, not rounded: 30.7 would otherwise give 31.
    SetGlobal("room_speed", 30.7);
    EXPECT_EQ(room->speed, 30);
    // With this override at 1 the fraction is kept, and the same write reads back as 30.7.
    g_FramePacing.version2Override = 1;
    SetGlobal("room_speed", 30.7);
    EXPECT_EQ(GlobalReal("room_speed"), 30.7);
    SetGlobalText("room_caption", "Level 1");
    EXPECT_EQ(room->caption, "Level 1");
    EXPECT_EQ(GlobalText("room_caption"), "Level 1");
    // -1 becomes the unsigned 32-bit number 4294967295. Writing one spelling and reading the other
    // shows that both names reach the same value.
    SetGlobal("background_colour", -1);
    EXPECT_EQ(GlobalReal("background_color"), 4294967295.0);
    // The write is not stored; it only leaves a warning on the console.
    SetGlobal("transition_kind", 5);
    EXPECT_EQ(GlobalReal("transition_kind"), 0);
    EXPECT_NE(frame_test::ConsoleText().find("BUG: Room transitions don't function well"), std::string::npos);

    // Without a running room reads give their defaults and writes do nothing.
    Room_SetCurrent(-1, nullptr);
    EXPECT_EQ(GlobalReal("room_width"), -1);
    EXPECT_EQ(GlobalReal("instance_count"), -1);
    EXPECT_EQ(GlobalReal("instance_id", 0), -4);
    // The write reports success although there is no room to change, so a true result does not
    // prove that anything was stored.
    EXPECT_TRUE(SetGlobal("room_height", 5));
    EXPECT_EQ(GlobalText("room_caption"), "");
    EXPECT_EQ(GlobalReal("view_camera"), 0);
    EXPECT_EQ(GlobalReal("view_xport"), -1);
    // View geometry writes mark the render state even then; the other view writes do not.
    static int32_t marks = 0;
    // The counter is static so that the lambda needs no capture, and it is zeroed here because a
    // static keeps its value if the test runs again in the same process.
    marks = 0;
    g_VariableServices.markRenderStateDirty = [] { ++marks; };
    SetGlobal("view_wview", 640, 2);
    EXPECT_EQ(marks, 1);
    SetGlobal("view_hborder", 3);
    EXPECT_EQ(marks, 1);
    Room_SetCurrent(0, room);
}

TEST_F(GlobalVariables, InstanceIdWalksTheActiveList) {
    Object(0, "oThing", {});
    ASSERT_TRUE(Object_Link());
    CInstance* first = Make(0);
    CInstance* second = Make(0);
    EXPECT_EQ(GlobalReal("instance_count"), 2);
    EXPECT_EQ(GlobalReal("instance_id", 0), first->id);
    EXPECT_EQ(GlobalReal("instance_id", 1), second->id);
    // An index past the end, a negative one and a missing one all give -4 instead of an error.
    for (int32_t index : {2, -1, kNoIndex}) EXPECT_EQ(GlobalReal("instance_id", index), -4) << index;
}

TEST_F(GlobalVariables, RoomWriteAsksForTheRoomChange) {
    Room(1, "rNext", {});
    SetGlobal("room", 1);
    // The write only records the request: room still reads 0, the running room, until the change
    // is carried out.
    EXPECT_EQ(PendingRoom, 1);
    RValue current = Global("room");
    EXPECT_EQ(uint32_t(current.bits >> 32), REFTYPE_ROOM);
    EXPECT_EQ(int32_t(uint32_t(current.bits)), 0);
}

// --- time ---

bool FixedCalendar(std::tm* out) {
    *out = std::tm{};
    // tm counts years from 1900 and months from 0, so 124 and 1 must read back as 2024 and 2.
    // Second 60, a leap second, has to pass through unclamped.
    out->tm_year = 124, out->tm_mon = 1, out->tm_mday = 29, out->tm_wday = 4;
    out->tm_hour = 13, out->tm_min = 45, out->tm_sec = 60;
    return true;
}

TEST_F(GlobalVariables, TimeComesFromTheRunnerClock) {
    clock.Set(12345678);
    // The clock's value is divided by 1000 and the rest dropped: 12345678 gives 12345, where
    // rounding would give 12346.
    EXPECT_EQ(GlobalReal("current_time"), 12345);
    g_VariableServices.calendar = FixedCalendar;
    const std::pair<const char*, double> calendar[] = {
        {"current_year", 2024}, {"current_month", 2},   {"current_day", 29},   {"current_weekday", 4},
        {"current_hour", 13},   {"current_minute", 45}, {"current_second", 60},
    };
    for (auto [name, value] : calendar) EXPECT_EQ(GlobalReal(name), value) << name;
    g_FrameTiming.fps = 58;
    g_FrameTiming.deltaTime = 16000;
    EXPECT_EQ(GlobalReal("fps"), 58);
    EXPECT_EQ(GlobalReal("delta_time"), 16000);
    // Derived from delta_time and not from fps: 1000000 / 16000 = 62.5, while fps stays 58.
    EXPECT_EQ(GlobalReal("fps_real"), 62.5);
    RValue pageSize = Global("font_texture_page_size");
    EXPECT_EQ(pageSize.Kind(), VALUE_INT64);
    EXPECT_EQ(pageSize.i64, 1024);
    // The size is an int64, so the fraction is cut off: 2048.7 is stored as 2048.
    SetGlobal("font_texture_page_size", 2048.7);
    EXPECT_EQ(Global("font_texture_page_size").i64, 2048);
    EXPECT_EQ(GlobalReal("webgl_enabled"), 1);
}

}  // namespace
}  // namespace variables_test
