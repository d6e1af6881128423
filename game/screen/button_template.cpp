// oBtnTemplate: a sprite button drawn in the room whose behaviour its creator sets through three
// callbacks: _func_light (is it active), _func_click (an active button clicked) and _func_block
// (an inactive one clicked). It leans away from the pointer, grows while hovered, and answers the
// gamepad's triangle button as well as the mouse. Type 1 is a bare sprite that dims while
// inactive; type 2 a sprite with a label whose frame and colour follow the active state.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace game_screen {

using namespace zvs;
using namespace objects;

namespace button_template {
constexpr int32_t kWhite = 16777215;
constexpr int32_t kLabelInactive = 4279384;
constexpr int32_t kLabelActive = 5709877;
constexpr double kHoverScale = 1.2;
constexpr double kShrink = 0.05;
constexpr double kInactiveAlpha = 0.25;
// The gamepad's focus on the reward screen's button (the focus machine's state BtnGetArtifact).
constexpr int32_t kPadFocusOnButton = 6;
constexpr int32_t kAlignCentre = 1;
constexpr int32_t kHoverSound = 3;
constexpr int32_t kClickSound = 148;
constexpr int32_t kRefusalSound = 201;
// The triangle button's prompt stands this far left of the sprite's left edge.
constexpr double kPromptGap = 10;
}  // namespace button_template

ZVS_FUNCTION_OF(oBtnTemplate, Dark) { return false; }
ZVS_FUNCTION_OF(oBtnTemplate, Nothing) {}

ZVS_EVENT(oBtnTemplate, Create, 0) {
    self[v<"scale">] = 1;
    self[v<"XScale">] = 1;
    self[v<"Type">] = 1;
    self[v<"Text">] = "";
    self[v<"draw_x">] = self[v<"x">];
    self[v<"draw_y">] = self[v<"y">];
    self[v<"_func_light">] = Method(m::oBtnTemplate::Dark);
    self[v<"_func_click">] = Method(m::oBtnTemplate::Nothing);
    self[v<"_func_block">] = Method(m::oBtnTemplate::Nothing);
    self[v<"a">] = 1;
    self[v<"index">] = 0;
    self[v<"fnt_size">] = 0.325;
    self[v<"c_txt">] = button_template::kWhite;
    self[v<"spr_width">] = 0;
    self[v<"spr_height">] = 0;
    self[v<"snd_hover">] = true;
    self[v<"press_on">] = Struct({});
}

ZVS_EVENT(oBtnTemplate, Step, 0) {
    if (Global()[v<"GameState">] != 0) return;
    self[v<"a">] = 1;
    self[v<"index">] = 0;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    self[v<"spr_width">] = self[v<"sprite_width">];
    self[v<"spr_height">] = self[v<"sprite_height">];
    // The hover rectangle is centred on the position, not on the drawn place.
    const Value x = self[v<"x">], y = self[v<"y">];
    const Value halfWidth = self[v<"spr_width">] / Value(2), halfHeight = self[v<"spr_height">] / Value(2);
    bool hover = Call(fn<"point_in_rectangle">, mx, my, x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight).AsBool();
    if (!hover)
        hover = oGamepad.Call(v<"IsIntegrate">).AsBool() &&
                oGamepad[v<"State">].Call(v<"Is">, button_template::kPadFocusOnButton).AsBool();
    const Value tx = x + Call(script<"mouse_offset">, x, true);
    const Value ty = y + Call(script<"mouse_offset">, y, false);
    self[v<"draw_x">] += (tx - self[v<"draw_x">]) / Value(10);
    self[v<"draw_y">] += (ty - self[v<"draw_y">]) / Value(10);
    if (self[v<"Type">] == 1 && !self.Call(v<"_func_light">).AsBool()) self[v<"a">] = button_template::kInactiveAlpha;
    if (self[v<"Type">] == 2) {
        self[v<"c_txt">] = button_template::kLabelInactive;
        if (self.Call(v<"_func_light">).AsBool()) {
            self[v<"index">] = 1;
            self[v<"c_txt">] = button_template::kLabelActive;
            if (hover) self[v<"index">] = 2;
        }
    }
    const Value triangle = oGamepad[v<"Triangle">];
    if (hover || triangle.Call(v<"Button">).AsBool() || triangle.Call(v<"Released">).AsBool()) {
        self[v<"scale">] = button_template::kHoverScale;
        if (self[v<"snd_hover">].AsBool()) {
            oSound.Call(v<"Play">, button_template::kHoverSound);
            self[v<"snd_hover">] = false;
        }
        const Value click = Global()[v<"MsClick">];
        if (click.Call(v<"Released">, triangle).AsBool() || (hover && click.Call(v<"ClickOn">, self[v<"press_on">]).AsBool())) {
            if (self.Call(v<"_func_light">).AsBool()) {
                self.Call(v<"_func_click">);
                oSound.Call(v<"Play">, button_template::kClickSound);
            } else {
                self.Call(v<"_func_block">);
                oSound.Call(v<"Play">, button_template::kRefusalSound);
            }
        }
    } else {
        self[v<"snd_hover">] = true;
    }
}

// Drawn whatever the game state; the scale shrinks after drawing, so a hovered button shows 1.2.
ZVS_EVENT(oBtnTemplate, Draw, 0) {
    const Value scale = self[v<"scale">];
    Call(fn<"draw_sprite_ext">, self[v<"sprite_index">], self[v<"index">], self[v<"draw_x">], self[v<"draw_y">],
         scale * self[v<"XScale">], scale, 0, button_template::kWhite, self[v<"a">]);
    if (Global()[v<"Gamepad">].AsBool()) {
        const Value triangle = oGamepad[v<"Triangle">];
        Call(fn<"draw_sprite">, triangle[v<"Sprite">], triangle[v<"Index">],
             self[v<"draw_x">] - self[v<"sprite_width">] / Value(2) - button_template::kPromptGap, self[v<"draw_y">]);
    }
    if (self[v<"Type">] == 2) {
        Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
        Call(fn<"draw_set_valign">, button_template::kAlignCentre);
        Call(fn<"draw_set_halign">, button_template::kAlignCentre);
        const Value size = self[v<"fnt_size">] * scale;
        const Value colour = self[v<"c_txt">];
        Call(fn<"draw_text_transformed_color">, self[v<"draw_x">], self[v<"draw_y">],
             Call(script<"GetTextGame">, self[v<"Text">]), size, size, 0, colour, colour, colour, colour, self[v<"a">]);
    }
    self[v<"scale">] = Call(script<"approach">, self[v<"scale">], button_template::kShrink, 1);
}

}  // namespace game_screen
