// Positions the hub and the map keep (Vector), the small lean of a drawn piece away from the
// pointer (mouse_offset) and the draw area that clips the scrolled contents of lists and panels.
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;

// function Vector(x, y) constructor: a base position and an offset added when it is read.
ZVS_CONSTRUCTOR(Vector) {
    self[v<"X">] = Arg(0);
    self[v<"Y">] = Arg(1);
    self[v<"xOffset">] = 0;
    self[v<"yOffset">] = 0;
}
ZVS_METHOD(Vector, SetPose) {
    self[v<"X">] = Arg(0);
    self[v<"Y">] = Arg(1);
}
ZVS_METHOD(Vector, GetX) { return self[v<"X">] + self[v<"xOffset">]; }
ZVS_METHOD(Vector, GetY) { return self[v<"Y">] + self[v<"yOffset">]; }

// mouse_offset(position, horizontal): sqrt|d| / 2 in the direction away from the pointer of
// mouse device 0, d being the position less the pointer on that axis.
ZVS_SCRIPT(mouse_offset) {
    const Value pointer = Arg(1).AsBool() ? Call(fn<"device_mouse_x">, 0) : Call(fn<"device_mouse_y">, 0);
    const Value d = Value(Arg(0)) - pointer;
    return Call(fn<"sqrt">, Call(fn<"abs">, d)) / Value(2) * Call(fn<"sign">, d);
}

// shader_set_draw_area(left, top, right, bottom): the draw-area shader (asset 9) set with its
// rectangle; the caller resets the shader when the area is drawn. The uniform is looked up on
// every call, as a data file may bring another program for it.
ZVS_SCRIPT(shader_set_draw_area) {
    constexpr int32_t kDrawAreaShader = 9;
    const Value borders = Call(fn<"shader_get_uniform">, kDrawAreaShader, text<"u_borders">);
    Call(fn<"shader_set">, kDrawAreaShader);
    Call(fn<"shader_set_uniform_f">, borders, Arg(0), Arg(1), Arg(2), Arg(3));
}

}  // namespace ui
