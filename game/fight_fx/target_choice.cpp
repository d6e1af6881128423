// StructTarget: the player's choice of the enemy the hero attacks. The mouse points at and
// clicks a candidate (its 64 x 96 box over the position the last frame drew it at: the fight's
// step has already moved it on; a fighter not yet drawn takes none; where boxes overlap, the one
// drawn on top); a pad's shoulder buttons step through the candidates. While enemies taunt, only
// they are candidates. Draw marks the hero's target and the candidate under the mouse.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;
using namespace objects;

namespace target_choice {
constexpr int32_t kMarkerSprite = 258;
constexpr int32_t kLeftButton = 1;
constexpr int32_t kFightingTag = 3;
constexpr double kBoxWidth = 64;
constexpr double kBoxHeight = 96;
constexpr double kRestScale = 1.5;
constexpr double kPointedScale = 1.8;
constexpr double kPressedScale = 1.25;
constexpr double kScaleStep = 0.1;
constexpr int32_t kShake = 5;
constexpr int32_t kWhite = 16777215;
}  // namespace target_choice

// Made inside the fight controller's creation, the caller (other) here.
ZVS_CONSTRUCTOR(StructTarget) {
    self[v<"Control">] = other;
    self[v<"TargetsFight">] = self[v<"Control">][v<"Enemies">];
    self[v<"target_scale">] = target_choice::kRestScale;
    self[v<"Pointed">] = noone;
    self[v<"Clicked">] = noone;
}

ZVS_METHOD(StructTarget, Update) {
    using namespace target_choice;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    const Value range = Screen[v<"Width">] * 2;
    const Value taunting = self[v<"Control">][v<"EnemiesTaunt">];
    self[v<"TargetsFight">] =
        taunting.Call(v<"Length">) > 0 ? taunting : self[v<"Control">][v<"Enemies">];
    // The candidate under the mouse: where boxes overlap, the one the last frame drew on top (the
    // latest in the fight's drawing order; among those without one, the later in the list).
    Value pointed = noone;
    double pointedOrder = 0;
    for (int32_t i = 0; i < self[v<"TargetsFight">].Call(v<"Length">); ++i) {
        const Value f = self[v<"TargetsFight">].Call(v<"Find">, i);
        const Value draw = f[v<"Draw">];
        if (!Call(fn<"variable_struct_exists">, draw, "DrawnX").AsBool()) continue;
        const Value fx = draw[v<"DrawnX">];
        const Value fy = draw[v<"DrawnY">];
        if (!Call(fn<"point_in_rectangle">, mx, my, fx - kBoxWidth / 2, fy - kBoxHeight, fx + kBoxWidth / 2, fy).AsBool()) continue;
        if (!(Call(fn<"point_distance">, mx, my, fx, fy - kBoxHeight / 2) < range)) continue;
        const double order = Call(fn<"variable_struct_exists">, draw, "DrawnOrder").AsBool() ? draw[v<"DrawnOrder">].AsReal() : -1;
        if (pointed != noone && order < pointedOrder) continue;
        pointed = f;
        pointedOrder = order;
    }
    self[v<"Pointed">] = pointed;
    if (pointed != noone) {
        if (Call(fn<"device_mouse_check_button_pressed">, 0, kLeftButton).AsBool()) self[v<"Clicked">] = pointed;
        const bool onClicked = self[v<"Clicked">] == pointed;
        if (Call(fn<"device_mouse_check_button">, 0, kLeftButton).AsBool() && onClicked) self[v<"target_scale">] = kPressedScale;
        if (Call(fn<"device_mouse_check_button_released">, 0, kLeftButton).AsBool() && onClicked) {
            self[v<"Control">][v<"Hero">][v<"Target">] = pointed;
            Screen.Call(v<"ScreenShake">, kShake);
        }
    }
    // A release anywhere forgets the click (after a release over it has chosen).
    if (Call(fn<"device_mouse_check_button_released">, 0, kLeftButton).AsBool()) self[v<"Clicked">] = noone;
    const double goal = self[v<"Pointed">] != noone ? kPointedScale : kRestScale;
    self[v<"target_scale">] = Call(script<"approach">, self[v<"target_scale">], kScaleStep, goal);

    if (!Global()[v<"Gamepad">].AsBool()) return;
    if (!oControl[v<"State">].Call(v<"Is">, kFightingTag).AsBool()) return;
    const bool r = oGamepad[v<"R1">].Call(v<"CheckPressed">).AsBool();
    const bool l = oGamepad[v<"L1">].Call(v<"CheckPressed">).AsBool();
    if (!r && !l) return;
    const Value targets = self[v<"TargetsFight">];
    const Value hero = self[v<"Control">][v<"Hero">];
    const Value idx = targets.Call(v<"FindIndex">, hero[v<"Target">]);
    if (idx == -1) return;
    const Value last = targets.Call(v<"Length">) - 1;
    hero[v<"Target">] = targets.Call(v<"Find">, Call(fn<"clamp">, idx + (r ? 1 : 0) - (l ? 1 : 0), 0, last));
}

ZVS_METHOD(StructTarget, Draw) {
    using namespace target_choice;
    if (!(self[v<"TargetsFight">].Call(v<"Length">) > 1) || Call(fn<"instance_exists">, oLose).AsBool()) return;
    const Value target = self[v<"Control">][v<"Hero">][v<"Target">];
    const Value targetDraw = target[v<"Draw">];
    const Value pointed = self[v<"Pointed">];
    Value scale = kRestScale;
    if (pointed != noone) {
        if (pointed != target) {
            const Value draw = pointed[v<"Draw">];
            Call(fn<"draw_sprite_ext">, kMarkerSprite, 2, draw[v<"X">], draw[v<"Y">], kRestScale, kRestScale, 0, kWhite, 1);
        }
        scale = self[v<"target_scale">];
    }
    Call(fn<"draw_sprite_ext">, kMarkerSprite, 1, targetDraw[v<"X">], targetDraw[v<"Y">], scale, scale, 0, kWhite, 1);
}

}  // namespace fight_fx
