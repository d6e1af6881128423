// The demo's compiled events, each with the script source it stands for.
#include "game/demo/demo_game.h"

#include "runner/script/game_api/game_api.h"

namespace demo {

using namespace zvs;

// oDemo, Create event:
//     if (is_undefined(global.frames)) { global.frames = 0; global.startTime = get_timer(); }
//     show_debug_message("demo object created at frame " + string(global.frames));
ZVS_EVENT(oDemo, Create, 0) {
    if (Global()[v<"frames">].IsUndefined()) {
        Global()[v<"frames">] = 0;
        Global()[v<"startTime">] = Timer();
    }
    ShowDebugMessage(Format("demo object created at frame %d", Global()[v<"frames">].AsInt32()));
}

// oDemo, Step event:
//     global.frames += 1;
//     if (global.frames % 30 == 0)
//         show_debug_message("frames " + string(global.frames) + ", game time " + ... + " s");
//     if (global.frames == 60) room_goto_next();
//     if (global.frames == 120) game_end();
ZVS_EVENT(oDemo, Step, 0) {
    Global()[v<"frames">] += 1;
    const int32_t count = Global()[v<"frames">].AsInt32();
    if (count % kFramesPerReport == 0) {
        const double elapsed = (Timer() - Global()[v<"startTime">].AsReal()) / 1e6;
        ShowDebugMessage(Format("frames %d, game time %.1f s", count, elapsed));
    }
    if (count == kRoomChangeFrame) Call(fn<"room_goto_next">);
    if (count == kGameEndFrame) Call(fn<"game_end">);
}

// oDemoRestart, Create event:
//     global.starts = (global.starts ?? 0) + 1;
//     show_debug_message("start " + string(global.starts));
ZVS_EVENT(oDemoRestart, Create, 0) {
    const Value starts = Global()[v<"starts">];
    Global()[v<"starts">] = starts.IsUndefined() ? 1.0 : starts.AsReal() + 1;
    ShowDebugMessage(Format("start %d", Global()[v<"starts">].AsInt32()));
}

// oDemoRestart, Step event:
//     if (global.starts < 2) game_restart(); else game_end();
ZVS_EVENT(oDemoRestart, Step, 0) {
    Call(Global()[v<"starts">].AsInt32() < 2 ? fn<"game_restart"> : fn<"game_end">);
}

// oDemoFail, Step event:
//     var nothing = undefined;
//     nothing();
ZVS_EVENT(oDemoFail, Step, 0) { Invoke(Value()); }

// oMover, Create event:
//     hspeed = 1 + id mod 3; vspeed = (id mod 2 == 1) ? 1.5 : -1.5;
ZVS_EVENT(oMover, Create, 0) {
    const int32_t n = self[v<"id">].AsInt32();
    self[v<"hspeed">] = 1.0 + n % 3;
    self[v<"vspeed">] = n % 2 == 1 ? 1.5 : -1.5;
}

// oMover, Step event: bounces off the room's edges; the first mover reports where it is.
//     if (x < 0 || x > 320 - 16) hspeed = -hspeed;
//     if (y < 0 || y > 240 - 16) vspeed = -vspeed;
//     global.moverFrames = (global.moverFrames ?? 0) + 1;   // by the first mover alone
//     if (global.moverFrames % 30 == 0) show_debug_message("mover at " + string(x) + "," + string(y));
//     if (global.moverFrames == 300) room_goto_next();   // the physics room
ZVS_EVENT(oMover, Step, 0) {
    const double x = self[v<"x">].AsReal(), y = self[v<"y">].AsReal();
    if (x < 0 || x > kRoomWidth - kCell) self[v<"hspeed">] = -self[v<"hspeed">].AsReal();
    if (y < 0 || y > kRoomHeight - kCell) self[v<"vspeed">] = -self[v<"vspeed">].AsReal();
    if (self[v<"id">].AsInt32() != kFirstMover) return;
    const Value frames = Global()[v<"moverFrames">];
    Global()[v<"moverFrames">] = frames.IsUndefined() ? 1.0 : frames.AsReal() + 1;
    const int32_t count = Global()[v<"moverFrames">].AsInt32();
    if (count % kMoverReportFrames == 0) ShowDebugMessage(Format("mover at %d,%d", int32_t(x), int32_t(y)));
    if (count == kRoomSceneFrames) Call(fn<"room_goto_next">);
}

// oMover, Draw event: the mover and its number above it.
//     draw_self();
//     draw_text(x, y - 12, string(id mod 10));
ZVS_EVENT(oMover, Draw, 0) {
    Call(fn<"draw_self">);
    const double x = self[v<"x">].AsReal(), y = self[v<"y">].AsReal();
    Call(fn<"draw_text">, x, y - 12, Format("%d", self[v<"id">].AsInt32() % 10));
}

// oCrate, Step event: the first crate reports where its body has carried it.
//     global.crateFrames = (global.crateFrames ?? 0) + 1;   // by the first crate alone
//     if (global.crateFrames % 30 == 0)
//         show_debug_message("crate at " + string(x) + "," + string(y) + " turned " + string(phy_rotation));
//     if (global.crateFrames == 180) game_end();
ZVS_EVENT(oCrate, Step, 0) {
    if (Value(self[v<"id">]).AsInt32() != kFirstCrate) return;
    const Value frames = Global()[v<"crateFrames">];
    Global()[v<"crateFrames">] = frames.IsUndefined() ? 1.0 : frames.AsReal() + 1;
    const int32_t count = Global()[v<"crateFrames">].AsInt32();
    if (count % kCrateReportFrames == 0)
        ShowDebugMessage(Format("crate at %d,%d turned %d", int32_t(Value(self[v<"x">]).AsReal()),
                                int32_t(Value(self[v<"y">]).AsReal()), int32_t(Value(self[v<"phy_rotation">]).AsReal())));
    if (count == kPhysicsRoomFrames) Call(fn<"game_end">);
}

// oCrate, Collision events with the ground and with other crates: nothing of their own; the pairs
// are what make crates and ground collide in the physics world.
ZVS_EVENT(oCrate, Collision, 0) {}

}  // namespace demo

