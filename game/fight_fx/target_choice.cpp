// StructTarget: the player's choice of the enemy the hero attacks. The mouse points at and
// clicks a candidate (its 64 x 96 box over its drawn position); a pad's shoulder buttons step
// through the candidates. While enemies taunt, only they are candidates. Draw marks the hero's
// target and the candidate under the mouse.
#include "runner/script/game_api/game_api.h"

namespace fight_fx {

using namespace zvs;

namespace target_choice {
constexpr int32_t kGamepadObject = 1;
constexpr int32_t kControlObject = 6;
constexpr int32_t kScreenObject = 26;
constexpr int32_t kLoseObject = 46;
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

// The fight controller, the screen, the run controller and the gamepad layer belong to other
// areas: their members are read by name at run time, so that this area links without them.
#define TARGET_MEMBER(target, name) Value(Call(fn<"variable_struct_get">, target, name))
#define TARGET_INSTANCE_MEMBER(target, name) Value(Call(fn<"variable_instance_get">, Value(target)[v<"id">], name))
#define TARGET_HERO() TARGET_INSTANCE_MEMBER(self[v<"Control">], "Hero")

// Made inside the fight controller's creation, the caller (other) here.
ZVS_CONSTRUCTOR(StructTarget) {
    self[v<"Control">] = other;
    self[v<"TargetsFight">] = TARGET_INSTANCE_MEMBER(self[v<"Control">], "Enemies");
    self[v<"target_scale">] = target_choice::kRestScale;
    self[v<"Pointed">] = noone;
    self[v<"Clicked">] = noone;
}

ZVS_METHOD(StructTarget, Update) {
    using namespace target_choice;
    const Value mx = Call(fn<"device_mouse_x">, 0);
    const Value my = Call(fn<"device_mouse_y">, 0);
    const Value range = TARGET_INSTANCE_MEMBER(kScreenObject, "Width") * 2;
    const Value taunting = TARGET_INSTANCE_MEMBER(self[v<"Control">], "EnemiesTaunt");
    self[v<"TargetsFight">] =
        taunting.Call(v<"Length">) > 0 ? taunting : TARGET_INSTANCE_MEMBER(self[v<"Control">], "Enemies");
    self[v<"Pointed">] = noone;
    // Every box under the mouse takes its turn: the last in the list stays pointed at.
    for (int32_t i = 0; Value(i) < Value(self[v<"TargetsFight">]).Call(v<"Length">); ++i) {
        const Value f = Value(self[v<"TargetsFight">]).Call(v<"Find">, i);
        const Value draw = f[v<"Draw">];
        const Value fx = draw[v<"X">];
        const Value fy = draw[v<"Y">];
        if (!Call(fn<"point_in_rectangle">, mx, my, fx - kBoxWidth / 2, fy - kBoxHeight, fx + kBoxWidth / 2, fy).AsBool()) continue;
        if (!(Value(Call(fn<"point_distance">, mx, my, fx, fy - kBoxHeight / 2)) < range)) continue;
        self[v<"Pointed">] = f;
        if (Call(fn<"device_mouse_check_button_pressed">, 0, kLeftButton).AsBool()) self[v<"Clicked">] = f;
        const bool onClicked = Value(self[v<"Clicked">]) == Value(self[v<"Pointed">]);
        if (Call(fn<"device_mouse_check_button">, 0, kLeftButton).AsBool() && onClicked) self[v<"target_scale">] = kPressedScale;
        if (Call(fn<"device_mouse_check_button_released">, 0, kLeftButton).AsBool() && onClicked) {
            Value hero = TARGET_HERO();
            hero[v<"Target">] = f;
            Invoke(TARGET_INSTANCE_MEMBER(kScreenObject, "ScreenShake"), kShake);
        }
    }
    // A release anywhere forgets the click (after a release over it has chosen).
    if (Call(fn<"device_mouse_check_button_released">, 0, kLeftButton).AsBool()) self[v<"Clicked">] = noone;
    const double goal = Value(self[v<"Pointed">]) != noone ? kPointedScale : kRestScale;
    self[v<"target_scale">] = Call(script<"approach">, self[v<"target_scale">], kScaleStep, goal);

    if (!Value(Call(fn<"variable_global_get">, "Gamepad")).AsBool()) return;
    const Value machine = TARGET_INSTANCE_MEMBER(kControlObject, "State");
    if (!Invoke(TARGET_MEMBER(machine, "Is"), kFightingTag).AsBool()) return;
    const bool r = Invoke(TARGET_MEMBER(TARGET_INSTANCE_MEMBER(kGamepadObject, "R1"), "CheckPressed")).AsBool();
    const bool l = Invoke(TARGET_MEMBER(TARGET_INSTANCE_MEMBER(kGamepadObject, "L1"), "CheckPressed")).AsBool();
    if (!r && !l) return;
    const Value targets = self[v<"TargetsFight">];
    Value hero = TARGET_HERO();
    const Value idx = targets.Call(v<"FindIndex">, hero[v<"Target">]);
    if (idx == -1) return;
    const Value last = targets.Call(v<"Length">) - 1;
    hero[v<"Target">] = targets.Call(v<"Find">, Call(fn<"clamp">, idx + (r ? 1 : 0) - (l ? 1 : 0), 0, last));
}

ZVS_METHOD(StructTarget, Draw) {
    using namespace target_choice;
    if (!(Value(self[v<"TargetsFight">]).Call(v<"Length">) > 1) || Call(fn<"instance_exists">, kLoseObject).AsBool()) return;
    const Value target = TARGET_HERO()[v<"Target">];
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

#undef TARGET_MEMBER
#undef TARGET_INSTANCE_MEMBER
#undef TARGET_HERO

}  // namespace fight_fx
