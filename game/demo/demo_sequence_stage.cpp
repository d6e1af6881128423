// The sequence stage's compiled events, each with the script source it stands for.
#include "game/demo/demo_sequence_stage.h"

#include "runner/script/game_api/game_api.h"

namespace demo {

using namespace zvs;

// oStageWatch, made by the stage's instance track, Step event:
//     global.frames = (global.frames ?? 0) + 1;
//     if (global.frames == 1 || global.frames == 15 || global.frames == 30 || global.frames == 45)
//         show_debug_message("stage at frame " + ... + ": " + string(x) + "," + string(y) + " angle "
//                            + string(image_angle) + " blend " + string(image_blend) + " visible "
//                            + string(visible));
//     if (global.frames == 13) surface_save(application_surface, "stage_12.png");
//     if (global.frames == 41) surface_save(application_surface, "stage_40.png");
//     if (global.frames == 75) game_end();
ZVS_EVENT(oStageWatch, Step, 0) {
    const Value frames = Global()[v<"frames">];
    Global()[v<"frames">] = frames.IsUndefined() ? 1.0 : frames.AsReal() + 1;
    const int32_t count = Global()[v<"frames">].AsInt32();
    if (count == 1 || count == 15 || count == 30 || count == 45)
        ShowDebugMessage(Format("stage at frame %d: %g,%g angle %g blend %d visible %d", count,
                                Value(self[v<"x">]).AsReal(), Value(self[v<"y">]).AsReal(),
                                Value(self[v<"image_angle">]).AsReal(), Value(self[v<"image_blend">]).AsInt32(),
                                Value(self[v<"visible">]).AsInt32()));
    // The application surface holds the frame drawn before this step.
    if (count == 13) Call(fn<"surface_save">, Value(g<"application_surface">), text<"stage_12.png">);
    if (count == 41) Call(fn<"surface_save">, Value(g<"application_surface">), text<"stage_40.png">);
    if (count == kStageFrames) Call(fn<"game_end">);
}

// oStageWatch, Other event 76 (broadcast message):
//     show_debug_message("stage " + event_data[? "event_type"] + " " + event_data[? "message"] + " from "
//                        + string(event_data[? "element_id"]) + " at frame " + string(global.frames));
ZVS_EVENT(oStageWatch, Other, 76) {
    const Value data = self[v<"event_data">];
    const Value type = Call(fn<"ds_map_find_value">, data, text<"event_type">);
    const Value message = Call(fn<"ds_map_find_value">, data, text<"message">);
    const Value element = Call(fn<"ds_map_find_value">, data, text<"element_id">);
    const Value frames = Global()[v<"frames">];
    ShowDebugMessage(Value(text<"stage ">) + type + Value(text<" ">) + message +
                     Format(" from %d at frame %d", element.AsInt32(), frames.IsUndefined() ? 0 : frames.AsInt32()));
}

// The stage's moment:
//     function demo_stage_moment() { show_debug_message("stage moment at frame " + string(global.frames)); }
ZVS_SCRIPT(demo_stage_moment) {
    const Value frames = Global()[v<"frames">];
    ShowDebugMessage(Format("stage moment at frame %d", frames.IsUndefined() ? 0 : frames.AsInt32()));
    return Value();
}

}  // namespace demo
