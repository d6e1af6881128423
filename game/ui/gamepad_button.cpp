// The gamepad read as keys: StructGamepadButton, one button with a first press, a held state and
// auto-repeat, which also knows its glyph in the prompt sprite; StructGamepadJoystick, a stick read
// the same way that reports a direction on each axis. Each registers itself in its maker's
// GpButtonsList; the gamepad controller runs gamepad_button_pulse on every registered one each
// step in gamepad mode, and the game then asks CheckPressed, CheckHorizontal and CheckVertical.
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;

namespace gamepad_button {
constexpr int32_t kPromptSprite = 934;  // one glyph a button, in creation order
constexpr int32_t kLeftStickX = 32785;
constexpr int32_t kLeftStickY = 32786;
}  // namespace gamepad_button

// function StructGamepadButton(code = noone) constructor: the glyph frame is the number of buttons
// and sticks made before it, over the whole game (Count is never reset).
ZVS_CONSTRUCTOR(StructGamepadButton) {
    if (StaticsNeedInit()) Statics()[v<"Count">] = 0;
    const Value code = Arg(0);
    self[v<"pressed">] = 0;
    self[v<"state">] = "idle";
    self[v<"time">] = 0;
    self[v<"time_goal_set">] = 20;
    self[v<"time_goal">] = self[v<"time_goal_set">];
    self[v<"Sprite">] = gamepad_button::kPromptSprite;
    self[v<"SpriteSize">] = Call(fn<"sprite_get_width">, self[v<"Sprite">]);
    self[v<"Index">] = Statics()[v<"Count">];
    Statics()[v<"Count">] += 1;
    self[v<"Control">] = Value(other);
    self[v<"Control">][v<"GpButtonsList">].Call(v<"Add">, Value(self));
    self[v<"gp_button">] = code.IsUndefined() ? noone : code;
}

ZVS_METHOD(StructGamepadButton, Use) { return Call(fn<"gamepad_button_check">, Global()[v<"Pad">], self[v<"gp_button">]); }
ZVS_METHOD(StructGamepadButton, UpdateIdle) {}
ZVS_METHOD(StructGamepadButton, UpdatePressed) {}
ZVS_METHOD(StructGamepadButton, CheckPressed) { return self[v<"pressed">]; }
ZVS_METHOD(StructGamepadButton, Pressed) {
    return Call(fn<"gamepad_button_check_pressed">, Global()[v<"Pad">], self[v<"gp_button">]);
}
ZVS_METHOD(StructGamepadButton, Button) { return Call(fn<"gamepad_button_check">, Global()[v<"Pad">], self[v<"gp_button">]); }
// Let go this step, its press made on the screen shown now (the click tester's rule).
ZVS_METHOD(StructGamepadButton, Released) {
    if (!Call(fn<"gamepad_button_check_released">, Global()[v<"Pad">], self[v<"gp_button">]).AsBool()) return Value(false);
    if (!Call(fn<"variable_global_exists">, "MsClick").AsBool()) return Value(true);
    return Value(Global()[v<"MsClick">]).Call(v<"PressedHere">, self[v<"gp_button">]);
}

// function StructGamepadJoystick() : StructGamepadButton() constructor: the left stick until its
// owner points the axes at the right one (32787, 32788).
ZVS_CONSTRUCTOR(StructGamepadJoystick) {
    Inherit(script<"StructGamepadButton">);
    self[v<"horizontal">] = 0;
    self[v<"vertical">] = 0;
    self[v<"gp_horizontal">] = gamepad_button::kLeftStickX;
    self[v<"gp_vertical">] = gamepad_button::kLeftStickY;
}

ZVS_METHOD(StructGamepadJoystick, Use) {
    if (self.Call(v<"ButtonHor">).AsBool()) return Value(true);
    return self.Call(v<"ButtonVer">);
}
// Both hooks refresh the direction, so every firing carries the stick's direction of that step.
ZVS_METHOD(StructGamepadJoystick, UpdateIdle) {
    const Value x = Call(fn<"gamepad_axis_value">, Global()[v<"Pad">], self[v<"gp_horizontal">]);
    const Value y = Call(fn<"gamepad_axis_value">, Global()[v<"Pad">], self[v<"gp_vertical">]);
    self[v<"horizontal">] = Call(fn<"sign">, x);
    self[v<"vertical">] = Call(fn<"sign">, y);
}
ZVS_METHOD(StructGamepadJoystick, UpdatePressed) {
    const Value x = Call(fn<"gamepad_axis_value">, Global()[v<"Pad">], self[v<"gp_horizontal">]);
    const Value y = Call(fn<"gamepad_axis_value">, Global()[v<"Pad">], self[v<"gp_vertical">]);
    self[v<"horizontal">] = Call(fn<"sign">, x);
    self[v<"vertical">] = Call(fn<"sign">, y);
}
ZVS_METHOD(StructGamepadJoystick, ButtonHor) {
    return Value(Call(fn<"gamepad_axis_value">, Global()[v<"Pad">], self[v<"gp_horizontal">]) != Value(0));
}
ZVS_METHOD(StructGamepadJoystick, ButtonVer) {
    return Value(Call(fn<"gamepad_axis_value">, Global()[v<"Pad">], self[v<"gp_vertical">]) != Value(0));
}
ZVS_METHOD(StructGamepadJoystick, CheckHorizontal) { return self[v<"pressed">] * self[v<"horizontal">]; }
ZVS_METHOD(StructGamepadJoystick, CheckVertical) { return self[v<"pressed">] * self[v<"vertical">]; }

// The pulse machine the gamepad controller runs on each registered button (self) every step in
// gamepad mode: fire on the first step held, again time_goal_set steps later, then every quarter
// of that until let go; letting go never fires, even in a step a repeat was due.
ZVS_SCRIPT(gamepad_button_pulse) {
    if (self[v<"state">] == text<"idle">) {
        if (self.Call(v<"Use">).AsBool()) {
            self[v<"state">] = "pressed";
            self[v<"pressed">] = 1;
            self[v<"time">] = 0;
            self.Call(v<"UpdateIdle">);
        }
        return Value();
    }
    if (self[v<"state">] == text<"pressed">) {
        self[v<"pressed">] = 0;
        self.Call(v<"UpdatePressed">);
        self[v<"time">] += 1;
        if (self[v<"time">] >= self[v<"time_goal">]) {
            self[v<"pressed">] = 1;
            self[v<"time_goal">] = self[v<"time_goal_set">] / Value(4);
            self[v<"time">] = 0;
        }
        if (!self.Call(v<"Use">).AsBool()) {
            self[v<"state">] = "idle";
            self[v<"time">] = 0;
            self[v<"pressed">] = 0;
            self[v<"time_goal">] = self[v<"time_goal_set">];
        }
    }
    return Value();
}

}  // namespace ui
