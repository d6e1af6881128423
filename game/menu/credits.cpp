// oCredits: the scrolling list of who made the game under role headings, with a round back
// button; a name with an address opens it in the browser when clicked. On screen only while
// MenuState is 10 (the main menu's "Credits"); at every other value the list slides off to the
// left, keeping its scroll. The credited names are placeholders of our own.
#include "game/menu/credits_table.h"
#include "game/menu/menu_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace credits {
using namespace colour;
constexpr int32_t kMenuRoom = 1;
constexpr int32_t kRunRoom = 2;
constexpr int32_t kMainMenu = 1;
constexpr int32_t kPaused = 1;
constexpr int32_t kCredits = 10;
constexpr int32_t kEscape = 27;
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
    scroll::Fields(*this);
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
    // The list keeps scrolling while hidden, so that it keeps its place between visits.
    const bool shown = Global()[v<"MenuState">] == kCredits;
    const scroll::Drawn drawn = scroll::Shown(*this);
    scroll::SlideOverVeil(*this, shown);
    if (shown && Call(fn<"keyboard_check_released">, kEscape).AsBool()) self.Call(v<"back_button">);
    scroll::Scroll(*this);

    const auto [mx, my, backY, x, cx, left, right] = scroll::LayOut(*this, drawn);
    scroll::BackButton(*this, x, Call(fn<"point_in_circle">, mx, backY, x + 24, 24, kBackReach).AsBool(),
                       Call(fn<"asset_get_index">, "sCreditsBack"));
    Value t = scroll::Title(*this, cx, "Credits");
    const Value medium = self[v<"medium_margin">];
    const Value big = self[v<"big_margin">];
    const Value textScale = self[v<"text_scale">];
    const Value roleScale = self[v<"role_scale">];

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
    scroll::EndRows(*this, t);
}

}  // namespace menu
