// oMobRoulette: an enemy panel that pops in at the view's right edge and presents the fight's
// first enemy (its portrait sliding into an animated frame, its hit points, attack and attack
// time, its abilities, and its description while the pointer is on the portrait), and pops out
// on request. Everything happens in its Draw event; another part starts it by setting Stage to
// "Start" and dismisses it with "NextEnemy". The game itself never shows it.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace fight {

using namespace zvs;
using namespace objects;

namespace mob_roulette_cpp {
constexpr int32_t kPurple = 3867244;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kBlack = 0;
constexpr int32_t kDsTypeList = 2;
constexpr int32_t kAbilitySprite = 728;
constexpr double kAbilityScale = 1.35;
constexpr int32_t kPortraitFrom = 15;
// The enemies with a portrait, in the portrait sprite's frame order.
constexpr int32_t kPortraitBodies[] = {813, 203, 388, 559, 374, 362, 835, 635, 1115};
const double kPopIn[] = {113, 108, 107, 106, 88, 40, 38, 37};
const double kPopOut[] = {38, 40, 40, 40, 40, 38, 37, 25, -4, -40, -70, -70, -70};
}  // namespace mob_roulette_cpp

ZVS_EVENT(oMobRoulette, Create, 0) {
    using namespace mob_roulette_cpp;
    self[v<"Index">] = 0;
    self[v<"OffsetX">] = -48;
    self[v<"Stage">] = "Hidden";
    self[v<"IndexEnemy">] = 0;
    self[v<"TimeSpeed">] = 1;
    self[v<"TimeWait">] = 0;
    self[v<"TextDraw">] = noone;
    self[v<"XRoulette">] = Screen[v<"Width">];
    self[v<"YRoulette">] = 0;
    Value popIn = Call(fn<"array_create">, 0);
    for (double y : kPopIn) popIn.Push(y);
    self[v<"YPortraitsArray">] = popIn;
    Value popOut = Call(fn<"array_create">, 0);
    for (double y : kPopOut) popOut.Push(y);
    self[v<"YPortraitsArrayEnd">] = popOut;
    const Value list = Call(fn<"ds_list_create">);
    for (int32_t body : kPortraitBodies) Call(fn<"ds_list_add">, list, body);
    self[v<"ListRoulette">] = list;
    // The panel's pieces, which nothing else assigns.
    self[v<"sRoulettePopInRest">] = Call(fn<"asset_get_index">, "sRoulettePopInRest");
    self[v<"sRoulettePopInTop">] = Call(fn<"asset_get_index">, "sRoulettePopInTop");
    self[v<"sRoulettePopOutRest">] = Call(fn<"asset_get_index">, "sRoulettePopOutRest");
    self[v<"sRoulettePopOutTop">] = Call(fn<"asset_get_index">, "sRoulettePopOutTop");
    self[v<"sRoulettePoint">] = Call(fn<"asset_get_index">, "sRoulettePoint");
}

// Clean Up: the list of portrait bodies goes with the panel.
ZVS_EVENT(oMobRoulette, CleanUp, 0) {
    const Value list = self[v<"ListRoulette">];
    if (Call(fn<"ds_exists">, list, mob_roulette_cpp::kDsTypeList).AsBool()) Call(fn<"ds_list_destroy">, list);
}

namespace mob_roulette_cpp {
// The pop animations advance at the pop-in sprite's own rate, scaled by the time scale and the
// panel's speed. An advance of a frame or more could step over the last frame, which ends the
// stage: reaching it or passing it both end it.
bool Advance(Frame& f, Obj self, const Value& lastOf) {
    self[v<"Index">] += f.Call(fn<"sprite_get_speed">, Value(self[v<"sRoulettePopInRest">])) * Value(f.Global()[v<"TimeCoefficient">]) *
                        Value(self[v<"TimeSpeed">]) / Value(60);
    const double last = f.Call(fn<"sprite_get_number">, lastOf).AsReal() - 1;
    return std::floor(Value(self[v<"Index">]).AsReal()) >= last;
}
}  // namespace mob_roulette_cpp

