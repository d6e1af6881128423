// oMenu: the title screen's row of four text buttons ("Play", "Setting", "Credits", "Exit") on a
// dark slanted panel near the bottom, with the game's version in the corner. It takes input only
// on the main menu (MenuState 1) and slides down out of view on every other screen. "Play" opens
// the hub, or, before the tutorial has been finished, starts the tutorial run at once.
#include "game/menu/menu_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace main_menu {
using namespace colour;
constexpr int32_t kMainMenu = 1;
constexpr int32_t kHub = 4;
constexpr int32_t kRunStarting = 6;
constexpr int32_t kSettings = 8;
constexpr int32_t kCredits = 10;
constexpr int32_t kButtons = 4;
constexpr int32_t kClickSound = 148;
constexpr int32_t kHoverSound = 3;
constexpr int32_t kTriangleStrip = 5;
constexpr const char* kTexts[kButtons] = {"Play", "Setting", "Credits", "Exit"};
}  // namespace main_menu

ZVS_FUNCTION_OF(oMenu, Play) {
    if (Meta[v<"Trained">].AsBool()) {
        Global()[v<"MenuState">] = Call(fn<"int64">, main_menu::kHub);
        oHub.Call(v<"Init">);
    } else {
        Meta.Call(v<"SetHero">, 0);
        Meta.Call(v<"SetLevel">, Meta[v<"Levels">][v<"Tutorial">]);
        Global()[v<"MenuState">] = Call(fn<"int64">, main_menu::kRunStarting);
    }
}
ZVS_FUNCTION_OF(oMenu, Setting) { Global()[v<"MenuState">] = Call(fn<"int64">, main_menu::kSettings); }
ZVS_FUNCTION_OF(oMenu, Credits) { Global()[v<"MenuState">] = Call(fn<"int64">, main_menu::kCredits); }
ZVS_FUNCTION_OF(oMenu, Exit) { Call(fn<"game_end">); }

ZVS_EVENT(oMenu, Create, 0) {
    using namespace main_menu;
    self[v<"medium_margin">] = 16;
    self[v<"inner_margin">] = 8;
    self[v<"idle_scale">] = 0.35;
    self[v<"point_scale">] = 0.45;
    TextButtons(*this, kTexts, m::oMenu::Play, m::oMenu::Setting, m::oMenu::Credits, m::oMenu::Exit);
    self[v<"pointed">] = 0;
    self[v<"press_on">] = -1;  // the button the left button's press began on, and where
    self[v<"press_x">] = noone;
    self[v<"press_y">] = noone;
    self[v<"snd_hover">] = true;
    self[v<"y">] = Screen[v<"Height">] * 1.2;
}

