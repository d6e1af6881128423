// oUnlocks: what completed quests have just won, announced one at a time over the whole view: a
// frame animation at double size with the unlocked thing's sprite pulsing in front, a title and
// the thing's name below, a fanfare. A first click completes the build-up, the next brings the
// next announcement; the queue (filled by the quests' Unlock) emptied, the object switches off.
// Everything, input included, runs in the Draw event.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace menu {

using namespace zvs;
using namespace objects;

namespace unlocks {
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kTitleColour = 10737649;
constexpr int32_t kNameColour = 5417206;
constexpr int32_t kOutline = 9383357;
constexpr int32_t kNoSprite = -4;
}  // namespace unlocks

ZVS_FUNCTION_OF(oUnlocks, Activate) { self[v<"Active">] = true; }
ZVS_FUNCTION_OF(oUnlocks, End) { self[v<"Active">] = false; }

ZVS_EVENT(oUnlocks, Create, 0) {
    self[v<"Unlocks">] = New(script<"List">);
    self[v<"clicked">] = false;
    self[v<"Active">] = false;
    self[v<"time">] = 0;
    self[v<"stage">] = 0;
    self[v<"shake_channel">] = Call(fn<"animcurve_get_channel">, Call(fn<"asset_get_index">, "acUnlockPulse"), 0);
    self[v<"titleScale">] = 0.5;
    self[v<"textScale">] = 0.3;
    self[v<"unlock_index">] = 0;
    self[v<"sounded">] = false;
    self[v<"Activate">] = Method(m::oUnlocks::Activate);
    self[v<"End">] = Method(m::oUnlocks::End);
}

ZVS_EVENT(oUnlocks, Draw, 0) {
    using namespace unlocks;
    if (!self[v<"Active">].AsBool()) return;
    const Value queue = self[v<"Unlocks">];
    if (queue.Call(v<"Length">) == 0) {
        self.Call(v<"End">);
        return;
    }
    Call(fn<"draw_set_alpha">, 0.8);
    Call(fn<"draw_rectangle_color">, -1, -1, Screen[v<"Width">] + 1, Screen[v<"Height">] + 1, kBlack, kBlack, kBlack, kBlack, false);
    Call(fn<"draw_set_alpha">, 1);
    if (!self[v<"sounded">].AsBool()) {
        self[v<"sounded">] = true;
        oSound.Call(v<"Play">, Call(fn<"asset_get_index">, "snd_unlock_fanfare"));
    }
    const Value entry = queue.Call(v<"Find">, 0);
    const Value sprite = entry[v<"Sprite">];
    const Value title = Call(script<"GetTextGame">, entry[v<"Title">]);
    const Value name = Call(script<"GetTextGame">, entry[v<"Name">]);
    const Value cx = Screen[v<"CenterX">];
    const Value cy = Screen[v<"CenterY">];
    const Value p = Value(1) + Call(fn<"animcurve_channel_evaluate">, self[v<"shake_channel">], self[v<"time">] / Value(100));
    const Value frames = Call(fn<"asset_get_index">, "sUnlockFrame");
    self[v<"unlock_index">] += Call(fn<"sprite_get_speed">, frames) / Value(60);
    Call(fn<"draw_sprite_ext">, frames, Call(fn<"min">, self[v<"unlock_index">], Call(fn<"sprite_get_number">, frames) - Value(1)), cx,
         cy, 2, 2, 0, kWhite, 1);
    if (sprite != kNoSprite) Call(fn<"draw_sprite_ext">, sprite, entry[v<"Index">], cx, cy, p, p, 0, kWhite, 1);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(script<"draw_text_bold_bottom">, cx, cy + Value(24), title, self[v<"titleScale">] * p, 0, kTitleColour, kOutline, 1);
    Call(script<"draw_text_bold_bottom">, cx, cy + Value(42), name, self[v<"textScale">] * p, 0, kNameColour, kOutline, 1);
    const Value click = Global()[v<"MsClick">];
    if (click.Call(v<"PressedOrTappedCross">).AsBool() && self[v<"time">] >= 10) self[v<"clicked">] = true;
    self[v<"time">] += 2;
    if (self[v<"time">] > 100) self[v<"stage">] = 1;
    if (self[v<"clicked">].AsBool() && click.Call(v<"ReleasedCross">).AsBool()) {
        if (self[v<"stage">] != 0) {
            queue.Call(v<"Remove">, entry);
            self[v<"sounded">] = false;
            self[v<"clicked">] = false;
            self[v<"stage">] = 0;
            self[v<"time">] = 0;
            self[v<"unlock_index">] = 0;
        } else {
            self[v<"stage">] = 1;
            self[v<"time">] = 100;
        }
    }
}

}  // namespace menu