ZVS_EVENT(oMobRoulette, Draw, 0) {
    using namespace mob_roulette_cpp;
    const Value enemy = Value(Fight[v<"Enemies">]).Call(v<"Find">, 0);
    const Value x = self[v<"XRoulette">];
    const Value y = self[v<"YRoulette">];
    const Value portrait = Call(fn<"asset_get_index">, "sRoulettePortraits");
    if (Value(self[v<"Stage">]) == Value("Hidden")) self[v<"Index">] = 0;
    // With no enemy to show the panel stays as it is.
    if (enemy.IsUndefined() || enemy == Value(noone)) return;
    if (Value(self[v<"Stage">]) == Value("Start")) {
        self[v<"IndexEnemy">] = Call(fn<"ds_list_find_index">, self[v<"ListRoulette">], Value(enemy[v<"Draw">][v<"Sprite">]));
        Call(fn<"draw_sprite">, self[v<"sRoulettePopInRest">], self[v<"Index">], x, y);
        const Value index = self[v<"Index">];
        if (index > Value(kPortraitFrom)) {
            // Started again from the pause, the frame is the last one, past the table: the
            // portrait keeps its last place until the stage stands again.
            const int32_t row = std::min(int32_t(std::floor(index.AsReal())) - kPortraitFrom, int32_t(std::size(kPopIn)) - 1);
            Call(fn<"draw_sprite">, portrait, self[v<"IndexEnemy">], x + Value(70), y + Value(self[v<"YPortraitsArray">])[row]);
        }
        Call(fn<"draw_sprite">, self[v<"sRoulettePopInTop">], self[v<"Index">], x, y);
        if (Advance(*this, self, Value(self[v<"sRoulettePopInRest">]))) {
            self[v<"Index">] = Call(fn<"sprite_get_number">, self[v<"sRoulettePopInRest">]) - Value(1);
            self[v<"Stage">] = "Pause";
        }
    }
    if (Value(self[v<"Stage">]) == Value("Pause")) {
        Call(fn<"draw_sprite">, self[v<"sRoulettePopInRest">], self[v<"Index">], x, y);
        Call(fn<"draw_sprite">, portrait, self[v<"IndexEnemy">], x + Value(70), y + Value(36));
        Call(fn<"draw_sprite">, self[v<"sRoulettePopInTop">], self[v<"Index">], x, y);
        Call(fn<"draw_set_halign">, 0);
        Call(fn<"draw_set_colour">, kPurple);
        const Value x0 = x + Value(60);
        const Value y0 = y + Value(160);
        const Value icons = Call(fn<"asset_get_index">, "sPanelStatIcons");
        Call(fn<"draw_sprite">, icons, 0, x0, y0);
        Call(fn<"draw_sprite">, icons, 1, x0 + Value(32), y0 - Value(2));
        Call(fn<"draw_sprite">, icons, 2, x0 + Value(64), y0 - Value(4));
        const Value stat = enemy[v<"Stat">];
        Call(fn<"draw_text_transformed">, x0 + Value(16), y0, stat[v<"Hp">].Call(v<"Get">), 0.25, 0.25, 0);
        Call(fn<"draw_text_transformed">, x0 + Value(48), y0 - Value(2), stat[v<"Attack">].Call(v<"GetDrawParameter">), 0.25, 0.25, 0);
        Call(fn<"draw_text_transformed">, x0 + Value(80), y0 - Value(4), stat[v<"AttackTime">].Call(v<"GetDrawParameter">), 0.25, 0.25, 0);
        Call(fn<"draw_set_colour">, kWhite);
        const Value xa = x + Value(68);
        const Value ya = y + Value(192);
        Call(fn<"draw_set_halign">, 1);
        const Value w = Call(fn<"sprite_get_width">, kAbilitySprite) * Value(kAbilityScale);
        const Value t = Value(0.15 * kAbilityScale);
        const Value spells = enemy.Call(v<"GetDrawSpells">);
        for (self[v<"i">] = 0; Value(self[v<"i">]) < Value(spells.Length()); self[v<"i">] += 1) {
            const int32_t i = Value(self[v<"i">]).AsInt32();
            const Value a = spells[i];
            const Value row = Value(i) * w;
            Call(fn<"draw_sprite_ext">, a[0], a[1], xa, ya + row, kAbilityScale, kAbilityScale, 0, kWhite, 1);
            Call(fn<"draw_set_valign">, 1);
            if (a[2].AsBool()) {
                const Value cx = xa + Value(0.25) * w;
                const Value cy = ya + Value(2) + Value(0.1) * w + row;
                const double offsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& o : offsets)
                    Call(fn<"draw_text_transformed_color">, cx + Value(o[0]), cy + Value(o[1]), a[2], t, t, 0, kBlack, kBlack, kBlack, kBlack, 1);
                Call(fn<"draw_text_transformed_color">, cx, cy, a[2], t, t, 0, kWhite, kWhite, kWhite, kWhite, 1);
            }
            Call(fn<"draw_set_colour">, kPurple);
            Call(fn<"draw_set_halign">, 0);
            Call(fn<"draw_text_ext_transformed_color">, xa + w / Value(2), ya + row, Call(script<"string_join_units">, a[3]), 40,
                 (Value(110) - w) / t, t, t, 2, kPurple, kPurple, kPurple, kPurple, 1);
            Call(fn<"draw_set_halign">, 1);
            Call(fn<"draw_set_valign">, 0);
        }
        const Value mx = Call(script<"pointer_shown_x">);
        const Value my = Call(script<"pointer_shown_y">);
        if (Call(fn<"point_in_rectangle">, mx, my, x + Value(57), 32, x + Value(143), 92).AsBool()) {
            Call(fn<"draw_sprite">, self[v<"sRoulettePoint">], 0, x, 0);
            if (Value(self[v<"TextDraw">]) == Value(noone)) self[v<"TextDraw">] = New(script<"StructText">);
            const Value box = self[v<"TextDraw">];
            box.Call(v<"Update">, x + Value(104), Value(100) + Value(box[v<"BoxHeight">]) / Value(2), 1, 0,
                     Value(enemy[v<"Draw">][v<"Desription">]));
        }
    }
    if (Value(self[v<"Stage">]) == Value("NextEnemy")) {
        self[v<"Stage">] = "End";
        self[v<"Index">] = 0;
    }
    if (Value(self[v<"Stage">]) == Value("End")) {
        Call(fn<"draw_sprite">, self[v<"sRoulettePopOutRest">], self[v<"Index">], x, y);
        const int32_t row = std::min(int32_t(std::floor(Value(self[v<"Index">]).AsReal())), int32_t(std::size(kPopOut)) - 1);
        Call(fn<"draw_sprite">, portrait, self[v<"IndexEnemy">], x + Value(70), y + Value(self[v<"YPortraitsArrayEnd">])[row]);
        Call(fn<"draw_sprite">, self[v<"sRoulettePopOutTop">], self[v<"Index">], x, y);
        if (Advance(*this, self, Value(self[v<"sRoulettePopOutRest">]))) self[v<"Stage">] = "Hidden";
    }
}

}  // namespace fight
