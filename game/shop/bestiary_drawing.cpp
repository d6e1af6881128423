// oBestiary's Step and Draw: the layout worked out from the view every shown step (the list
// column's width by section), and the drawing of the open section, which also serves the scroll,
// the hero buttons and the pointer: the cards of the chosen hero by rarity with the hero buttons
// beside them; the found artifacts under each owned hero; the found gear of the chosen class, a
// column per rarity, with the pointed design's details or the hero filter beside it.
#include "game/objects.h"
#include "game/shop/shop_kit.h"
#include "runner/script/game_api/game_api.h"

namespace shop {

using namespace zvs;
using namespace objects;

namespace bestiary_drawing_cpp {
constexpr int32_t kUnselectedHero = 165;
constexpr int32_t kButtonsPerColumn = 8;
constexpr double kEquipShare = 0.6;
constexpr double kEase = 0.02;
}  // namespace bestiary_drawing_cpp

ZVS_FUNCTION_OF(oBestiary, Back) { oHub[v<"State">] = Call(fn<"int64">, kOnHub); }

// bestiary_shown(): the hub shows the bestiary now.
ZVS_SCRIPT(bestiary_shown) { return Value(Global()[v<"MenuState">] == Value(kHubScreen) && oHub[v<"State">] == kBestiaryPanel); }

// The cards' column leaves room for the scroll bar and two columns of hero buttons (none while no
// hero button exists); the artifacts take the whole width; the gear six tenths of it.
ZVS_EVENT(oBestiary, Step, 0) {
    using namespace bestiary_drawing_cpp;
    if (!Call(script<"bestiary_shown">).AsBool()) return;
    Call(script<"panel_layout_box">);
    const Value section = self[v<"SelectedSection">];
    const Value scroll = self[v<"Scroll">];
    Value gap = self[v<"smallMargin">];
    if (section == Value(text<"Cards">)) {
        const Value buttons = self[v<"LinkCardHeroBtnList">];
        const Value buttonWidth =
            buttons.Call(v<"Length">) > Value(0) ? Value(buttons.Call(v<"Find">, 0)[v<"Width">]) : Value(0);
        self[v<"ContentRight">] = self[v<"BoxLeft">] + self[v<"BoxWidth">] - (self[v<"scroll_set_width">] + buttonWidth * Value(2));
        gap = 0;
    } else if (section == Value(text<"Artifacts">)) {
        self[v<"ContentRight">] = self[v<"BoxRight">] - scroll.Call(v<"GetWidth">);
    } else if (section == Value(text<"Equip">)) {
        self[v<"ContentRight">] = self[v<"BoxLeft">] + self[v<"BoxWidth">] * kEquipShare;
    }
    Call(script<"panel_layout_columns">, gap);
    const Value back = self[v<"btnBack">];
    back[v<"ClickFunc">] = Method(m::oBestiary::Back);
}

// bestiary_hero_heading(hero, y): the hero's icon and name centred over the list on the light
// underlay; answers the y under it.
ZVS_SCRIPT(bestiary_hero_heading) {
    const Value hero = Arg(0);
    const Value y = Arg(1);
    const Value scale = self[v<"titleScale">];
    const Value cx = Call(fn<"mean">, self[v<"ContentLeft">], self[v<"ContentRight">]);
    const Value name = Call(script<"GetTextGame">, hero[v<"Name">]);
    const Value iw = Call(fn<"sprite_get_width">, kHeroIcons);
    const Value tw = Call(fn<"string_width">, name) * scale;
    const Value th = Call(fn<"string_height">, name) * scale;
    const Value left = cx - (tw + iw + self[v<"littleMargin">]) / Value(2);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 0);
    Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayLight">], 0, left, y, tw + iw + self[v<"littleMargin">], th);
    Call(fn<"draw_text_transformed">, left + iw + self[v<"littleMargin">], y, name, scale, scale, 0);
    Call(fn<"draw_sprite">, kHeroIcons, hero[v<"Class">], left + iw / Value(2), y + th / Value(2));
    return y + th;
}

