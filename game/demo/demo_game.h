// The demo game: two rooms and an object that counts frames, reports once per second of frames,
// moves to the next room and then ends the game. Two more objects show a restart and a script
// failure; data files for tests place them.
#pragma once

#include <cstdint>

namespace demo {

// The frames the demo object reports after, changes room after, and ends the game after.
constexpr int32_t kFramesPerReport = 30;
constexpr int32_t kRoomChangeFrame = 60;
constexpr int32_t kGameEndFrame = 120;

// The stored names of the compiled events, as the object chunk's records name them.
constexpr const char* kDemoCreate = "zvs_Object_oDemo_Create_0";
constexpr const char* kDemoStep = "zvs_Object_oDemo_Step_0";
constexpr const char* kRestartCreate = "zvs_Object_oDemoRestart_Create_0";
constexpr const char* kRestartStep = "zvs_Object_oDemoRestart_Step_0";
constexpr const char* kFailStep = "zvs_Object_oDemoFail_Step_0";

}  // namespace demo
