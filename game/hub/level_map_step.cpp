// oMap's Step: the map leans away from the pointer; the titles are laid out at their anchors,
// the first one under the pointer (or the gamepad's choice) is pointed at and can be clicked to
// select its level; with a level selected the camera closes in on it and the description,
// potion, clearance and "Play" panels slide in, in the overview the tickets counter does; then
// the back and unselect buttons. Nothing happens while the shop is open over the map.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace level_map_step {
// value moved by (goal - value) / divisor towards its goal.
template <class F>
Value Ease(F& f, const Value& value, const Value& goal, double divisor) {
    return f.Call(script<"approach_smooth">, value, goal, divisor);
}
// The pointer on the title as the last frame drew it: taken along by the title's move this step
// (ShiftX, ShiftY).
template <class F>
bool DrawnUnderPointer(F& f, const Value& title, const Value& x, const Value& y) {
    const Value half = title[v<"Height">] / Value(2);
    return f.Call(fn<"point_in_rectangle">, x + title[v<"ShiftX">], y + title[v<"ShiftY">], title[v<"X">], Value(title[v<"Y">]) - half,
                  title[v<"X">] + title[v<"Width">], Value(title[v<"Y">]) + half)
            .AsBool();
}
}  // namespace level_map_step

// The four members every title gets anew each frame (self is the title, Owner the map).
ZVS_FUNCTION_OF(oMap, TitleEnable) { return Value(self[v<"Owner">][v<"Select">] == noone); }
ZVS_FUNCTION_OF(oMap, TitleHover) {
    const Value map = self[v<"Owner">];
    self[v<"Scale">] = 1.5;
    if (!oGamepad.Call(v<"IsIntegrate">).AsBool()) {
        self[v<"ExtraX">] = (Value(g<"mouse_x">) - self[v<"X">]) / Value(2);
        self[v<"ExtraY">] = (Value(g<"mouse_y">) - self[v<"Y">]) / Value(2);
    }
    self[v<"Color">] = Value(map[v<"title_point_col">]);
    map[v<"zooming">] = Call(script<"approach_smooth">, map[v<"zooming">], 0.95, 10);
    map[v<"zooming_x">] = Call(script<"approach_smooth">, map[v<"zooming_x">], self[v<"X">], 10);
    map[v<"zooming_y">] = Call(script<"approach_smooth">, map[v<"zooming_y">], self[v<"Y">], 10);
}
// The title answers where the last frame drew it. The one the map points at also holds the
// pointer on its place leaned by nothing (its anchor's own, BaseX and BaseY) while no other title
// is drawn under it: the map leans away from the pointer and eases on for some 30 frames after it
// stops, and slid a title half its width from under a pointer come onto its middle, whose press
// then took nothing.
ZVS_FUNCTION_OF(oMap, TitleGetPoint) {
    using level_map_step::DrawnUnderPointer;
    const Value x = Call(script<"pointer_shown_x">), y = Call(script<"pointer_shown_y">);
    if (DrawnUnderPointer(*this, self, x, y)) return Value(true);
    const Value map = self[v<"Owner">];
    const Value half = self[v<"Height">] / Value(2);
    if (map[v<"Point">] != self || !Call(fn<"point_in_rectangle">, x, y, self[v<"BaseX">], self[v<"BaseY">] - half,
                                        self[v<"BaseX">] + self[v<"Width">], self[v<"BaseY">] + half)
                                          .AsBool())
        return Value(false);
    for (Value other : Value(map[v<"LevelBtnList">]).Call(v<"GetArray">).Elements())
        if (other != self && DrawnUnderPointer(*this, other, x, y)) return Value(false);
    return Value(true);
}
ZVS_FUNCTION_OF(oMap, TitlePressed) {
    self[v<"Scale">] = 1.1;
    self[v<"Color">] = Value(self[v<"Owner">][v<"title_click_col">]);
}

