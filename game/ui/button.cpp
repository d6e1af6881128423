// StructButton: the text button of menus and end screens. A localised label (with an optional
// icon on its left) that sizes itself to the text each step, grows and turns to the highlight
// colour while hovered, shrinks while held, and runs its action on a completed click; a click
// that finds the button disabled runs CancelFunc instead.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

// The default action and cancel: nothing.
ZVS_FUNCTION_OF(StructButton, Nothing) {}

// function StructButton(text, text_scale, action) : StructBlock() constructor
ZVS_CONSTRUCTOR(StructButton) {
    Inherit(script<"StructBlock">);
    const Value action = Arg(2);
    self[v<"Text">] = Arg(0);
    self[v<"ColorHover">] = Meta[v<"Yellow">];
    self[v<"ClickFunc">] = action.IsUndefined() ? Method(m::StructButton::Nothing) : action;
    self[v<"Icon">] = noone;
    self[v<"IconIndex">] = 0;
    self[v<"IconSize">] = 0;
    self[v<"SpriteBack">] = noone;
    self[v<"text_width">] = 0;
    self[v<"text_height">] = 0;
    self[v<"text_scale">] = Arg(1);
    self[v<"text_color">] = self[v<"Color">];
    self[v<"CancelFunc">] = Method(m::StructButton::Nothing);
}

ZVS_METHOD(StructButton, SetPose) {
    self[v<"X">] = Arg(0);
    self[v<"Y">] = Arg(1);
}
ZVS_METHOD(StructButton, SetX) { self[v<"X">] = Arg(0); }
ZVS_METHOD(StructButton, SetY) { self[v<"Y">] = Arg(0); }
ZVS_METHOD(StructButton, SetIcon) {
    const Value frame = Arg(1);
    self[v<"Icon">] = Arg(0);
    self[v<"IconIndex">] = frame.IsUndefined() ? Value(0) : frame;
}

// One step: answer the mouse on the box the last frame drew (held, as large as the press took it)
// as the scale eases back to 1, then measure the label in the current font for the next step.
ZVS_METHOD(StructButton, Update) {
    const Value click = Global()[v<"MsClick">];
    self[v<"hover">] = false;
    self[v<"pressed">] = false;
    const Value drawn = self[v<"Scale">];
    const bool on = self.Call(v<"GetPointHeld">).AsBool();
    self[v<"Scale">] = Call(script<"approach_smooth">, drawn, 1, 2);
    self[v<"text_color">] = self[v<"Color">];
    if (on) {
        self.Call(v<"Hover">);
        if (click.Call(v<"PressOn">, Value(self)).AsBool()) {
            self[v<"HeldScale">] = drawn;
            self[v<"Clicked">] = true;
        }
        if (self[v<"Clicked">].AsBool()) {
            self.Call(v<"Pressed">);
            if (click.Call(v<"ReleasedOn">, Value(self)).AsBool()) {
                if (self.Call(v<"Enable">).AsBool())
                    self.Call(v<"ClickFunc">);
                else
                    self.Call(v<"CancelFunc">);
            }
        }
    }
    if (click.Call(v<"ReleasedAnywhere">).AsBool()) self[v<"Clicked">] = false;
    const Value label = Call(script<"GetTextGame">, self[v<"Text">]);
    self[v<"text_width">] = Call(fn<"string_width">, label) * self[v<"text_scale">];
    self[v<"text_height">] = Call(fn<"string_height">, label) * self[v<"text_scale">];
    self[v<"Width">] = self[v<"text_width">];
    self[v<"Height">] = self[v<"text_height">];
    if (self[v<"Icon">] != noone) {
        self[v<"IconSize">] = Call(fn<"sprite_get_width">, self[v<"Icon">]);
        self[v<"Width">] += self[v<"IconSize">];
    }
}

ZVS_METHOD(StructButton, Hover) {
    self[v<"hover">] = true;
    self[v<"Scale">] = 1.2;
    self[v<"text_color">] = self[v<"ColorHover">];
}
ZVS_METHOD(StructButton, Pressed) {
    self[v<"pressed">] = true;
    self[v<"Scale">] = 0.95;
}
ZVS_METHOD(StructButton, Enable) { return true; }

// The icon at the box's left end and the label against its right end; the label alone is
// centred. The alignments are put back, the font stays the general one.
ZVS_METHOD(StructButton, Draw) {
    const Value halign = Call(fn<"draw_get_halign">);
    const Value valign = Call(fn<"draw_get_valign">);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value scale = self[v<"Scale">];
    Value labelX = self[v<"X">];
    if (self[v<"Icon">] != noone) {
        const Value half = self.Call(v<"GetWidth">) / Value(2);
        const Value iconX = self[v<"X">] - half + self[v<"IconSize">] / Value(2);
        labelX = self[v<"X">] + half - self[v<"text_width">] * scale / Value(2);
        Call(fn<"draw_sprite_ext">, self[v<"Icon">], self[v<"IconIndex">], iconX, self[v<"Y">], scale, scale, 0,
             self[v<"text_color">], 1);
    }
    const Value textScale = scale * self[v<"text_scale">];
    const Value colour = self[v<"text_color">];
    Call(fn<"draw_text_transformed_color">, labelX,
         self[v<"Y">] - Call(script<"font_y_offset">, self[v<"text_scale">] * scale),
         Call(script<"GetTextGame">, self[v<"Text">]), textScale, textScale, 0, colour, colour, colour, colour, 1);
    Call(fn<"draw_set_halign">, halign);
    Call(fn<"draw_set_valign">, valign);
}

}  // namespace ui