// bestiary_flow(y, hero, rarity): the items of the list that belong under the hero (the cards of
// one rarity, or the found artifacts when rarity is undefined) placed left to right from under
// y, a new row once a row has run past the list's right edge (half an item lower: the rows
// overlap); each drawn, and its description shown while pointed inside the list. Answers the
// centre y of the last row. The first item of the list sets the measures; an empty list draws
// nothing and takes no height.
ZVS_SCRIPT(bestiary_flow) {
    const Value list = self[v<"ContentList">];
    const Value hero = Arg(1);
    const Value rarity = Arg(2);
    const bool cards = !rarity.IsUndefined();
    const Value items = list.Call(v<"GetArray">);
    const Value first = items.Length() > 0 ? items[0] : Value();
    const Value startX = self[v<"ContentLeft">] + self[v<"mediumMargin">];
    Value x = startX + (first.IsUndefined() ? Value(0) : first.Call(v<"GetWidth">) / Value(2));
    Value y = Arg(0) + self[v<"smallMargin">] + (first.IsUndefined() ? Value(0) : first.Call(v<"GetHeight">) / Value(2));
    const bool inside = Call(fn<"point_in_rectangle">, Call(script<"pointer_shown_x">), Call(script<"pointer_shown_y">), self[v<"ContentLeft">],
                             self[v<"ContentTop">], self[v<"ContentRight">], self[v<"ContentBottom">])
                            .AsBool();
    for (Value item : items.Elements()) {
        // A card or artifact of no hero is listed but shown under none.
        Value owner;
        if (cards) {
            if (item[v<"Rarity">] != rarity) continue;
            owner = item[v<"Class">];
        } else {
            const Value entry = item[v<"MetaArtifact">];
            if (entry[v<"Available">] < kOwned) continue;
            owner = entry[v<"Class">];
        }
        if (!owner.IsStruct() || owner[v<"Class">] != hero[v<"Class">]) continue;
        const Value width = item.Call(v<"GetWidth">);
        const Value height = item.Call(v<"GetHeight">);
        if (!cards && x > self[v<"ContentRight">]) {
            x = startX + width / Value(2);
            y += height / Value(2) + self[v<"littleMargin">];
        }
        item[v<"X">] = x;
        item[v<"Y">] = y;
        if (!cards)
            Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayDark">], 0, x - width / Value(2), y - height / Value(2), width, height);
        item.Call(v<"DrawGui">);
        if (inside && item.Call(v<"GetPoint">).AsBool()) item.Call(v<"DrawGuiPointed">);
        x += width + self[v<"littleMargin">];
        if (cards && x > self[v<"ContentRight">]) {
            x = startX + width / Value(2);
            y += height / Value(2) + self[v<"littleMargin">];
        }
    }
    return y;
}

// bestiary_last_half(): half the height of the list's last item (0 for an empty list).
ZVS_SCRIPT(bestiary_last_half) {
    const Value list = self[v<"ContentList">];
    if (list.Call(v<"Length">) == Value(0)) return Value(0);
    return list.Call(v<"Last">).Call(v<"GetHeight">) / Value(2);
}

