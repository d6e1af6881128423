// StructBlock: the root of the UI kit, a box centred on (X, Y) with a sprite, an animated scale
// and the click cycle of mouse and gamepad. Every method is a member that children and owners
// replace, and each method calls the current members, so a replacement reaches all its users.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace block {
constexpr int32_t kWhite = 16777215;
constexpr int32_t kCross = 32769;  // the bottom face button
}  // namespace block

ZVS_CONSTRUCTOR(StructBlock) {
    self[v<"Owner">] = Value(other);
    self[v<"Content">] = noone;
    self[v<"Sprite">] = noone;
    self[v<"Index">] = 0;
    self[v<"X">] = 0;
    self[v<"Y">] = 0;
    self[v<"Text">] = text<"">;
    self[v<"SetScale">] = 1;
    self[v<"Scale">] = 1;
    self[v<"Width">] = 0;
    self[v<"Height">] = 0;
    self[v<"Color">] = block::kWhite;
    self[v<"Alpha">] = 1;
    self[v<"Clicked">] = false;
    self[v<"ClickedBy">] = noone;
    self[v<"HeldScale">] = 1;
    self[v<"GamepadKey">] = block::kCross;
    self[v<"hover">] = false;
    self[v<"pressed">] = false;
}

ZVS_METHOD(StructBlock, SetSize) {
    self[v<"Width">] = Arg(0);
    self[v<"Height">] = Arg(1);
}
ZVS_METHOD(StructBlock, GetWidth) { return self[v<"Width">] * self[v<"Scale">] * self[v<"SetScale">]; }
ZVS_METHOD(StructBlock, GetHeight) { return self[v<"Height">] * self[v<"Scale">] * self[v<"SetScale">]; }
ZVS_METHOD(StructBlock, GetBoxWidth) { return self[v<"Width">] * self[v<"SetScale">]; }
ZVS_METHOD(StructBlock, GetBoxHeight) { return self[v<"Height">] * self[v<"SetScale">]; }
ZVS_METHOD(StructBlock, GetLeft) { return self[v<"X">] - self.Call(v<"GetWidth">) / Value(2); }
ZVS_METHOD(StructBlock, GetRight) { return self[v<"X">] + self.Call(v<"GetWidth">) / Value(2); }
ZVS_METHOD(StructBlock, GetTop) { return self[v<"Y">] - self.Call(v<"GetHeight">) / Value(2); }
ZVS_METHOD(StructBlock, GetBottom) { return self[v<"Y">] + self.Call(v<"GetHeight">) / Value(2); }
ZVS_METHOD(StructBlock, Hover) { self[v<"hover">] = true; }
ZVS_METHOD(StructBlock, Click) { self[v<"Clicked">] = true; }
ZVS_METHOD(StructBlock, Pressed) { self[v<"pressed">] = true; }
ZVS_METHOD(StructBlock, ClickFunc) {}
ZVS_METHOD(StructBlock, Enable) { return true; }

// One step of the mouse: the action runs when a press that began over the block is released
// over it and Enable() allows it; any release anywhere (on any screen) ends the press. The press
// is known by its number (ClickedBy): a block its owner stops asking while the pointer is off it
// is not told of that release, and must not take a later press's release for its own.
ZVS_METHOD(StructBlock, UpdateClick) {
    const Value click = Global()[v<"MsClick">];
    self[v<"hover">] = false;
    self[v<"pressed">] = false;
    if (self.Call(v<"GetPointHeld">).AsBool()) {
        self.Call(v<"Hover">);
        if (click.Call(v<"PressOn">, Value(self)).AsBool()) {
            self[v<"HeldScale">] = self[v<"Scale">];
            self.Call(v<"Click">);
        }
        if (self[v<"Clicked">].AsBool()) {
            self.Call(v<"Pressed">);
            if (click.Call(v<"ReleasedOn">, Value(self)).AsBool() && self.Call(v<"Enable">).AsBool()) self.Call(v<"ClickFunc">);
        }
    }
    if (click.Call(v<"ReleasedAnywhere">).AsBool()) self[v<"Clicked">] = false;
}

// One step of the gamepad for a block the owner's navigation has selected (or that has a button
// of its own): no position test; out of gamepad mode nothing changes. As on the mouse path the
// press is known by its number: a block armed by a press whose release it was not asked about
// (the navigation had moved on) takes no later press's release for its own.
ZVS_METHOD(StructBlock, UpdateClickGamepad) {
    if (!Global()[v<"Gamepad">].AsBool()) return Value();
    const Value pad = Global()[v<"Pad">];
    const Value key = self[v<"GamepadKey">];
    const Value click = Global()[v<"MsClick">];
    self[v<"hover">] = false;
    self[v<"pressed">] = false;
    if (self.Call(v<"Enable">).AsBool()) {
        self.Call(v<"Hover">);
        if (Call(fn<"gamepad_button_check_pressed">, pad, key).AsBool()) {
            self.Call(v<"Click">);
            self[v<"ClickedBy">] = click.Call(v<"PressOf">, key);
        }
        if (self[v<"Clicked">].AsBool()) {
            self.Call(v<"Pressed">);
            if (Call(fn<"gamepad_button_check_released">, pad, key).AsBool() && self[v<"ClickedBy">] == click.Call(v<"PressOf">, key) &&
                click.Call(v<"PressedHere">, key).AsBool())
                self.Call(v<"ClickFunc">);
        }
    }
    if (Call(fn<"gamepad_button_check_released">, pad, key).AsBool()) self[v<"Clicked">] = false;
    return Value();
}

// GetPoint(): the mouse inside the box, edges included.
ZVS_METHOD(StructBlock, GetPoint) {
    return Call(fn<"point_in_rectangle">, Call(script<"pointer_shown_x">), Call(script<"pointer_shown_y">), self.Call(v<"GetLeft">), self.Call(v<"GetTop">),
                self.Call(v<"GetRight">), self.Call(v<"GetBottom">));
}

// GetPointHeld(): GetPoint, but while a press is held on the block its box is as large at least
// as when the press took it: the dip a held block shows takes the pointer off it nowhere (a press
// near its edge flipped it on and off each step, and its release there took nothing).
ZVS_METHOD(StructBlock, GetPointHeld) {
    const Value scale = self[v<"Scale">];
    const bool held = self[v<"Clicked">].AsBool() && Value(self[v<"HeldScale">]) > scale;
    if (held) self[v<"Scale">] = self[v<"HeldScale">];
    const Value on = self.Call(v<"GetPoint">);
    if (held) self[v<"Scale">] = scale;
    return on;
}

ZVS_METHOD(StructBlock, Draw) {
    const Value scale = self[v<"Scale">] * self[v<"SetScale">];
    Call(fn<"draw_sprite_ext">, self[v<"Sprite">], self[v<"Index">], self[v<"X">], self[v<"Y">], scale, scale, 0,
         self[v<"Color">], self[v<"Alpha">]);
}

}  // namespace ui
