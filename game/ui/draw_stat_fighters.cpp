// StructStatFighters: the fight's two corner panels. Top left the hero's name, health, attack and
// attack time over a grid of its gear and artifacts (each shows its description under the
// pointer); top right the same lines for the hero's target, mirrored. It keeps nothing: every
// call reads the fight, the screen and the fonts afresh.
#include <algorithm>
#include <cmath>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace ui {

using namespace zvs;
using namespace objects;

namespace draw_stat_fighters {
constexpr double kTextScale = 0.17;
constexpr int32_t kStatIcon = 707;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kGearSlots = 3;
constexpr int32_t kLeft = 0, kCentre = 1, kRight = 2;  // horizontal; vertical: top 0, middle 1
}  // namespace draw_stat_fighters

ZVS_CONSTRUCTOR(StructStatFighters) {}

// The outlined text of the panels: white on black, offset 1, opaque, no diagonals.
ZVS_FUNCTION_OF(StructStatFighters, Line) {
    Call(script<"draw_text_bold">, Arg(0), Arg(1), Arg(2), draw_stat_fighters::kTextScale, 0, draw_stat_fighters::kWhite, 0, 1, 1, false);
}

ZVS_METHOD(StructStatFighters, DrawStatHero) {
    using namespace draw_stat_fighters;
    const Value hero = Fight[v<"Hero">];
    const Value w = Call(fn<"sprite_get_width">, kStatIcon);
    Value x0 = Screen[v<"X">];
    Value y = Screen[v<"Y">] + Value(2);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_set_valign">, 1);
    Call(fn<"draw_set_halign">, kLeft);
    Call(m::StructStatFighters::Line, x0 + Value(6), y + Value(4), Call(script<"GetTextName">, hero[v<"Name">]));
    y += Value(10);
    Call(fn<"draw_set_font">, Global()[v<"FontDigital">]);
    Call(fn<"draw_sprite_ext">, kStatIcon, 0, x0 + w * Value(0.5), y, 1, 1, 0, kWhite, 1);
    const Value stat = hero[v<"Stat">];
    y += Value(4);
    Call(m::StructStatFighters::Line, x0 + w * Value(0.4), y, stat[v<"Hp">].Call(v<"GetDrawParameter">));
    y += Value(10);
    Call(m::StructStatFighters::Line, x0 + w * Value(0.4), y, stat[v<"Attack">].Call(v<"GetDrawParameter">));
    y += Value(10);
    Call(m::StructStatFighters::Line, x0 + w * Value(0.4), y, stat[v<"AttackTime">].Call(v<"GetDrawParameter">));
    y += Value(16);
    x0 += Value(2);
    self.Call(v<"DrawHeroArtifacts">, x0, y);
    Call(fn<"draw_set_halign">, kCentre);
}

// The hero's items in columns from (x, y): three gear slots (an empty one takes no room), then 8
// pixels lower the artifacts; at half scale, 0.8 under the pointer, all shrunk past 16 items. The
// pointed item's box and highlight come after the grid, on top of it.
ZVS_METHOD(StructStatFighters, DrawHeroArtifacts) {
    using namespace draw_stat_fighters;
    Value x = Arg(0);
    Value y = Arg(1);
    Call(fn<"draw_set_valign">, 0);
    const Value hero = Fight[v<"Hero">];
    const Value gear = hero[v<"ListGear">];
    const Value artifacts = hero[v<"ListArtifacts">];
    const int32_t n = gear.Call(v<"Length">).AsInt32() + artifacts.Call(v<"Length">).AsInt32();
    const double k = std::max(2 - std::sqrt(std::max(16, n) / 16.0), 0.5);
    Value pointed = noone;
    const Value top = y;
    const double cell = 24 * k;
    Value columnY = y;
    for (int32_t i = 0; i < n; ++i) {
        Value item;
        if (i < kGearSlots) {
            item = gear.Call(v<"Find">, i);
            if (item == noone) continue;
        } else {
            item = artifacts.Call(v<"Find">, i - kGearSlots);
        }
        if (i == kGearSlots) y += Value(8);
        Value s = 0.5;
        const Value d = Call(fn<"min">, Call(fn<"sprite_get_width">, item[v<"Sprite">]), 48) * item[v<"Scale">];
        if (Call(fn<"point_in_rectangle">, Call(script<"pointer_shown_x">), Call(script<"pointer_shown_y">), x, y, x + d, y + d).AsBool()) {
            pointed = item;
            s = 0.8;
        } else {
            item.Call(v<"UnsubBloom">);
        }
        item.Call(v<"Update">, x + d / Value(2), y + d / Value(2), 0, s * Value(k));
        item.Call(v<"DrawGui">);
        y += d;
        columnY += Value(cell);
        if (i > 0 && columnY + Value(2 * cell) > Screen[v<"YBottom">]) {
            y = top;
            columnY = top;
            x += Value(cell);
        }
    }
    if (pointed != noone) {
        pointed.Call(v<"DrawGuiPointed">);
        pointed.Call(v<"SubBloom">);
    }
}

// The target's panel, mirrored on the right edge. With no target there is nothing to show.
ZVS_METHOD(StructStatFighters, DrawStatEnemies) {
    using namespace draw_stat_fighters;
    const Value enemy = Fight[v<"Hero">][v<"Target">];
    if (enemy == noone || !Call(fn<"is_struct">, enemy).AsBool()) return Value();
    const Value w = Call(fn<"sprite_get_width">, kStatIcon);
    const Value x0 = Screen[v<"XRight">];
    Value y = Screen[v<"Y">] + Value(2);
    Call(fn<"draw_set_valign">, 1);
    Call(fn<"draw_set_halign">, kRight);
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(m::StructStatFighters::Line, x0 - Value(6), y + Value(4), Call(script<"GetTextName">, enemy[v<"Name">]));
    Call(fn<"draw_set_font">, Global()[v<"FontDigital">]);
    y += Value(10);
    Call(fn<"draw_sprite_ext">, kStatIcon, 0, x0 - w * Value(0.5), y, -1, 1, 0, kWhite, 1);
    const Value stat = enemy[v<"Stat">];
    y += Value(4);
    Call(m::StructStatFighters::Line, x0 - w * Value(0.4), y, stat[v<"Hp">].Call(v<"GetDrawParameter">));
    y += Value(10);
    Call(m::StructStatFighters::Line, x0 - w * Value(0.4), y, stat[v<"Attack">].Call(v<"GetDrawParameter">));
    y += Value(10);
    Call(m::StructStatFighters::Line, x0 - w * Value(0.4), y, stat[v<"AttackTime">].Call(v<"GetDrawParameter">));
    Call(fn<"draw_set_valign">, 0);
    Call(fn<"draw_set_halign">, kCentre);
    return Value();
}

}  // namespace ui
