// oMap's Draw: the painted map with its lean, the eye and the reveal overlay, the dotted paths
// and level points swelling as the pointer comes close, the titles (gold once completed), then
// the description, potion slots, feature icons, "Play", the per-hero clearance dots and the
// tickets counter, and the back and unselect buttons. The frame update parks the panels of the
// other mode outside the view; they are drawn all the same.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace level_map_drawing {
constexpr double kEyeX = 211;
// The clearance dots: open, chosen (blinking), cleared, cleared and chosen.
constexpr const char* kDots[] = {"sMapDotOpen", "sMapDotChosen", "sMapDotCleared", "sMapDotClearedChosen"};
constexpr int32_t kBlinkTime = 30;
}  // namespace level_map_drawing

// A map point drawn at twice its size under the pointer, nearer 1 farther off (1.1 at ten pixels).
ZVS_FUNCTION_OF(oMap, DrawPoint) {
    const Value p = Arg(0);
    const Value d = Call(fn<"point_distance">, Call(script<"pointer_shown_x">), Call(script<"pointer_shown_y">), p.Call(v<"GetX">), p.Call(v<"GetY">));
    // 1 / 0 is infinity, so a point right under the pointer takes the full swell.
    const double reach = d.AsReal() > 0 ? 1 / d.AsReal() : 1;
    const double s = 1 + (reach < 1 ? reach : 1);
    Call(fn<"draw_sprite_ext">, self[v<"spr_point">], Arg(1), p.Call(v<"GetX">), p.Call(v<"GetY">), s, s, 0, kWhite, 1);
}

// A panel frame stretched from its top-left corner or around its centre.
ZVS_FUNCTION_OF(oMap, DrawPanel) {
    const Value b = Arg(0);
    const Value w = b.Call(v<"GetWidth">), h = b.Call(v<"GetHeight">);
    const bool centred = Arg(1).AsBool();
    Call(fn<"draw_sprite_stretched">, b[v<"Sprite">], b[v<"Index">], centred ? b[v<"X">] - w / Value(2) : Value(b[v<"X">]),
         centred ? b[v<"Y">] - h / Value(2) : Value(b[v<"Y">]), w, h + Arg(2));
}

