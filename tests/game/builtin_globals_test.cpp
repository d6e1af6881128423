// Game code reading and writing the runner's global built-in variables: the running room and its
// size follow a room change made by game code, the clock follows the frames, and a read-only
// variable or a name that is no global built-in raises.
#include <string>

#include "runner/script/game_api/data_file_codes.h"
#include "tests/game/test_world.h"

namespace builtin_globals_test {

using namespace zvs;

// oRoomReader: each step notes the room it runs in and that room's size; at step 2 of the first
// room it moves on to room 1.
ZVS_EVENT(oRoomReader, Step, 0) {
    Global()[v<"seen_room">] = g<"room">;
    Global()[v<"seen_width">] = g<"room_width">;
    Global()[v<"seen_height">] = g<"room_height">;
    Global()[v<"seen_time">] = g<"current_time">;
    Global()[v<"steps_here">] += 1;
    if (Value(g<"room">) == 0 && Value(Global()[v<"steps_here">]) == 2) g<"room"> = 1;
}
ZVS_EVENT(oRoomReader, Create, 0) { Global()[v<"steps_here">] = 0; }

ZVS_SCRIPT(BuiltinGlobals_WriteFps) { g<"fps"> = 10; }
ZVS_SCRIPT(BuiltinGlobals_ReadInstanceX) { return Value(g<"x">); }

}  // namespace builtin_globals_test

namespace game_test {
namespace builtin_globals_test {

class BuiltinGlobals : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        Object(0, "oRoomReader",
               {{EVENT_CREATE, 0, "zvs_Object_oRoomReader_Create_0"},
                {EVENT_STEP, STEP_NORMAL, "zvs_Object_oRoomReader_Step_0"}});
        CRoom* first = Room(0, "rFirst", {0});
        first->width = 455;
        first->height = 256;
        CRoom* second = Room(1, "rSecond", {0});
        second->width = 800;
        second->height = 600;
        Start();
    }
    static double Seen(const VarName& name) { return Obj(GlobalStruct_Get())[name].AsReal(); }
};

TEST_F(BuiltinGlobals, TheRoomAndItsSizeFollowARoomChangeMadeByGameCode) {
    RunFrames(1);
    EXPECT_EQ(Seen(v<"seen_room">), 0);
    EXPECT_EQ(Seen(v<"seen_width">), 455);
    EXPECT_EQ(Seen(v<"seen_height">), 256);
    // The second step writes room: the change happens at the frame's end.
    RunFrames(2);
    EXPECT_EQ(Seen(v<"seen_room">), 1);
    EXPECT_EQ(Seen(v<"seen_width">), 800);
    EXPECT_EQ(Seen(v<"seen_height">), 600);
}

TEST_F(BuiltinGlobals, CurrentTimeFollowsTheClock) {
    RunFrames(1);
    const double before = Seen(v<"seen_time">);
    RunFrames(6);
    // Six frames of 1/60 s: 100 ms, give or take the whole milliseconds the variable keeps.
    EXPECT_NEAR(Seen(v<"seen_time">) - before, 6.0 * kFrameMicroseconds / 1000, 1.0);
}

TEST_F(BuiltinGlobals, AReadOnlyVariableAndAnInstanceVariableRaise) {
    EXPECT_NE(ErrorOf([&] { Call(script<"BuiltinGlobals_WriteFps">); }).find("unable to set built in variable fps"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { Call(script<"BuiltinGlobals_ReadInstanceX">); }).find("x is no global built-in variable"),
              std::string::npos);
}

}  // namespace builtin_globals_test
}  // namespace game_test
