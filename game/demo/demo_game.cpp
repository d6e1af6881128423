// The demo's compiled events, each with the script source it stands for.
#include "game/demo/demo_game.h"

#include "runner/platform/timing.h"
#include "runner/script/error/console.h"
#include "runner/script/game_api/game_api.h"

namespace demo {

using namespace zvs;

ZVS_VAR(frames);
ZVS_VAR(startTime);
ZVS_VAR(starts);

ZVS_FUNCTION(room_goto_next);
ZVS_FUNCTION(game_end);
ZVS_FUNCTION(game_restart);

namespace {
// get_timer() in seconds: the runner's clock, which starts with the process.
double Seconds() { return double(Timing_Time()) / 1e6; }
}  // namespace

// oDemo, Create event:
//     if (is_undefined(global.frames)) { global.frames = 0; global.startTime = get_timer(); }
//     show_debug_message("demo object created at frame " + string(global.frames));
ZVS_EVENT(oDemo, Create, 0) {
    Line(1);
    if (Value(Global()[v::frames]).IsUndefined()) {
        Global()[v::frames] = 0;
        Global()[v::startTime] = Seconds();
    }
    Line(2);
    StatusConsole.Output("demo object created at frame %d\n", Value(Global()[v::frames]).AsInt32());
}

// oDemo, Step event:
//     global.frames += 1;
//     if (global.frames % 30 == 0)
//         show_debug_message("frames " + string(global.frames) + ", game time " + ... + " s");
//     if (global.frames == 60) room_goto_next();
//     if (global.frames == 120) game_end();
ZVS_EVENT(oDemo, Step, 0) {
    Line(1);
    Global()[v::frames] += 1;
    const int32_t count = Value(Global()[v::frames]).AsInt32();
    Line(2);
    if (count % kFramesPerReport == 0) {
        const double elapsed = Seconds() - Value(Global()[v::startTime]).AsReal();
        StatusConsole.Output("frames %d, game time %.1f s\n", count, elapsed);
    }
    Line(4);
    if (count == kRoomChangeFrame) Call(f::room_goto_next);
    Line(5);
    if (count == kGameEndFrame) Call(f::game_end);
}

// oDemoRestart, Create event:
//     global.starts = (global.starts ?? 0) + 1;
//     show_debug_message("start " + string(global.starts));
ZVS_EVENT(oDemoRestart, Create, 0) {
    Line(1);
    Value starts = Global()[v::starts];
    Global()[v::starts] = starts.IsUndefined() ? 1.0 : starts.AsReal() + 1;
    Line(2);
    StatusConsole.Output("start %d\n", Value(Global()[v::starts]).AsInt32());
}

// oDemoRestart, Step event:
//     if (global.starts < 2) game_restart(); else game_end();
ZVS_EVENT(oDemoRestart, Step, 0) {
    Line(1);
    if (Value(Global()[v::starts]).AsInt32() < 2)
        Call(f::game_restart);
    else
        Call(f::game_end);
}

// oDemoFail, Step event:
//     var nothing = undefined;
//     nothing();
ZVS_EVENT(oDemoFail, Step, 0) {
    Line(1);
    Value nothing;
    Line(2);
    Invoke(nothing);
}

}  // namespace demo
