// What the shop and the bestiary lay out and draw alike: the view's box, the header strip with
// the section buttons and the back button, the scrolled list column and the column beside it,
// worked out every shown step from the view; the marker under the chosen section; the pointer
// landing on a row; the details of a gear design; the grid of hero filter buttons; and the rule
// that lets go of the pointed row once the pointer leaves the list. Each runs with the screen as
// self.
#include "game/objects.h"
#include "game/shop/shop_kit.h"
#include "runner/script/game_api/game_api.h"

namespace shop {

using namespace zvs;
using namespace objects;

namespace catalogue_panel_cpp {
constexpr int32_t kHeaderHeight = 40;
constexpr int32_t kBottomGap = 14;
constexpr double kPanelRightShare = 0.3;
constexpr int32_t kFilterColumns = 5;
constexpr double kIconScale = 0.8;
constexpr double kPointedScale = 1.05;
}  // namespace catalogue_panel_cpp

// catalogue_panel_box(): the box over the whole view and the header strip along its top.
ZVS_SCRIPT(catalogue_panel_box) {
    using namespace catalogue_panel_cpp;
    self[v<"BoxWidth">] = Value(Screen[v<"Width">]);
    self[v<"BoxHeight">] = Value(Screen[v<"Height">]);
    self[v<"BoxTop">] = Screen[v<"CenterY">] - self[v<"BoxHeight">] / Value(2);
    self[v<"BoxBottom">] = self[v<"BoxTop">] + self[v<"BoxHeight">];
    self[v<"BoxLeft">] = Screen[v<"CenterX">] - self[v<"BoxWidth">] / Value(2);
    self[v<"BoxRight">] = self[v<"BoxLeft">] + self[v<"BoxWidth">];
    self[v<"PanelLeft">] = self[v<"BoxLeft">] + self[v<"mediumMargin">];
    self[v<"PanelRight">] = self[v<"BoxRight">] - self[v<"BoxWidth">] * kPanelRightShare;
    self[v<"PanelTop">] = Value(self[v<"BoxTop">]);
    self[v<"PanelBottom">] = self[v<"BoxTop">] + Value(kHeaderHeight);
    self[v<"PanelWidth">] = self[v<"PanelRight">] - self[v<"PanelLeft">];
}

// catalogue_panel_columns(gap): with ContentRight set, the list column under the header, its
// scroll bar just right of it, the column beyond the bar (gap after the bar; the scroll's width
// is the last step's), then the section buttons spread over the header and the back button at
// its right end, each given its step.
ZVS_SCRIPT(catalogue_panel_columns) {
    using namespace catalogue_panel_cpp;
    const Value gap = Arg(0);
    self[v<"ContentLeft">] = Value(self[v<"BoxLeft">]);
    self[v<"ContentTop">] = Value(self[v<"PanelBottom">]);
    self[v<"ContentBottom">] = self[v<"BoxBottom">] - Value(kBottomGap);
    self[v<"ContentWidth">] = self[v<"ContentRight">] - self[v<"ContentLeft">];
    self[v<"ContentHeight">] = self[v<"ContentBottom">] - self[v<"ContentTop">];
    const Value scroll = self[v<"Scroll">];
    scroll.Call(v<"SetSlider">, self[v<"ContentRight">], self[v<"ContentTop">] + self[v<"littleMargin">],
                self[v<"ContentRight">] + Value(kScrollBarWidth), self[v<"ContentBottom">] - self[v<"littleMargin">]);
    self[v<"ExplanationLeft">] = self[v<"ContentRight">] + scroll.Call(v<"GetWidth">) + gap;
    self[v<"ExplanationRight">] = self[v<"BoxRight">] - self[v<"smallMargin">];
    self[v<"ExplanationTop">] = self[v<"ContentTop">] + self[v<"smallMargin">];
    self[v<"ExplanationBottom">] = Value(self[v<"BoxBottom">]);
    self[v<"ExplanationWidth">] = self[v<"ExplanationRight">] - self[v<"ExplanationLeft">];
    self[v<"ExplanationHeight">] = self[v<"ExplanationBottom">] - self[v<"ExplanationTop">];
    self[v<"FilterLeft">] = Value(self[v<"ExplanationLeft">]);
    self[v<"FilterRight">] = Value(self[v<"ExplanationRight">]);
    self[v<"FilterTop">] = Value(self[v<"ExplanationTop">]);
    self[v<"FilterBottom">] = Value(self[v<"ExplanationBottom">]);
    const Value headerY = Call(fn<"mean">, self[v<"PanelTop">], self[v<"PanelBottom">]);
    const Value sections = self[v<"Section">];
    const Value count = sections.Call(v<"Length">);
    for (int32_t i = 0; Value(i) < count; ++i) {
        const Value button = sections.Call(v<"Find">, i);
        button[v<"X">] = self[v<"PanelLeft">] + self[v<"PanelWidth">] / count * Value(i + 0.5);
        button[v<"Y">] = headerY;
        button.Call(v<"Update">);
    }
    const Value back = self[v<"btnBack">];
    back[v<"X">] = self[v<"BoxRight">] - back[v<"Width">] / Value(2) - self[v<"mediumBigMargin">];
    back[v<"Y">] = headerY;
    back.Call(v<"Update">);
}

ZVS_FUNCTION_OF(CataloguePanel, DrawTab) { Arg(0).Call(v<"Draw">); }

// catalogue_panel_tabs(marker): the marker stretched under the chosen section's button, every
// section button over it, then the back button.
ZVS_SCRIPT(catalogue_panel_tabs) {
    const Value tab = Value(self[v<"Section">]).Call(v<"Find">, self[v<"SelectedNumber">]);
    const Value width = tab.Call(v<"GetWidth">);
    Call(fn<"draw_sprite_stretched">, Arg(0), 0, tab[v<"X">] - width / Value(2) - self[v<"smallMargin">],
         self[v<"PanelBottom">] - self[v<"bigMargin">], width + self[v<"mediumMargin">], self[v<"bigMargin">] + Value(1));
    Value(self[v<"Section">]).Call(v<"Foreach">, Method(m::CataloguePanel::DrawTab));
    Value(self[v<"btnBack">]).Call(v<"Draw">);
}

// catalogue_panel_point(row): the pointer on the row (its box as the last frame left it) makes it
// the pointed one and pops it up; the hover sound only when the pointer comes onto the list.
ZVS_SCRIPT(catalogue_panel_point) {
    const Value row = Arg(0);
    if (!row.Call(v<"GetPoint">).AsBool()) return;
    if (!self[v<"PointHover">].AsBool()) {
        self[v<"PointHover">] = true;
        oSound.Call(v<"Play">, kHoverSound);
    }
    self[v<"Pointed">] = row;
    row[v<"Scale">] = catalogue_panel_cpp::kPointedScale;
}

// catalogue_panel_leave(x, y): the pointer (as the frame began) outside the list column lets go
// of the pointed row.
ZVS_SCRIPT(catalogue_panel_leave) {
    if (!Call(fn<"point_in_rectangle">, Arg(0), Arg(1), self[v<"ContentLeft">], self[v<"ContentTop">], self[v<"ContentRight">],
              self[v<"ContentBottom">])
             .AsBool())
        self[v<"Pointed">] = noone;
}

// catalogue_panel_gear_details(entry): the slot's name, the icons of the design's heroes after it
// and the description wrapped to the column, left and top aligned.
ZVS_SCRIPT(catalogue_panel_gear_details) {
    using namespace catalogue_panel_cpp;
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

// catalogue_panel_hero_filter(backdrop): the "Filters" title, then the filter buttons five to a
// row over the backdrop, the chosen hero's white and the others grey, each given its step. The
// cells take the first button's size; with no button there is no grid.
ZVS_SCRIPT(catalogue_panel_hero_filter) {
    using namespace catalogue_panel_cpp;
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
ZVS_FUNCTION_OF(CataloguePanel, FilterClick) {
    const Value owner = self[v<"Owner">];
    const Value buttons = Value(owner[v<"FilterGearHeroBtnList">]).Call(v<"GetArray">);
    for (Value button : buttons.Elements()) button[v<"Visible">] = false;
    self[v<"Visible">] = true;
    owner[v<"SelectedClass">] = Value(self[v<"Class">]);
}

// catalogue_panel_hero_buttons(): the filter buttons made afresh, one per owned hero in the
// catalogue's order, showing the hero's icon; the chosen class's marked.
ZVS_SCRIPT(catalogue_panel_hero_buttons) {
    const Value buttons = self[v<"FilterGearHeroBtnList">];
    buttons.Call(v<"Clear">);
    const Value heroes = Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < heroes.Length(); ++i) {
        const Value hero = heroes[i];
        if (hero[v<"Available">] != kOwned) continue;
        const Value button = New(script<"StructIconBtn">, kHeroIcons, i);
        button[v<"Class">] = Value(hero[v<"Class">]);
        button[v<"Visible">] = Value(self[v<"SelectedClass">] == hero[v<"Class">]);
        button[v<"ClickFunc">] = Method(m::CataloguePanel::FilterClick, button.Object());
        buttons.Call(v<"Add">, button);
    }
}

}  // namespace shop