// The chosen hero's cards, a group per rarity (empty groups keep their heading and a row's
// height), then the hero buttons in columns of eight, the chosen hero's in its colours.
ZVS_SCRIPT(bestiary_draw_cards) {
    using namespace bestiary_drawing_cpp;
    Value y = self[v<"ContentTop">] + self[v<"smallMargin">] + Value(self[v<"Scroll">][v<"Y">]);
    const Value cx = Call(fn<"mean">, self[v<"ContentLeft">], self[v<"ContentRight">]);
    Call(script<"shader_set_draw_area">, self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentRight">], self[v<"ContentBottom">]);
    const Value heroes = Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
    for (Value hero : heroes.Elements()) {
        if (hero[v<"Class">] != self[v<"SelectedCardHero">]) continue;
        y = Call(script<"bestiary_hero_heading">, hero, y);
        const Value nameHeight = Call(fn<"string_height">, Call(script<"GetTextGame">, hero[v<"Name">]));
        for (int32_t r = 0; r < kRarities; ++r) {
            Call(fn<"draw_set_halign">, 1);
            Call(fn<"draw_set_font">, Global()[v<"FontGeneral">]);
            Call(script<"draw_text_effect">, cx, y, Call(script<"GetTextGame">, At(self[v<"rarityText">], r)), self[v<"descScale">]);
            y += nameHeight * self[v<"descScale">] + self[v<"smallMargin">];
            y = Call(script<"bestiary_flow">, y, hero, r) + Call(script<"bestiary_last_half">);
        }
    }
    Call(fn<"shader_reset">);
    const Value buttons = Value(self[v<"LinkCardHeroBtnList">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < buttons.Length(); ++i) {
        const Value button = buttons[i];
        button[v<"X">] = self[v<"FilterLeft">] + button[v<"Width">] / Value(2) + button[v<"Width">] * Value(i / kButtonsPerColumn);
        button[v<"Y">] = self[v<"FilterTop">] + button[v<"Height">] / Value(2) + button[v<"Height">] * Value(i % kButtonsPerColumn);
        button[v<"Sprite">] = self[v<"SelectedCardHero">] == button[v<"Index">] ? kHeroIcons : kUnselectedHero;
        button.Call(v<"Update">);
        button.Call(v<"Draw">);
    }
    return y;
}

// The found artifacts under each owned hero (a hero with none keeps its heading and a row).
ZVS_SCRIPT(bestiary_draw_artifacts) {
    Value y = self[v<"ContentTop">] + self[v<"smallMargin">] + Value(self[v<"Scroll">][v<"Y">]);
    Call(script<"shader_set_draw_area">, self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentRight">], self[v<"ContentBottom">]);
    const Value heroes = Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
    for (Value hero : heroes.Elements()) {
        if (hero[v<"Available">] != kOwned) continue;
        y = Call(script<"bestiary_hero_heading">, hero, y);
        Call(fn<"draw_set_halign">, 1);
        y = Call(script<"bestiary_flow">, y, hero) + Call(script<"bestiary_last_half">) + self[v<"smallMargin">];
    }
    Call(fn<"shader_reset">);
    return y;
}

// The found gear of the chosen class, a row each, a column per rarity with its look at it; the
// pointed row grows a little and pushes the rows under it down.
ZVS_SCRIPT(bestiary_draw_gear) {
    using namespace bestiary_drawing_cpp;
    const Value width = self[v<"ContentWidth">] - self[v<"smallMargin">] * Value(2);
    Value y = self[v<"ContentTop">] + self[v<"mediumMargin">] + Value(self[v<"Scroll">][v<"Y">]);
    Value colL = self[v<"ContentLeft">];
    Value colW = self[v<"ContentWidth">] / Value(kRarities);
    Call(script<"shader_set_draw_area">, self[v<"ContentLeft">], self[v<"ContentTop">] + self[v<"mediumMargin">], self[v<"ContentRight">],
         self[v<"ContentBottom">]);
    const Value rows = Value(self[v<"ContentList">]).Call(v<"GetArray">);
    for (Value row : rows.Elements()) {
        const Value gear = row[v<"Content">];
        if (!Call(script<"check_val">, gear[v<"Class">], self[v<"SelectedClass">]).AsBool()) continue;
        Call(script<"catalogue_panel_point">, row);
        row[v<"Width">] = width;
        row[v<"Height">] = Call(fn<"sprite_get_height">, gear[v<"Sprite">]) + self[v<"smallMargin">];
        row[v<"X">] = Call(fn<"mean">, self[v<"ContentLeft">], self[v<"ContentRight">]);
        row[v<"Y">] = y + self[v<"littleMargin">] + row[v<"Height">] / Value(2);
        row[v<"Scale">] = Call(script<"approach">, row[v<"Scale">], kEase, 1);
        colL = row.Call(v<"GetLeft">);
        colW = row.Call(v<"GetWidth">) / Value(kRarities);
        Call(fn<"draw_sprite_stretched">, self[v<"sprUnderlayDark">], self[v<"Pointed">] == row ? 1 : 0, row.Call(v<"GetLeft">),
             row.Call(v<"GetTop">), row.Call(v<"GetWidth">), row.Call(v<"GetHeight">));
        for (int32_t j = 0; j < kRarities; ++j)
            if (Call(script<"check_val">, gear[v<"Rarity">], j).AsBool())
                Call(fn<"draw_sprite_ext">, gear[v<"Sprite">], j, colL + colW * Value(j + 0.5), row[v<"Y">], 1, 1, 0, kWhite, 1);
        y = row.Call(v<"GetBottom">) + self[v<"littleMargin">];
    }
    Call(fn<"shader_reset">);
    Call(script<"panel_gear_rarities">, colL, colW);
    Call(script<"panel_gear_side">, self[v<"sprUnderlayLight">]);
    return y;
}

ZVS_EVENT(oBestiary, Draw, 0) {
    const Value mouseX = Call(script<"pointer_shown_x">);
    const Value mouseY = Call(script<"pointer_shown_y">);
    if (!Call(script<"bestiary_shown">).AsBool()) return;
    Call(fn<"draw_sprite_stretched">, self[v<"sprBack">], 0, self[v<"BoxLeft">], self[v<"BoxTop">], self[v<"BoxWidth">], self[v<"BoxHeight">]);
    Call(fn<"draw_sprite_stretched">, kItemAreaBack, 0, self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentWidth">],
         self[v<"ContentHeight">]);
    Call(script<"catalogue_panel_tabs">, self[v<"sprCategory">]);
    const Value section = self[v<"SelectedSection">];
    const Value scroll = self[v<"Scroll">];
    const int32_t kind = section == Value(text<"Cards">) ? 0 : section == Value(text<"Artifacts">) ? 1 : section == Value(text<"Equip">) ? 2 : -1;
    if (kind < 0) return;
    scroll.Call(v<"Update">);
    scroll.Call(v<"Draw">);
    const Value bottom = kind == 0 ? Call(script<"bestiary_draw_cards">)
                         : kind == 1 ? Call(script<"bestiary_draw_artifacts">)
                                     : Call(script<"bestiary_draw_gear">);
    scroll.Call(v<"SetHeight">, bottom - self[v<"ContentTop">], self[v<"ContentHeight">]);
    Call(script<"catalogue_panel_leave">, mouseX, mouseY);
}

}  // namespace shop