namespace demo {

// oSeqWatch, made by the sequence scene's instance track, Step event: reports where the track
// placed it and in which colour, then ends the game.
//     global.frames = (global.frames ?? 0) + 1;
//     if (global.frames == 1 || global.frames == 15 || global.frames == 30 || global.frames == 45)
//         show_debug_message("watch at frame " + ... + ": " + string(x) + "," + string(y) + " blend "
//                            + string(image_blend) + " alpha " + string(image_alpha));
//     if (global.frames == 70) game_end();
ZVS_EVENT(oSeqWatch, Step, 0) {
    const Value frames = Global()[v<"frames">];
    Global()[v<"frames">] = frames.IsUndefined() ? 1.0 : frames.AsReal() + 1;
    const int32_t count = Global()[v<"frames">].AsInt32();
    if (count == 1 || count == 15 || count == 30 || count == 45)
        ShowDebugMessage(Format("watch at frame %d: %g,%g blend %d alpha %.3f", count, Value(self[v<"x">]).AsReal(),
                                Value(self[v<"y">]).AsReal(), Value(self[v<"image_blend">]).AsInt32(),
                                Value(self[v<"image_alpha">]).AsReal()));
    if (count == kSequenceSceneFrames) Call(fn<"game_end">);
}

// oSeqWatch, Other event 76 (broadcast message):
//     show_debug_message("message " + event_data[? "message"] + " at frame " + string(global.frames));
ZVS_EVENT(oSeqWatch, Other, 76) {
    const Value message = Call(fn<"ds_map_find_value">, Value(self[v<"event_data">]), text<"message">);
    const Value frames = Global()[v<"frames">];
    ShowDebugMessage(Value(text<"message ">) + message + Format(" at frame %d", frames.IsUndefined() ? 0 : frames.AsInt32()));
}

// The sequence scene's moment:
//     function demo_seq_moment() { show_debug_message("moment at frame " + string(global.frames)); }
ZVS_SCRIPT(demo_seq_moment) {
    const Value frames = Global()[v<"frames">];
    ShowDebugMessage(Format("moment at frame %d", frames.IsUndefined() ? 0 : frames.AsInt32()));
    return Value();
}

}  // namespace demo
