// The gear column of the catalogue screens (the loadout, the shop and the bestiary), beside their
// list of designs: the pointed design's details, or else the hero filter, whose buttons choose the
// class of gear the list shows. Each runs with the screen as self.
#include "game/hub/hub_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace panel_gear {
constexpr int32_t kFilterColumns = 5;
constexpr double kIconScale = 0.8;
constexpr int32_t kDarkGrey = 4210752;
constexpr int32_t kRarities = 6;
constexpr double kRarityScale = 0.15;
}  // namespace panel_gear

// panel_gear_rarities(left, width): the rarities' names over the list's columns, one column per
// rarity from left, at the list's top, outside its scrolled part.
ZVS_SCRIPT(panel_gear_rarities) {
    using namespace panel_gear;
    const Value left = Arg(0), width = Arg(1);
    Call(fn<"draw_set_halign">, 1);
    Call(fn<"draw_set_valign">, 0);
    const Value y = self[v<"ContentTop">] + self[v<"littleMargin">] - Call(script<"font_y_offset">, kRarityScale);
    for (int32_t j = 0; j < kRarities; ++j)
        Call(script<"draw_text_effect">, left + width * Value(j + 0.5), y, Call(script<"GetTextGame">, At(self[v<"rarityText">], j)),
             kRarityScale);
}

// panel_gear_side(backdrop): beside the list, the pointed design's details, or else the hero
// filter over the backdrop (the pointer is then off the list).
ZVS_SCRIPT(panel_gear_side) {
    if (self[v<"Pointed">] != noone) {
        Call(script<"panel_gear_details">, Value(self[v<"Pointed">][v<"Content">]));
    } else {
        self[v<"PointHover">] = false;
        Call(script<"panel_gear_filter">, Arg(0));
    }
}

// panel_gear_details(entry): the slot's name, the icons of the design's heroes after it
// and the description wrapped to the column, left and top aligned.
ZVS_SCRIPT(panel_gear_details) {
    using namespace panel_gear;
    const Value gear = Arg(0);
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 0);
    const Value scale = self[v<"titleScale">];
    const Value title = Call(script<"GetTextGame">, gear[v<"TextType">]);
    const Value th = Call(fn<"string_height">, title) * scale;
    const Value tw = Call(script<"string_width_sext">, title, scale);
    const Value left = self[v<"ExplanationLeft">];
    const Value top = self[v<"ExplanationTop">];
    Call(fn<"draw_text_transformed">, left, top - Call(script<"font_y_offset">, scale), title, scale, scale, 0);
    const Value iw = Call(fn<"sprite_get_width">, kHeroIcons) * kIconScale;
    const Value classes = gear[v<"Class">];
    const bool several = Call(fn<"is_array">, classes).AsBool();
    const int32_t count = several ? classes.Length() : 1;
    for (int32_t i = 0; i < count; ++i)
        Call(fn<"draw_sprite_ext">, kHeroIcons, several ? classes[i] : classes,
             left + tw + self[v<"littleMargin">] + iw / Value(2) + iw * Value(i), top + th / Value(2), kIconScale, kIconScale, 0,
             kWhite, 1);
    // A design whose numbers its text cannot take has no description.
    Value description = gear.Call(v<"Text">);
    if (!description.IsString()) description = text<"">;
    const Value wrapped = Call(script<"string_set_width">, description, self[v<"descScale">], self[v<"ExplanationWidth">]);
    Call(script<"draw_text_effect">, left, top + th, wrapped, self[v<"descScale">]);
}

// panel_gear_filter(backdrop): the "Filters" title, then the filter buttons five to a
// row over the backdrop, the chosen hero's white and the others grey, each given its step. The
// cells take the first button's size; with no button there is no grid.
ZVS_SCRIPT(panel_gear_filter) {
    using namespace panel_gear;
    Call(fn<"draw_set_halign">, 0);
    Call(fn<"draw_set_valign">, 0);
    const Value scale = self[v<"titleScale">];
    const Value left = self[v<"FilterLeft">];
    Value y = self[v<"FilterTop">];
    const Value title = Call(script<"GetTextGame">, text<"Filters">);
    Call(fn<"draw_text_transformed">, left, y - Call(script<"font_y_offset">, scale), title, scale, scale, 0);
    y += Call(fn<"string_height">, title) * scale + self[v<"littleMargin">];
    const Value buttons = self[v<"FilterGearHeroBtnList">];
    const int32_t n = buttons.Call(v<"Length">).AsInt32();
    if (n == 0) return;
    const Value first = buttons.Call(v<"Find">, 0);
    const Value cw = first[v<"Width">] + self[v<"littleMargin">];
    const Value ch = first[v<"Height">] + self[v<"littleMargin">];
    const int32_t rows = (n + kFilterColumns - 1) / kFilterColumns;
    Call(fn<"draw_sprite_stretched">, Arg(0), 0, left, y, cw * Value(kFilterColumns), ch * Value(rows));
    for (int32_t i = 0; i < n; ++i) {
        const Value button = buttons.Call(v<"Find">, i);
        button[v<"X">] = left + button[v<"Width">] / Value(2) + cw * Value(i % kFilterColumns);
        button[v<"Y">] = y + button[v<"Height">] / Value(2) + ch * Value(i / kFilterColumns);
        button.Call(v<"Update">);
        button[v<"Color">] = button[v<"Visible">].AsBool() ? kWhite : kDarkGrey;
        button.Call(v<"Draw">);
    }
}

// The hero filter button's click: this hero alone marked, and the screen (its owner) shows the
// gear of its class.
ZVS_FUNCTION_OF(PanelGear, FilterClick) {
    const Value owner = self[v<"Owner">];
    const Value buttons = Value(owner[v<"FilterGearHeroBtnList">]).Call(v<"GetArray">);
    for (Value button : buttons.Elements()) button[v<"Visible">] = false;
    self[v<"Visible">] = true;
    owner[v<"SelectedClass">] = Value(self[v<"Class">]);
}

// panel_gear_hero_buttons(): the filter buttons made afresh, one per owned hero in the
// catalogue's order, showing the hero's icon; the chosen class's marked.
ZVS_SCRIPT(panel_gear_hero_buttons) {
    const Value buttons = self[v<"FilterGearHeroBtnList">];
    buttons.Call(v<"Clear">);
    const Value heroes = Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < heroes.Length(); ++i) {
        const Value hero = heroes[i];
        if (hero[v<"Available">] != kUnlocked) continue;
        const Value button = New(script<"StructIconBtn">, kHeroIcons, i);
        button[v<"Owner">] = Value(self);
        button[v<"Class">] = Value(hero[v<"Class">]);
        button[v<"Visible">] = Value(self[v<"SelectedClass">] == hero[v<"Class">]);
        button[v<"ClickFunc">] = Method(m::PanelGear::FilterClick, button.Object());
        buttons.Call(v<"Add">, button);
    }
}

}  // namespace hub
