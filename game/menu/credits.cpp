// oCredits: the scrolling list of who made the game under role headings, with a round back
// button; a name with an address opens it in the browser when clicked. On screen only while
// MenuState is 10 (the main menu's "Credits"); at every other value the list slides off to the
// left, keeping its scroll. The credited names are placeholders of our own.
#include "game/menu/credits_table.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace credits {
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kMainMenu = 1;
constexpr int32_t kPaused = 1;
constexpr int32_t kCredits = 10;
constexpr int32_t kEscape = 27;
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kGold = 3067380;
constexpr int32_t kLeftButton = 1;
constexpr double kBackReach = 16;
}  // namespace credits

// back_button(): the main menu in the menu room, the pause menu in the run room; a shake always.
ZVS_FUNCTION_OF(oCredits, back_button) {
    const Value room = g<"room">;
    if (room == credits::kMenuRoom) Global()[v<"MenuState">] = Call(fn<"int64">, credits::kMainMenu);
    if (room == credits::kRunRoom) Global()[v<"GameState">] = Call(fn<"int64">, credits::kPaused);
    Screen.Call(v<"ScreenShake">, 5);
}

ZVS_EVENT(oCredits, Create, 0) {
    using namespace credits;
    self[v<"x">] = -500;
    self[v<"y">] = 0;
    self[v<"title_y">] = 16;
    self[v<"height">] = 0;
    self[v<"available_scroll">] = 0;
    self[v<"medium_margin">] = 16;
    self[v<"big_margin">] = 32;
    self[v<"text_scale">] = 0.25;
    self[v<"role_scale">] = 0.3;
    Value roles, names, links;
    int32_t i = 0;
    for (const Role& role : kRoles) {
        roles[i] = role.key;
        Value roleNames = Call(fn<"array_create">, 0), roleLinks = Call(fn<"array_create">, 0);
        for (const Credit& credit : role.names) {
            if (!credit.name) break;
            roleNames.Push(credit.name);
            roleLinks.Push(credit.link ? Value(credit.link) : Value(noone));
        }
        names[i] = roleNames;
        links[i] = roleLinks;
        ++i;
    }
    self[v<"roles">] = roles;
    self[v<"names">] = names;
    self[v<"links">] = links;
    self[v<"back_button">] = Method(m::oCredits::back_button);
}

ZVS_EVENT(oCredits, Draw, 0) {
    using namespace credits;
    const Value W = Screen[v<"Width">];
    const Value H = Screen[v<"Height">];
    if (Global()[v<"MenuState">] == kCredits) {
        self[v<"x">] -= self[v<"x">] / Value(10);
        Call(fn<"draw_set_alpha">, 0.8);
        Call(fn<"draw_set_colour">, kBlack);
        Call(fn<"draw_rectangle">, 0, 0, Screen[v<"XRight">], H, false);
        Call(fn<"draw_set_colour">, kWhite);
        Call(fn<"draw_set_alpha">, 1);
        if (Call(fn<"keyboard_check_released">, kEscape).AsBool()) self.Call(v<"back_button">);
    } else {
        self[v<"x">] += (-W - self[v<"x">]) / Value(10);
    }
    if (Call(fn<"mouse_wheel_up">).AsBool()) self[v<"y">] += 16;
    if (Call(fn<"mouse_wheel_down">).AsBool()) self[v<"y">] -= 16;
    if (Global()[v<"Gamepad">].AsBool() && Value(g<"mouse_y">) < H * 0.1) self[v<"y">] += 4;
    if (Global()[v<"Gamepad">].AsBool() && Value(g<"mouse_y">) > H * 0.9) self[v<"y">] -= 4;
    self[v<"y">] += (Call(fn<"clamp">, self[v<"y">], self[v<"available_scroll">], 0) - self[v<"y">]) / Value(10);

    const Value mx = Call(fn<"device_mouse_x">, 0);
    const Value my = Call(fn<"device_mouse_y">, 0);
    const Value x = self[v<"x">];
    const Value cx = x + W / Value(2);
    Value t = self[v<"y">] + self[v<"title_y">];
    const Value left = x + W * 0.2;
    const Value right = x + W * 0.8;
    const Value medium = self[v<"medium_margin">];
    const Value big = self[v<"big_margin">];
    const Value textScale = self[v<"text_scale">];
    const Value roleScale = self[v<"role_scale">];

    {
        Value scale = 1;
        int32_t colour = kWhite;
        if (Call(fn<"point_in_circle">, mx, my, x + 24, 24, kBackReach).AsBool()) {
            scale = 1.2;
            colour = kGold;
            const Value click = Global()[v<"MsClick">];
            if (click.Call(v<"CheckCross">).AsBool()) scale = 0.9;
            if (click.Call(v<"ReleasedCross">).AsBool()) self.Call(v<"back_button">);
        }
        Call(fn<"draw_sprite_ext">, Call(fn<"asset_get_index">, "sCreditsBack"), 0, x + 24, 24, scale, scale, 0, colour, 1);
    }

    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    const Value m = Call(fn<"string_height">, "M");
    Call(fn<"draw_text_transformed">, cx, t, Call(script<"GetTextGame">, "Credits"), 0.35, 0.35, 0);
    Call(fn<"draw_set_halign">, 0);
    t += Value(0.35) * m / Value(2) + medium;

    const Value roles = self[v<"roles">];
    const Value names = self[v<"names">];
    const Value links = self[v<"links">];
    const bool released = Call(fn<"mouse_check_button_released">, kLeftButton).AsBool();
    for (int32_t i = 0; i < roles.Length(); ++i) {
        const Value red = Meta[v<"Red">];
        Call(fn<"draw_set_halign">, 0);
        Call(fn<"draw_text_transformed_color">, left, t + medium, Call(script<"GetTextGame">, roles[i]), roleScale, roleScale, 0, red,
             red, red, red, 0.75);
        t += big;
        const Value roleNames = names[i];
        const Value roleLinks = links[i];
        for (int32_t j = 0; j < roleNames.Length(); ++j) {
            const Value name = roleNames[j];
            const Value n = left + big;
            const bool hover = Call(fn<"point_in_rectangle">, mx, my, left, t, right, t + big).AsBool();
            Value colour = kWhite;
            if (hover && roleLinks[j] != noone) {
                colour = Meta[v<"Yellow">];
                const Value b = t + medium + Call(fn<"string_height">, name) / Value(2) * textScale;
                Call(fn<"draw_rectangle_color">, n, b - 3, n + Call(fn<"string_width">, name) * textScale, b - 2, colour, colour, colour,
                     colour, false);
                if (released) Call(script<"menu_url_open">, roleLinks[j]);
            }
            Call(fn<"draw_set_halign">, 0);
            Call(fn<"draw_text_transformed_color">, n, t + medium, name, textScale, textScale, 0, colour, colour, colour, colour, 0.75);
            t += big;
        }
    }
    self[v<"height">] = t - self[v<"y">];
    self[v<"available_scroll">] = Call(fn<"min">, 0, H - self[v<"height">] - big * 2);
}

}  // namespace menu
