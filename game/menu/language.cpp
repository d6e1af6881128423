// oLanguage: the flag of the current language in the top-right corner of the main menu. A click
// opens the list of seventeen flags in two columns below it; a click on a flag switches the whole
// game to that language at once (Meta.InitLanguage). The pad's focus navigation drives the same
// fields (On, pointed, point_shake). All of it runs in the Draw event.
#include <utility>

#include "game/menu/menu_kit.h"
#include "game/meta/language_codes.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace language {
constexpr int32_t kMainMenu = 1;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kClickSound = 148;
constexpr int32_t kHoverSound = 3;
constexpr double kShake = 5;
constexpr int32_t kDsTypeMap = 1;
using meta::kLanguageCodes;
constexpr int32_t kFlags = meta::kOfferedLanguages;
}  // namespace language

ZVS_EVENT(oLanguage, Create, 0) {
    using namespace language;
    self[v<"flag_spr">] = Call(fn<"asset_get_index">, "sLanguageFlags");
    self[v<"flag_width">] = Call(fn<"sprite_get_width">, self[v<"flag_spr">]);
    self[v<"flag_height">] = Call(fn<"sprite_get_height">, self[v<"flag_spr">]);
    self[v<"outer_margin">] = 8;
    self[v<"inner_margin">] = 2;
    self[v<"set_x">] = Screen[v<"Width">];
    self[v<"x">] = Value(self[v<"set_x">]);
    self[v<"On">] = false;
    const Value map = Call(fn<"ds_map_create">);
    for (int32_t i = 0; i < kFlags; ++i) Call(fn<"ds_map_add">, map, kLanguageCodes[i], i);
    self[v<"FlagMap">] = map;
    Value codes;
    int32_t n = 0;
    for (const char* code : kLanguageCodes) codes[n++] = code;
    self[v<"array_flag">] = codes;
    self[v<"pointed">] = -2;
    self[v<"point_shake">] = 0;
    self[v<"flag_press">] = Struct({});
}

// Clean Up: the flags' map goes with the picker, which every menu room makes anew.
ZVS_EVENT(oLanguage, CleanUp, 0) {
    const Value map = self[v<"FlagMap">];
    if (Call(fn<"ds_exists">, map, language::kDsTypeMap).AsBool()) Call(fn<"ds_map_destroy">, map);
}

ZVS_EVENT(oLanguage, Draw, 0) {
    using namespace language;
    const Value W = Screen[v<"Width">];
    const Value fw = self[v<"flag_width">];
    const Value fh = self[v<"flag_height">];
    const Value msClick = Global()[v<"MsClick">];
    const bool click = msClick.Call(v<"ReleasedCross">).AsBool();
    // A flag acts on the release of a press begun on it (-1 the current flag, i the list's i-th).
    const auto clicked = [&](bool on, int32_t flag) { return on && msClick.Call(v<"ClickOn">, self[v<"flag_press">], flag).AsBool(); };
    const bool pad = Global()[v<"Gamepad">].AsBool();
    const Value drawnX = self[v<"x">];
    self[v<"set_x">] = Global()[v<"MenuState">] == kMainMenu ? W - fw / Value(2) - self[v<"outer_margin">] : W * 1.2;
    self[v<"x">] += (self[v<"set_x">] - self[v<"x">]) / Value(10);
    self[v<"y">] = self[v<"outer_margin">] + fh / Value(2);
    const Value x = self[v<"x">];
    // The flags are tested where this frame draws them, after the slide: the pointer is taken along
    // by the slide, so that a press as they slide takes the flag the last frame drew under it.
    const Value mx = Call(script<"pointer_shown_x">) + (x - drawnX);
    const Value my = Call(script<"pointer_shown_y">);
    const Value y = self[v<"y">];
    const Value sprite = self[v<"flag_spr">];
    const Value map = self[v<"FlagMap">];
    const Value margin = self[v<"inner_margin">];
    const auto pointerOn = [&](const Value& px, const Value& py) {
        return Call(fn<"point_in_rectangle">, mx, my, px - fw / Value(2), py - fh / Value(2), px + fw / Value(2), py + fh / Value(2))
            .AsBool();
    };
    const auto shake = [&] {
        const Value amount = self[v<"point_shake">];
        const Value dx = Call(fn<"random_range">, -amount, amount);
        const Value dy = Call(fn<"random_range">, -amount, amount);
        self[v<"point_shake">] = Call(script<"approach">, amount, 0.1, 0);
        return std::make_pair(dx, dy);
    };
    if (self[v<"On">].AsBool()) {
        const int32_t entries = Call(fn<"ds_map_size">, map).AsInt32();
        const int32_t columnBreak = Call(fn<"round">, entries / 2.0).AsInt32();
        Value px = x, py = y;
        for (int32_t i = 0; i < entries; ++i) {
            if (i == columnBreak) {
                px -= fw + margin;
                py = y;
            }
            py += fh + margin;
            Value dx = px, dy = py;
            Value scale = 1;
            if (pointerOn(px, py) && self[v<"pointed">] != i) {
                self[v<"pointed">] = i;
                self[v<"point_shake">] = 1;
                oSound.Call(v<"Play">, kHoverSound);
            }
            const Value code = At(self[v<"array_flag">], i);
            if (self[v<"pointed">] == i) {
                const auto [sx, sy] = shake();
                dx += sx;
                dy += sy;
                scale = 0.9;
                // The pad's confirm takes the highlighted flag; the mouse's, the flag under it.
                if (clicked(pad || pointerOn(px, py), i)) {
                    Meta.Call(v<"InitLanguage">, code);
                    Screen.Call(v<"ScreenShake">, kShake);
                    oSound.Call(v<"Play">, kClickSound);
                }
            }
            Call(fn<"draw_sprite_ext">, sprite, Call(fn<"ds_map_find_value">, map, code), dx, dy, scale, scale, 0, kWhite, 1);
        }
    }
    Value dx = x, dy = y;
    Value scale = 1;
    const bool onCurrent = pointerOn(x, y);
    if (onCurrent) {
        if (self[v<"pointed">] != -1) {
            self[v<"pointed">] = -1;
            self[v<"point_shake">] = 1;
            oSound.Call(v<"Play">, kHoverSound);
        }
        const auto [sx, sy] = shake();
        dx += sx;
        dy += sy;
        scale = 0.9;
    }
    // A language without a flag of its own (a code the list does not offer) shows the first flag.
    Value frame = Call(fn<"ds_map_find_value">, map, Global()[v<"TargetLanguage">]);
    if (frame.IsUndefined()) frame = 0;
    Call(fn<"draw_sprite_ext">, sprite, frame, dx, dy, scale, scale, 0, kWhite, 1);
    const bool currentClicked = clicked(onCurrent, -1);
    if (click) {
        if (currentClicked) {
            self[v<"On">] = !self[v<"On">].AsBool();
            Screen.Call(v<"ScreenShake">, kShake);
            oSound.Call(v<"Play">, kClickSound);
        } else {
            self[v<"On">] = false;
        }
    }
}

}  // namespace menu
