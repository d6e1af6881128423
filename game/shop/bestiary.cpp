// oBestiary: the hub's compendium of every card (one hero's at a time, by rarity), the artifacts
// found so far (under the heroes owned) and the gear found or bought (filtered by hero). It only
// shows: its items are made for display (the hub's panel_items), so showing one does not count as
// finding it. Its per-frame layout, input and drawing: bestiary_drawing.cpp.
#include "game/objects.h"
#include "game/shop/shop_kit.h"
#include "runner/script/game_api/game_api.h"

namespace shop {

using namespace zvs;
using namespace objects;

namespace bestiary_cpp {
constexpr const char* kRarityText[] = {"Base", "Common", "Rare", "Mythical", "Epic", "Legendary"};
constexpr const char* kSections[] = {"Cards", "Artifacts", "Equip"};
constexpr int32_t kBackSprite = 78;
constexpr int32_t kCategorySprite = 201;
constexpr int32_t kUnderlayLight = 416;
constexpr int32_t kUnderlayDark = 302;
constexpr int32_t kScrollTrack = 467;
constexpr int32_t kScrollSlider = 1267;
}  // namespace bestiary_cpp

// A section button opens its own section (its number, fixed when made).
ZVS_FUNCTION_OF(oBestiary, SectionClick) { Value(self[v<"Owner">]).Call(v<"SetSection">, self[v<"Position">]); }
// A card hero button shows that hero's cards (its frame is its hero's place in the catalogue).
ZVS_FUNCTION_OF(oBestiary, CardHeroClick) { self[v<"Owner">][v<"SelectedCardHero">] = Call(fn<"int64">, self[v<"Index">]); }

// SetSection(number): the section's items made afresh from the catalogues, in catalogue order;
// the chosen heroes, the pointed row and the scroll stay as they were.
ZVS_FUNCTION_OF(oBestiary, SetSection) {
    self[v<"SelectedSection">] = Value(Value(self[v<"Section">]).Call(v<"Find">, Arg(0))[v<"Text">]);
    self[v<"SelectedNumber">] = Arg(0);
    const Value list = self[v<"ContentList">];
    list.Call(v<"Clear">);
    const Value section = self[v<"SelectedSection">];
    if (section == Value(text<"Cards">)) {
        const Value cards = Value(Meta[v<"Cards">][v<"All">]).Call(v<"GetArray">);
        for (Value entry : cards.Elements()) list.Call(v<"Add">, Call(script<"panel_card_item">, entry));
        const Value buttons = self[v<"LinkCardHeroBtnList">];
        buttons.Call(v<"Clear">);
        const Value heroes = Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
        for (int32_t i = 0; i < heroes.Length(); ++i) {
            if (heroes[i][v<"Available">] != kOwned) continue;
            const Value button = New(script<"StructIconBtn">, kHeroIcons, i);
            button[v<"ClickFunc">] = Method(m::oBestiary::CardHeroClick, button.Object());
            buttons.Call(v<"Add">, button);
        }
    } else if (section == Value(text<"Artifacts">)) {
        const Value artifacts = Value(Meta[v<"Artifacts">][v<"All">]).Call(v<"GetArray">);
        for (Value entry : artifacts.Elements()) {
            if (entry[v<"Available">] == kOwned) list.Call(v<"Add">, Call(script<"panel_artifact_item">, entry));
        }
    } else if (section == Value(text<"Equip">)) {
        const Value designs = Value(Meta[v<"Gears">][v<"All">]).Call(v<"GetArray">);
        for (Value entry : designs.Elements()) {
            if (entry[v<"Available">] != kOwned) continue;
            const Value row = New(script<"StructBlock">);
            row[v<"Content">] = entry;
            list.Call(v<"Add">, row);
        }
        Call(script<"panel_gear_hero_buttons">);
    }
}

ZVS_EVENT(oBestiary, Create, 0) {
    using namespace bestiary_cpp;
    Call(script<"panel_screen_fields">);
    self[v<"sprBack">] = kBackSprite;
    self[v<"sprCategory">] = kCategorySprite;
    self[v<"sprUnderlayLight">] = kUnderlayLight;
    self[v<"sprUnderlayDark">] = kUnderlayDark;
    self[v<"sprScroll">] = kScrollTrack;
    self[v<"sprSlider">] = kScrollSlider;
    self[v<"titleScale">] = 0.3;
    self[v<"descScale">] = 0.2;
    self[v<"Scroll">] = New(script<"StructScroll">);
    Value(self[v<"Scroll">]).Call(v<"SetSprite">, self[v<"sprScroll">], self[v<"sprSlider">]);
    self[v<"scroll_set_width">] = kScrollBarWidth;
    self[v<"Section">] = New(script<"List">);
    self[v<"Pointed">] = noone;
    self[v<"PointHover">] = false;
    self[v<"btn_section_scale">] = Value(self[v<"descScale">]);
    self[v<"SelectedNumber">] = 0;
    const Value sections = self[v<"Section">];
    Value made[3];
    for (int32_t i = 0; i < 3; ++i) {
        made[i] = New(script<"StructButton">, kSections[i], self[v<"btn_section_scale">]);
        made[i][v<"Position">] = i;
        made[i][v<"ClickFunc">] = Method(m::oBestiary::SectionClick, made[i].Object());
    }
    sections.Call(v<"Add">, made[0], made[1], made[2]);
    self[v<"ContentList">] = New(script<"List">);
    self[v<"SetSection">] = Method(m::oBestiary::SetSection);
    self[v<"SelectedCardHero">] = Call(fn<"int64">, 0);
    self[v<"LinkCardHeroBtnList">] = New(script<"List">);
    self[v<"SelectedClass">] = Call(fn<"int64">, 0);
    self[v<"FilterGearHeroBtnList">] = New(script<"List">);
    Value rarities = Call(fn<"array_create">, 0);
    for (const char* key : kRarityText) rarities.Push(key);
    self[v<"rarityText">] = rarities;
    const Value back = New(script<"StructIconBtn">, kBackButton);
    back[v<"Indexed">] = true;
    self[v<"btnBack">] = back;
    Value(sections.Call(v<"Find">, 0)).Call(v<"ClickFunc">);
}

}  // namespace shop