ZVS_EVENT(oMap, Step, 0) {
    using level_map_step::Ease;
    if (Global()[v<"MenuState">] != kMapScreen || oHub[v<"State">] == kShopPanel) return;
    const Value titles = self[v<"LevelBtnList">];
    const int32_t count = titles.Call(v<"Length">).AsInt32();
    self[v<"map_x">] = Call(script<"mouse_offset">, Screen[v<"CenterX">], true);
    self[v<"map_y">] = Call(script<"mouse_offset">, Screen[v<"CenterY">], false);
    self[v<"map_x_smooth">] = Ease(*this, self[v<"map_x_smooth">], self[v<"map_x">], 10);
    self[v<"map_y_smooth">] = Ease(*this, self[v<"map_y_smooth">], self[v<"map_y">], 10);
    const Value mx = self[v<"map_x_smooth">], my = self[v<"map_y_smooth">];
    for (int32_t i = 0; i < count; ++i)
        for (Value dot : At(self[v<"array_point">], i).Elements()) {
            dot[v<"xOffset">] = mx;
            dot[v<"yOffset">] = my;
        }
    for (int32_t i = 0; i < count; ++i) {
        const Value point = At(self[v<"array_level_pos">], i);
        point[v<"xOffset">] = mx;
        point[v<"yOffset">] = my;
    }

    const Value scale = self[v<"title_scale">];
    for (int32_t i = 0; i < count; ++i) {
        const Value anchor = At(self[v<"array_titles_pos">], i);
        const Value t = titles.Call(v<"Find">, i);
        const Value label = Call(script<"GetTextGame">, t[v<"Text">]);
        t[v<"Width">] = Call(script<"string_width_sext">, label, scale);
        t[v<"Height">] = Call(script<"string_height_sext">, label, scale) + self[v<"mediumMargin">];
        anchor[v<"xOffset">] = mx;
        anchor[v<"yOffset">] = my;
        // The titles lean with the map and ease back from the pointer's pull: a title answers
        // where the last frame drew it (its first step after Activate, where it stands now).
        const Value shownX = t[v<"X">], shownY = t[v<"Y">];
        t[v<"Scale">] = Call(script<"approach">, t[v<"Scale">], 0.05, 1);
        t[v<"ExtraX">] = Ease(*this, t[v<"ExtraX">], 0, 10);
        t[v<"ExtraY">] = Ease(*this, t[v<"ExtraY">], 0, 10);
        t[v<"X">] = anchor.Call(v<"GetX">) + t[v<"ExtraX">];
        t[v<"Y">] = anchor.Call(v<"GetY">) + t[v<"ExtraY">];
        t[v<"BaseX">] = anchor[v<"X">];
        t[v<"BaseY">] = anchor[v<"Y">];
        const bool placed = t[v<"Placed">].AsBool();
        t[v<"Placed">] = true;
        t[v<"ShiftX">] = placed ? t[v<"X">] - shownX : Value(0);
        t[v<"ShiftY">] = placed ? t[v<"Y">] - shownY : Value(0);
        t[v<"Color">] = Value(self[v<"title_col">]);
        t[v<"Enable">] = Method(m::oMap::TitleEnable, t.Object());
        t[v<"Hover">] = Method(m::oMap::TitleHover, t.Object());
        t[v<"GetPoint">] = Method(m::oMap::TitleGetPoint, t.Object());
        t[v<"Pressed">] = Method(m::oMap::TitlePressed, t.Object());
        if (self[v<"Point">] == noone && self[v<"Select">] == noone && t.Call(v<"GetPoint">).AsBool()) {
            self[v<"Point">] = t;
            oSound.Call(v<"Play">, kMapPointSound);
        }
        if (self[v<"Select">] == t) {
            t[v<"Scale">] = 1.5;
        } else if (self[v<"Select">] != noone) {
            t[v<"Scale">] = Call(script<"approach">, t[v<"Scale">], 0.2, 0);
        }
    }

    const bool pad = oGamepad.Call(v<"IsIntegrate">).AsBool();
    if (self[v<"Point">] != noone && self[v<"Select">] == noone) {
        const Value hor = pad ? oGamepad.Call(v<"CheckHor">) : Value(0);
        if (pad && hor != 0) {
            // A position that names no title (closed levels between open ones) keeps the pointer.
            const Value next = titles.Call(v<"Find">, Call(fn<"clamp">, self[v<"Point">][v<"Num">] + hor, 0, count - 1));
            if (!next.IsUndefined()) self[v<"Point">] = next;
            oSound.Call(v<"Play">, kMapPointSound);
        }
        const Value point = self[v<"Point">];
        point.Call(v<"UpdateClick">);
        point.Call(v<"Hover">);
        if (!point.Call(v<"GetPoint">).AsBool() && self[v<"Select">] == noone && !oGamepad.Call(v<"IsIntegrate">).AsBool())
            self[v<"Point">] = noone;
    } else if (oGamepad.Call(v<"IsIntegrate">).AsBool()) {
        // The chosen level's place; none when no title stands there.
        const Value chosen = titles.Call(v<"Find">, Meta[v<"LevelChosen">]);
        self[v<"Point">] = chosen.IsUndefined() ? Value(noone) : chosen;
    }

    const Value desc = self[v<"desc_block">];
    const Value potion = self[v<"potion_block">];
    const Value play = self[v<"btn_play">];
    const Value clearance = self[v<"level_clearence_block">];
    const Value tickets = self[v<"tickets_block">];
    const Value viewX = Screen.Call(v<"GetX">), viewY = Screen.Call(v<"GetY">);
    const Value viewW = Screen.Call(v<"GetWidth">), viewH = Screen.Call(v<"GetHeight">);
    const Value select = self[v<"Select">];
    if (select != noone) {
        self[v<"zooming">] = Ease(*this, self[v<"zooming">], 0.7, 5);
        self[v<"zooming_x">] = Ease(*this, self[v<"zooming_x">], select[v<"X">], 5);
        self[v<"zooming_y">] = Ease(*this, self[v<"zooming_y">], select[v<"Y">], 5);
        desc[v<"Width">] = Screen[v<"Width">] * 0.25;
        const Value chosen = Meta[v<"LevelStructChosen">];
        Value earn = chosen[v<"PredictionEarn">];
        if (!chosen.Call(v<"CompletedByHeroGet">, Meta[v<"HeroChosen">]).AsBool()) earn = earn + chosen[v<"Reward">];
        // A number keeps its unit on its line wherever the runner wraps the text.
        const Value description = Call(script<"get_good_string">, Call(script<"GetTextGame">, select[v<"Level">][v<"Description">]),
                                       desc[v<"FontScale">], desc[v<"Width">]);
        desc[v<"Text">] = Call(script<"string_join_units">, description) +
                          Value("\n") + Call(fn<"string">, "{0}: {1}", Call(script<"GetTextGame">, "EarningForLevel"), earn);
        desc[v<"Height">] =
                Call(fn<"string_height_ext">, desc[v<"Text">], -1, (desc[v<"Width">] - self[v<"smallMargin">]) / desc[v<"FontScale">]) *
                        desc[v<"FontScale">] +
                self[v<"smallMargin">];
        desc[v<"X">] = Ease(*this, desc[v<"X">], viewX + viewW - desc[v<"Width">] / Value(2) - self[v<"mediumMargin">], 5);
        desc[v<"Y">] = Ease(*this, desc[v<"Y">], viewY + desc[v<"Height">] / Value(2) + self[v<"smallMargin">], 5);
        if (Meta[v<"Potion">].AsBool()) {
            const Value size = self[v<"potionSize">] * 0.5;
            potion[v<"Width">] = size * 3 + self[v<"littleMargin">] * 4;
            potion[v<"Height">] = size + self[v<"smallMargin">];
            // The slots and "Play" glide in: each takes a press where the last frame drew it,
            // before it moves on.
            potion.Call(v<"UpdateClick">);
            potion[v<"X">] = Ease(*this, potion[v<"X">], viewX + potion[v<"Width">] / Value(2), 5);
            potion[v<"Y">] = Ease(*this, potion[v<"Y">], viewY + viewH - potion[v<"Height">] / Value(2) - self[v<"spr_dot_height">], 5);
            potion[v<"Scale">] = potion[v<"hover">].AsBool() ? 0.98 : 1;
        }
        self[v<"point_feature">] = noone;
        const Value features = select[v<"Level">][v<"Features">];
        for (int32_t i = 0; i < features.Length(); ++i) {
            const Value f = At(features, i);
            f[v<"X">] = viewX + viewW - self[v<"bigMargin">] * (i + 1);
            f[v<"Y">] = desc[v<"Y">] + desc[v<"Height">] + self[v<"smallMargin">];
            if (f.Call(v<"GetPoint">).AsBool()) self[v<"point_feature">] = f;
        }
        const Value label = Call(script<"GetTextGame">, play[v<"Text">]);
        play[v<"Width">] = Call(fn<"string_width">, label) * play[v<"FontScale">] + self[v<"mediumMargin">];
        play[v<"Height">] = Call(fn<"string_height">, label) * play[v<"FontScale">] + self[v<"smallMediumMargin">];
        play[v<"Index">] = 0;
        play[v<"Scale">] = Ease(*this, play[v<"Scale">], 1, 2);
        play.Call(v<"UpdateClick">);
        play[v<"X">] = Ease(*this, play[v<"X">], viewX + viewW - play[v<"Width">] / Value(2) - self[v<"mediumMargin">], 5);
        play[v<"Y">] = Ease(*this, play[v<"Y">], viewY + viewH - play[v<"Height">] / Value(2) - self[v<"bigMargin">], 5);
        clearance[v<"Width">] = self[v<"spr_dot_width">] * Meta[v<"Heroes">].Call(v<"Count">);
        clearance[v<"Height">] = Value(self[v<"spr_dot_height">]);
        clearance[v<"X">] = Ease(*this, clearance[v<"X">], viewX, 5);
        clearance[v<"Y">] = Ease(*this, clearance[v<"Y">], viewY + viewH - clearance[v<"Height">], 5);
        tickets[v<"Y">] = Ease(*this, tickets[v<"Y">], Screen[v<"YBottom">] * 1.5, 5);
    } else {
        self[v<"zooming">] = Ease(*this, self[v<"zooming">], 1, 5);
        desc[v<"X">] = Ease(*this, desc[v<"X">], viewX + viewW * 1.5, 5);
        potion[v<"X">] = Ease(*this, potion[v<"X">], viewX - Value(500), 5);
        play[v<"X">] = Ease(*this, play[v<"X">], Screen[v<"XRight">] + self[v<"bigMargin">], 5);
        play[v<"Y">] = Ease(*this, play[v<"Y">], viewY + viewH - play[v<"Height">] / Value(2) - self[v<"mediumMargin">], 5);
        clearance[v<"Y">] = Ease(*this, clearance[v<"Y">], Screen[v<"YBottom">] * 1.5, 5);
        const Value levels = Meta[v<"Levels">];
        Value open = levels.Call(v<"Count">);
        if (Value(levels[v<"All">]).Call(v<"Find">, 0) == Value(levels[v<"Tutorial">])) open = open - Value(1);
        tickets[v<"Text">] = Call(fn<"string">, "{0}/{1}", Meta[v<"Tickets">], open * Meta[v<"Heroes">].Call(v<"Count">));
        tickets[v<"Width">] = self[v<"spr_dot_width">] + self[v<"smallMargin">] +
                              Call(script<"string_width_sext">, tickets[v<"Text">], tickets[v<"FontScale">]);
        tickets[v<"Height">] = Value(self[v<"spr_dot_height">]);
        tickets[v<"X">] = Ease(*this, tickets[v<"X">], viewX, 5);
        tickets[v<"Y">] = Ease(*this, tickets[v<"Y">], viewY + viewH - tickets[v<"Height">], 5);
        Meta.Call(v<"SetLevel">, Meta[v<"Levels">][v<"Tutorial">]);
    }
    Screen.Call(v<"Zoom">, self[v<"zooming">], self[v<"zooming_x">], self[v<"zooming_y">]);

    // The back and unselect buttons glide in and out at the same corner as a level is chosen or
    // let go: each takes a press where the last frame drew it, before either moves on; where they
    // overlap, the unselect button's (BackGetPoint).
    const Value back = self[v<"btn_back">];
    back.Call(v<"Update">);
    back[v<"SetX">] = self[v<"Select">] == noone ? Screen[v<"X">] + self[v<"littleMargin">] + back[v<"Width">] / Value(2)
                                                 : Screen[v<"X">] - self[v<"bigMargin">];
    back[v<"X">] = Ease(*this, back[v<"X">], back[v<"SetX">], 10);
    if (self[v<"Select">] == noone) back.Call(v<"UpdateClickGamepad">);
    const Value unselect = self[v<"btn_unselect">];
    unselect.Call(v<"Update">);
    unselect[v<"SetX">] = self[v<"Select">] != noone ? Screen.Call(v<"GetX">) + self[v<"littleMargin">] + unselect[v<"Width">] / Value(2)
                                                     : Screen[v<"X">] - self[v<"bigMargin">];
    unselect[v<"SetY">] = Screen.Call(v<"GetY">) + self[v<"littleMargin">] + unselect[v<"Height">] / Value(2);
    unselect[v<"X">] = Ease(*this, unselect[v<"X">], unselect[v<"SetX">], 10);
    unselect[v<"Y">] = Ease(*this, unselect[v<"Y">], unselect[v<"SetY">], 10);
    if (self[v<"Select">] != noone) unselect.Call(v<"UpdateClickGamepad">);
}

}  // namespace hub
