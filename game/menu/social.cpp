// The menu's invitations to the web: the link buttons (oSocialBtn), four small icons along the
// top of the main menu that open the game's community pages and count their clicks in store
// statistics, and the wishlist prompt (oWannaWishlist), a question over the whole view once a
// level of the third row is complete, answered once per start of the game. Addresses open through
// url_open (the desktop's opener, never a shell); one it refuses is said and the click goes on.
#include <new>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace social {
constexpr int32_t kMainMenu = 1;
constexpr int32_t kClickSound = 148;
constexpr int32_t kHoverSound = 3;
constexpr double kReach = 18;
constexpr double kShownY = 24;
constexpr double kHiddenY = -100;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlack = 0;
constexpr int32_t kGold = 3067380;
constexpr int32_t kRed = 6697726;
constexpr int32_t kLeftButton = 1;
constexpr const char* kStorePage = "https://example.org/qazo/store";
}  // namespace social

// menu_url_open(address): the address to the desktop's opener through url_open. An address it
// refuses is said on the debug output and the caller goes on (its sound and statistic follow).
ZVS_SCRIPT(menu_url_open) {
    try {
        Call(fn<"url_open">, Arg(0));
    } catch (const std::bad_alloc&) {
        throw;  // no refusal: the game's end for want of memory
    } catch (...) {
        // The refusal's own message went with its error; say which address it was.
        ShowDebugMessage(Format("url_open refused %s", Value(Arg(0)).String().Chars()));
    }
}

// The store statistic named by the text given, raised by one.
ZVS_SCRIPT(menu_count_stat) {
    const Value name = Arg(0);
    Call(fn<"steam_set_stat_int">, name, Call(fn<"steam_get_stat_int">, name) + Value(1));
}

ZVS_EVENT(oSocialBtn, Create, 0) {
    self[v<"link">] = "";
    self[v<"sprite">] = Call(fn<"asset_get_index">, "sSocialChat");
    self[v<"text">] = "";
    self[v<"TextDraw">] = noone;
    self[v<"snd_hover">] = true;
    self[v<"press_on">] = Struct({});
}

ZVS_EVENT(oSocialBtn, Draw, 0) {
    using namespace social;
    int32_t frame = 0;
    const bool regionalHidden = self[v<"sprite">] == Call(fn<"asset_get_index">, "sSocialNetwork") &&
                                Global()[v<"TargetLanguage">] != text<"RU">;
    const double goal = Global()[v<"MenuState">] == kMainMenu && !regionalHidden ? kShownY : kHiddenY;
    const Value drawnY = self[v<"y">];
    self[v<"y">] += (Value(goal) - self[v<"y">]) / Value(10);
    const Value x = self[v<"x">];
    const Value y = self[v<"y">];
    // The button is tested where this frame draws it, after the slide: the pointer is taken along
    // by the slide, so that a press as it drops in takes the button the last frame drew under it.
    const Value px = Call(script<"pointer_shown_x">);
    const Value py = Call(script<"pointer_shown_y">) + (y - drawnY);
    if (Call(fn<"point_in_circle">, px, py, x, y, kReach).AsBool()) {
        if (self[v<"snd_hover">].AsBool()) {
            oSound.Call(v<"Play">, kHoverSound);
            self[v<"snd_hover">] = false;
        }
        const Value tip = self[v<"TextDraw">];
        if (tip.IsUndefined() || tip == noone) self[v<"TextDraw">] = New(script<"StructText">);
        const Value box = self[v<"TextDraw">];
        box.Call(v<"Update">, x, y + Value(24) + box[v<"BoxHeight">], 1, 0, Call(script<"GetTextGame">, self[v<"text">]));
        const Value click = Global()[v<"MsClick">];
        frame = 1;
        if (click.Call(v<"CheckCross">).AsBool()) frame = 2;
        if (click.Call(v<"ClickOn">, self[v<"press_on">]).AsBool()) {
            Call(script<"menu_url_open">, self[v<"link">]);
            oSound.Call(v<"Play">, kClickSound);
            Call(script<"menu_count_stat">, self[v<"text">]);
            if (self[v<"sprite">] == Call(fn<"asset_get_index">, "sSocialChat")) Call(fn<"steam_set_achievement">, "COMMUNITY");
        }
    } else {
        self[v<"snd_hover">] = true;
    }
    Call(fn<"draw_sprite">, self[v<"sprite">], frame, x, y);
}

ZVS_EVENT(oWannaWishlist, Draw, 0) {
    using namespace social;
    const Value complete = Meta[v<"LevelComplete">];
    const Value third = complete[2];
    if (!(third[0].AsBool() || third[1].AsBool() || third[2].AsBool()) || Meta[v<"ShowWishlist">].AsBool()) return;
    const Value W = Screen[v<"Width">];
    const Value H = Screen[v<"Height">];
    const Value mx = Call(script<"pointer_shown_x">);
    const Value my = Call(script<"pointer_shown_y">);
    Call(fn<"draw_set_alpha">, 0.8);
    Call(fn<"draw_set_colour">, kBlack);
    Call(fn<"draw_rectangle">, 0, 0, Screen[v<"XRight">], H, false);
    Call(fn<"draw_set_colour">, kWhite);
    Call(fn<"draw_set_alpha">, 1);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    Call(fn<"draw_text_transformed">, Screen[v<"CenterX">], Screen[v<"CenterY">], Call(script<"GetTextGame">, "Wanna"), 0.4, 0.4, 0);
    for (int32_t answer = 0; answer < 2; ++answer) {
        const bool yes = answer == 0;
        const Value label = Call(script<"GetTextGame">, yes ? "WishYes" : "WishNo");
        const Value bx = W * (yes ? 0.3 : 0.7);
        const Value by = H * 0.65;
        const Value w = Call(fn<"string_width">, label) * 0.3;
        const Value h = Call(fn<"string_height">, label) * 0.3;
        int32_t colour = kWhite;
        if (Call(fn<"point_in_rectangle">, mx, my, bx - w / Value(2), by - h / Value(2), bx + w / Value(2), by + h / Value(2)).AsBool()) {
            colour = kGold;
            // A highlight behind the hovered answer: its own box, in the menus' red.
            Call(fn<"draw_rectangle_color">, bx - w / Value(2), by - h / Value(2), bx + w / Value(2), by + h / Value(2), kRed, kRed,
                 kRed, kRed, false);
            if (Call(fn<"device_mouse_check_button_released">, 0, kLeftButton).AsBool()) {
                if (yes) Call(script<"menu_url_open">, kStorePage);
                Meta[v<"ShowWishlist">] = true;
                Call(script<"menu_count_stat">, yes ? "wish_yes" : "wish_no");
            }
        }
        Call(fn<"draw_text_transformed_color">, bx, by, label, 0.3, 0.3, 0, colour, colour, colour, colour, 1);
    }
}

}  // namespace menu