ZVS_EVENT(oMenu, Step, 0) {
    using namespace main_menu;
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value idle = self[v<"idle_scale">];
    const Value u = Call(script<"string_height_sext">, "M", idle);
    const Value margin = self[v<"medium_margin">];
    const Value texts = self[v<"btn_texts">];
    Value scales = self[v<"btn_scale">], targets = self[v<"bnt_scale_targets">];
    Value xs = self[v<"btn_x">], ys = self[v<"btn_y">], heights = self[v<"btn_heights">], widths = self[v<"btn_widths">];
    Value rowWidth = 0;
    for (int32_t i = 0; i < kButtons; ++i) {
        widths[i] = Call(fn<"string_width">, Call(script<"GetTextGame">, Value(texts[i]))) * Value(scales[i]);
        heights[i] = u * Value(scales[i]);
        rowWidth += Value(widths[i]) + margin;
    }
    self[v<"btn_widths">] = widths;
    self[v<"btn_heights">] = heights;
    const Value rowY = Screen[v<"Height">] - margin - u * idle * (kButtons / 2.0);
    const Value startX = Screen[v<"X">] + (Screen[v<"Width">] - rowWidth) / Value(2);
    const bool pad = Call(script<"menu_pad_integrated">).AsBool();
    if (!pad) self[v<"pointed">] = -1;
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    // Where the last frame drew the row: the panel's place before this step's slide.
    const Value drawnY = self[v<"y">];
    if (Global()[v<"MenuState">] == kMainMenu) {
        self[v<"y">] -= self[v<"y">] / Value(10);
    } else {
        self[v<"y">] += (Screen[v<"Height">] * 1.2 - self[v<"y">]) / Value(10);
        return;
    }
    if (pad && oGamepad[v<"GpMenuState">].Call(v<"Is">, 0).AsBool()) {
        const Value before = self[v<"pointed">];
        self[v<"pointed">] = Call(fn<"clamp">, before + oGamepad.Call(v<"CheckHor">), 0, kButtons - 1);
        if (self[v<"pointed">] != before) self[v<"snd_hover">] = true;
    }
    Value runX = startX;
    for (int32_t i = 0; i < kButtons; ++i) {
        // The hit box stands where the last frame drew the button (the row rising with the
        // panel, its xs as they were before a growing button re-centres them): from the top of
        // its word (the unit is already at the idle scale, so the word's half height is the
        // button's height over twice the idle scale; half a unit above the line missed the
        // word's upper part) to two units below the line.
        const Value bx = xs[i];
        const Value by = drawnY + Value(ys[i]);
        const Value bh = heights[i];
        const Value top = by - bh / (idle * Value(2));
        if (Call(fn<"point_in_rectangle">, mx, my, bx, top, bx + Value(widths[i]), by + bh * 2).AsBool() && !pad) self[v<"pointed">] = i;
        ys[i] = rowY;
        xs[i] = runX;
        scales[i] = Call(script<"approach_smooth">, Value(scales[i]), Value(targets[i]), 6);
        if (self[v<"pointed">] == i) {
            if (self[v<"snd_hover">].AsBool()) {
                oSound.Call(v<"Play">, kHoverSound);
                self[v<"snd_hover">] = false;
            }
            targets[i] = Value(self[v<"point_scale">]);
        } else {
            targets[i] = idle;
        }
        runX += Value(widths[i]) + margin;
    }
    self[v<"btn_x">] = xs;
    self[v<"btn_y">] = ys;
    self[v<"btn_scale">] = scales;
    self[v<"bnt_scale_targets">] = targets;
    // A press holds the button it began on while the pointer stays where it pressed: the row
    // still sliding into place (back from a run it comes down from above) carries the button from
    // under a pointer that did not move, and the release, which comes in a frame after the press,
    // takes it all the same.
    if (!pad && Call(fn<"mouse_check_button_pressed">, 1).AsBool()) {
        self[v<"press_on">] = self[v<"pointed">];
        self[v<"press_x">] = mx;
        self[v<"press_y">] = my;
    } else if (!pad && self[v<"press_on">] != Value(-1) &&
               (Call(fn<"mouse_check_button">, 1).AsBool() || Call(fn<"mouse_check_button_released">, 1).AsBool()) &&
               mx == Value(self[v<"press_x">]) && my == Value(self[v<"press_y">])) {
        self[v<"pointed">] = Value(self[v<"press_on">]);
    }
    const int32_t pointed = self[v<"pointed">].AsInt32();
    if (Released(*this, pointed, 0)) {
        Invoke(At(self[v<"_funcs">], pointed));
        Screen.Call(v<"ScreenShake">, 10);
        oSound.Call(v<"Play">, kClickSound);
    }
    if (pointed == -1) self[v<"snd_hover">] = true;
}

ZVS_EVENT(oMenu, Draw, 0) {
    using namespace main_menu;
    const Value W = Screen[v<"Width">];
    const Value H = Screen[v<"Height">];
    const Value x = self[v<"x">];
    const Value y = self[v<"y">];
    Call(fn<"draw_set_alpha">, 0.8);
    Call(fn<"draw_set_colour">, kBlack);
    Call(fn<"draw_primitive_begin">, kTriangleStrip);
    Call(fn<"draw_vertex">, x, y + H * 0.75);
    Call(fn<"draw_vertex">, W, y + H * 0.8);
    Call(fn<"draw_vertex">, W, H);
    Call(fn<"draw_vertex">, W, H);
    Call(fn<"draw_vertex">, x, H);
    Call(fn<"draw_vertex">, x, y + H * 0.75);
    Call(fn<"draw_primitive_end">);
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_colour">, kWhite);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 1);
    const int32_t pointed = self[v<"pointed">].AsInt32();
    const Value xs = self[v<"btn_x">], ys = self[v<"btn_y">], scales = self[v<"btn_scale">], widths = self[v<"btn_widths">];
    if (pointed != -1) {
        const Value barY = y + ys[pointed];
        const Value margin = self[v<"inner_margin">];
        Call(fn<"draw_rectangle_color">, xs[pointed], barY + margin * 0.6,
             xs[pointed] + widths[pointed] * (scales[pointed] - self[v<"idle_scale">]) * 8, barY + margin * 1.2, kUnderline,
             kUnderline, kUnderline, kUnderline, false);
    }
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    const Value texts = self[v<"btn_texts">];
    for (int32_t i = 0; i < kButtons; ++i) {
        const int32_t colour = i == pointed ? kGold : kWhite;
        Call(fn<"draw_text_transformed_color">, xs[i], y + ys[i], Call(script<"GetTextGame">, texts[i]), scales[i], scales[i], 0,
             colour, colour, colour, colour, 1);
    }
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 0);
}

ZVS_EVENT(oMenu, Draw, 64) {
    if (Global()[v<"MenuState">] != main_menu::kMainMenu) return;
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 2);
    Call(fn<"draw_text_transformed_color">, 4, Call(fn<"display_get_gui_height">) - 4, Call(fn<"string">, Meta[v<"Version">]), 0.5, 0.5,
         0, main_menu::kWhite, main_menu::kWhite, main_menu::kWhite, main_menu::kWhite, 0.25);
}

}  // namespace menu
