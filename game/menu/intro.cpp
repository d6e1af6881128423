// oIntro: the slide the menu room opens on after each start of the game (MenuState 0). Four
// pictures rest for 100 drawn frames, or until the left button is pressed, then slide apart, and
// once the top one is 400 pixels up the main menu takes over (MenuState 1). All of it runs in the
// Draw event, so it advances only in frames that draw it.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace intro {
constexpr int32_t kIntroState = 0;
constexpr int32_t kMainMenu = 1;
constexpr int32_t kClickSound = 148;
constexpr int32_t kRestFrames = 100;
constexpr double kGone = -500;
constexpr double kHandOver = -400;
}  // namespace intro

ZVS_EVENT(oIntro, Create, 0) {
    self[v<"time">] = 0;
    self[v<"state">] = 0;
    self[v<"y_offset">] = 0;
    oSound.Call(v<"Play">, intro::kClickSound);
}

ZVS_EVENT(oIntro, Draw, 0) {
    if (Global()[v<"MenuState">] != intro::kIntroState) return;
    const Value width = Screen[v<"Width">];
    const Value offset = self[v<"y_offset">];
    Call(fn<"draw_sprite">, Call(fn<"asset_get_index">, "sIntroTop"), 0, Screen[v<"CenterX">], Value(64) + offset);
    Call(fn<"draw_sprite">, Call(fn<"asset_get_index">, "sIntroLeft"), 0, width * 0.2, Value(200) - offset);
    Call(fn<"draw_sprite">, Call(fn<"asset_get_index">, "sIntroRight"), 0, width * 0.8, Value(200) - offset);
    Call(fn<"draw_sprite">, Call(fn<"asset_get_index">, "sIntroCentre"), 0, width * 0.5, Value(200) - offset);
    if (self[v<"state">] == 0) {
        self[v<"time">] += 1;
        if (self[v<"time">] > intro::kRestFrames || Call(fn<"mouse_check_button_pressed">, 1).AsBool()) {
            self[v<"time">] = 0;
            self[v<"state">] = 1;
            oSound.Call(v<"Play">, Call(fn<"asset_get_index">, "snd_screen_change"));
        }
    }
    if (self[v<"state">] == 1) {
        self[v<"y_offset">] = Call(script<"approach_smooth">, self[v<"y_offset">], intro::kGone, 20);
        if (self[v<"y_offset">] < intro::kHandOver) Global()[v<"MenuState">] = Call(fn<"int64">, intro::kMainMenu);
    }
}

}  // namespace menu