ZVS_EVENT(oMap, Draw, 0) {
    using namespace level_map_drawing;
    const Value state = Global()[v<"MenuState">];
    if (!(state == kMapScreen || (state == kRunStarting && Meta[v<"Trained">].AsBool()))) return;
    if (oHub[v<"State">] == kShopPanel) return;
    Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 1);
    const Value mx = self[v<"map_x_smooth">], my = self[v<"map_y_smooth">];
    const Value picture = Sprite(*this, "sMap");
    Call(fn<"draw_sprite">, picture, 1, 0, 0);
    Call(fn<"draw_sprite">, picture, 0, mx, my);
    const Value eye = Sprite(*this, "sMapEye");
    Call(fn<"draw_sprite">, eye, self[v<"eye_index">], mx + kEyeX, my);
    self[v<"eye_index">] += Call(fn<"sprite_get_speed">, eye) / Value(60);
    Call(fn<"draw_sprite">, Sprite(*this, "sMapReveal"), Call(fn<"max">, self[v<"map_index">], 0), mx, my);

    const Value titles = self[v<"LevelBtnList">];
    const int32_t count = titles.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < count; ++i)
        for (Value dot : At(self[v<"array_point">], i).Elements()) Call(m::oMap::DrawPoint, dot, 0);
    for (int32_t i = 0; i < count; ++i) Call(m::oMap::DrawPoint, At(self[v<"array_level_pos">], i), 1);
    Call(fn<"draw_set_halign">, 0);
    for (int32_t i = 0; i < count; ++i) {
        const Value t = titles.Call(v<"Find">, i);
        const Value colour = Value(t[v<"Level">][v<"Completed">]).AsBool() ? Value(Meta[v<"Yellow">]) : Value(t[v<"Color">]);
        Call(script<"draw_text_bold_top">, t[v<"X">], t[v<"Y">], Call(script<"GetTextGame">, t[v<"Text">]), self[v<"title_scale">] * t[v<"Scale">],
             0, colour, self[v<"title_bold_col">], 1, 1, 1);
    }

    const Value desc = self[v<"desc_block">];
    Call(m::oMap::DrawPanel, desc, true, 0);
    Call(fn<"draw_set_halign">, 0);
    const Value w = desc.Call(v<"GetWidth">);
    Call(fn<"draw_text_ext_transformed">, desc[v<"X">] - w / Value(2) + self[v<"littleMargin">], desc[v<"Y">] + Value(2), desc[v<"Text">], -1,
         (w - self[v<"smallMargin">]) / desc[v<"FontScale">], desc[v<"FontScale">], desc[v<"FontScale">], 0);

    const Value potion = self[v<"potion_block">];
    Call(m::oMap::DrawPanel, potion, true, self[v<"littleMargin">]);
    const Value size = self[v<"potionSize">] * 0.5;
    const Value pull = Meta[v<"PotionPull">];
    Value cost = 0;
    for (int32_t i = 0; i < pull.Length(); ++i) {
        const Value q = At(pull, i);
        const Value x = potion[v<"X">] - potion.Call(v<"GetWidth">) / Value(2) + self[v<"littleMargin">] / Value(2) +
                        Value(i) * (size + self[v<"littleMargin">] * potion[v<"Scale">]) + size / Value(2);
        const Value y = potion[v<"Y">] + self[v<"littleMargin">] / Value(2);
        if (q != noone) {
            // The slots are paid from the left: a potion the gold left cannot buy shows faded.
            const Value price = At(q[v<"Price">], (q[v<"SelectedLvl">] - Value(1)).AsInt32());
            const bool affordable = !(cost + price > Value(Global()[v<"Gold">]));
            Call(fn<"draw_sprite_ext">, q[v<"Sprite">], q[v<"SelectedLvl">] - Value(1), x, y, 0.5, 0.5, 0, kWhite, affordable ? 1 : 0.25);
            if (affordable) cost = cost + price;
        } else {
            Call(fn<"draw_sprite_ext">, Sprite(*this, "sPotionSlotEmpty"), 0, x, y, 0.5, 0.5, 0, kWhite, 1);
        }
    }

    const Value select = self[v<"Select">];
    if (select != noone) {
        for (Value feature : Value(select[v<"Level">][v<"Features">]).Elements()) feature.Call(v<"DrawGui">);
        if (self[v<"point_feature">] != noone) self[v<"point_feature">].Call(v<"DrawGuiPointed">);
    }

    const Value play = self[v<"btn_play">];
    Call(m::oMap::DrawPanel, play, true, 0);
    Call(fn<"draw_set_halign">, 1);
    Call(script<"draw_text_bold_top">, play[v<"X">], play[v<"Y">] + Value(play[v<"Index">] == 2 ? -1 : 1),
         Call(script<"GetTextGame">, play[v<"Text">]), play[v<"FontScale">] * play[v<"Scale">], 0, play[v<"Color">], play[v<"ColorBold">], 1, 1, 1);

    const Value chosen = Meta[v<"LevelStructChosen">];
    if (Value(chosen[v<"Name">]) != text<"Tutorial">) {
        const Value clearance = self[v<"level_clearence_block">];
        Call(m::oMap::DrawPanel, clearance, false, self[v<"smallMargin">]);
        const Value heroes = Meta[v<"Heroes">][v<"All">];
        const Value cleared = chosen[v<"CompletedByHero">];
        Value xx = 0;
        for (int32_t i = 0; i < heroes.Call(v<"Length">).AsInt32(); ++i) {
            const Value e = heroes.Call(v<"Find">, i);
            if (Value(e[v<"Available">]) != kUnlocked) continue;
            int32_t k = 0;
            if (Meta[v<"HeroChosen">] == i) k += (Call(fn<"floor">, oTime[v<"Time">]).AsInt32() / kBlinkTime) % 2;
            if (i < cleared.Length() && At(cleared, i) == Value(true)) k += 2;
            Call(fn<"draw_sprite">, Sprite(*this, kDots[k]), e[v<"Index">], clearance[v<"X">] + xx, clearance[v<"Y">]);
            xx = xx + self[v<"spr_dot_width">];
        }
    }

    const Value tickets = self[v<"tickets_block">];
    Call(m::oMap::DrawPanel, tickets, false, self[v<"smallMargin">]);
    Call(fn<"draw_sprite">, self[v<"spr_dot">], Meta[v<"HeroStructChosen">][v<"Index">], tickets[v<"X">], tickets[v<"Y">]);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 0);
    Call(fn<"draw_text_transformed">, tickets[v<"X">] + self[v<"spr_dot_width">] + self[v<"littleMargin">], tickets[v<"Y">], tickets[v<"Text">],
         tickets[v<"FontScale">], tickets[v<"FontScale">], 0);
    self[v<"btn_back">].Call(v<"Draw">);
    self[v<"btn_unselect">].Call(v<"Draw">);
}

}  // namespace hub
