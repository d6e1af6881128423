// The demo game: two rooms and an object that counts frames, reports once per second of frames,
// moves to the next room and then ends the game. Two more objects show a restart and a script
// failure; data files for tests place them. A room scene shows a drawn room: a sky background, a
// tilemap and instances that move and bounce off its edges. A sequence scene plays a sequence of
// tracks, messages and a moment on a layer.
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
constexpr const char* kMoverCreate = "zvs_Object_oMover_Create_0";
constexpr const char* kMoverStep = "zvs_Object_oMover_Step_0";
constexpr const char* kMoverDraw = "zvs_Object_oMover_Draw_0";

// The room scene: a 320 x 240 room of 16 x 16 cells, and the movers' sprite size.
constexpr int32_t kRoomWidth = 320, kRoomHeight = 240, kCell = 16;
// The movers report their place this often, and the scene ends after this many frames.
constexpr int32_t kMoverReportFrames = 30, kRoomSceneFrames = 300;
constexpr int32_t kFirstMover = 100001, kMoverCount = 6;

// The seam scenes (demo_seams.cpp): the frames the animation scene reports, the sprites of their
// data files in order (a three-frame animation, a solid block, the glyphs of a sprite font) and
// their square room.
constexpr int32_t kSeamSceneFrames = 5;
constexpr int32_t kAnimSprite = 0, kBlockSprite = 1, kGlyphSprite = 2;
constexpr int32_t kSeamRoomSize = 32;
// The physics room that follows the movers: crates fall onto a floor and a ledge.
constexpr const char* kCrateStep = "zvs_Object_oCrate_Step_0";
constexpr const char* kCrateCollision = "zvs_Object_oCrate_Collision_0";
// The first crate reports this often; the physics room ends the game after this many frames.
constexpr int32_t kCrateReportFrames = 30, kPhysicsRoomFrames = 180;
constexpr int32_t kFirstCrate = 100101, kCrateCount = 12, kFirstGround = 100201;
// The sequence scene: a sequence on the room's sequence layer drives oSeqWatch through an
// instance track (position and colour parameter tracks), sends broadcast messages and runs a
// moment; the scene ends after this many frames.
constexpr const char* kSeqWatchStep = "zvs_Object_oSeqWatch_Step_0";
constexpr const char* kSeqWatchMessage = "zvs_Object_oSeqWatch_Other_76";
constexpr int32_t kSequenceSceneFrames = 70;

}  // namespace demo
