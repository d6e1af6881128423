// Buttons made of a sprite alone: StructIconBtn, the picture button of most screens (pops up
// while hovered, dips while held, and may show its state through frames 0, 1 and 2), and
// StructBuild, a mouse-only sprite button that always shows its state through its frames.
// Neither sets the block's hover and pressed flags.
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;

// function StructIconBtn(sprite, frame = 0) : StructBlock() constructor
ZVS_CONSTRUCTOR(StructIconBtn) {
    Inherit(script<"StructBlock">);
    const Value frame = Arg(1);
    self[v<"Sprite">] = Arg(0);
    self[v<"Index">] = frame.IsUndefined() ? Value(0) : frame;
    self[v<"Width">] = Call(fn<"sprite_get_width">, self[v<"Sprite">]);
    self[v<"Height">] = Call(fn<"sprite_get_height">, self[v<"Sprite">]);
    self[v<"Indexed">] = false;
}

// One step: ease the scale, reset the state frame, the block's mouse step, then the size of the
// sprite now set (a new sprite resizes the button from the next test on).
ZVS_METHOD(StructIconBtn, Update) {
    self[v<"Scale">] = Call(script<"approach_smooth">, self[v<"Scale">], 1, 2);
    if (self[v<"Indexed">].AsBool()) self[v<"Index">] = 0;
    self.Call(v<"UpdateClick">);
    self[v<"Width">] = Call(fn<"sprite_get_width">, self[v<"Sprite">]);
    self[v<"Height">] = Call(fn<"sprite_get_height">, self[v<"Sprite">]);
}
ZVS_METHOD(StructIconBtn, Hover) {
    self[v<"Scale">] = 1.1;
    if (self[v<"Indexed">].AsBool()) self[v<"Index">] = 1;
}
ZVS_METHOD(StructIconBtn, Pressed) {
    self[v<"Scale">] = 0.95;
    if (self[v<"Indexed">].AsBool()) self[v<"Index">] = 2;
}

// function StructBuild(sprite, action) : StructBlock() constructor
ZVS_CONSTRUCTOR(StructBuild) {
    Inherit(script<"StructBlock">);
    self[v<"Sprite">] = Arg(0);
    self[v<"ClickFunc">] = Arg(1);
    self[v<"Width">] = Call(fn<"sprite_get_width">, self[v<"Sprite">]);
    self[v<"Height">] = Call(fn<"sprite_get_height">, self[v<"Sprite">]);
}

// One step of the left mouse button only: no MsClick, no gamepad, no Enable, no scale.
ZVS_METHOD(StructBuild, Update) {
    self[v<"Index">] = 0;
    if (self.Call(v<"GetPoint">).AsBool()) {
        self.Call(v<"Hover">);
        if (Call(fn<"mouse_check_button_pressed">, 1).AsBool()) self[v<"Clicked">] = true;
        if (self[v<"Clicked">].AsBool()) {
            self.Call(v<"Pressed">);
            if (Call(fn<"mouse_check_button_released">, 1).AsBool()) self.Call(v<"ClickFunc">);
        }
    }
    if (Call(fn<"mouse_check_button_released">, 1).AsBool()) self[v<"Clicked">] = false;
    self[v<"Width">] = Call(fn<"sprite_get_width">, self[v<"Sprite">]);
    self[v<"Height">] = Call(fn<"sprite_get_height">, self[v<"Sprite">]);
}
ZVS_METHOD(StructBuild, Hover) { self[v<"Index">] = 1; }
ZVS_METHOD(StructBuild, Pressed) { self[v<"Index">] = 2; }

}  // namespace ui
