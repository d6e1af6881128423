// oBarelyDeck: the loadout of the barely-alive hero, the cards, artifacts and gear his runs add to
// their pools (the first artifact his starting one), edited in place in the meta object's three
// lists. Its Create holds the panel frame, the limits, the sections with their catalogue and
// loadout views and the hero filters; its Step lays the frame out from the view while the hub
// shows it. The drawing, which also takes the picks, is loadout_drawing.cpp.
#include "game/hub/hub_kit.h"
#include "game/meta/saved_limits.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace hub {

using namespace zvs;
using namespace objects;

namespace loadout {
constexpr int32_t kMaxCardRarity[] = {5, 10, 10, 6, 4, 2};
constexpr const char* kRarityText[] = {"Base", "Common", "Rare", "Mythical", "Epic", "Legendary"};
constexpr const char* kSections[] = {"Cards", "Artifacts", "Equip"};
// The screen's own skin, over the shared frame's: its back, its section tab, the light and dark
// underlays of its entries, and the two view buttons' frames.
constexpr int32_t kBackSprite = 78;
constexpr int32_t kCategorySprite = 201;
constexpr int32_t kUnderlayLight = 416;
constexpr int32_t kUnderlayDark = 302;
constexpr int32_t kViewButtons = 206;
}  // namespace loadout

// The three meta lists, by section.
ZVS_FUNCTION_OF(oBarelyDeck, Cards) { return Value(Meta[v<"Cards">][v<"BarelyCards">]); }
ZVS_FUNCTION_OF(oBarelyDeck, Artifacts) { return Value(Meta[v<"Artifacts">][v<"BarelyArtifacts">]); }
ZVS_FUNCTION_OF(oBarelyDeck, Gear) { return Value(Meta[v<"Gears">][v<"BarelyGear">]); }

// The display items of a catalogue entry (panel_items): a card that keeps its entry, the loadout's
// picks find it by, an artifact, a gear block.
ZVS_FUNCTION_OF(oBarelyDeck, CardItem) {
    const Value card = Call(script<"panel_card_item">, Arg(0));
    card[v<"MetaCard">] = Arg(0);
    return card;
}
ZVS_FUNCTION_OF(oBarelyDeck, ArtifactItem) { return Call(script<"panel_artifact_item">, Arg(0)); }
ZVS_FUNCTION_OF(oBarelyDeck, GearItem) {
    const Value block = New(script<"StructBlock">);
    block[v<"Content">] = Arg(0);
    return block;
}

// The loadout's count of cards of one rarity moved by delta (the array written back whole: the
// screen's methods and its buttons' share it).
ZVS_FUNCTION_OF(oBarelyDeck, CountRarity) {
    const Value owner = Arg(0);
    Value counts = owner[v<"numCardRarity">];
    counts[Arg(1).AsInt32()] = counts[Arg(1).AsInt32()] + Arg(2);
    owner[v<"numCardRarity">] = counts;
}

// barely_add_card(entry): taken while both the loadout's and the rarity's limits allow; the caller
// looks for the entry first.
ZVS_FUNCTION_OF(oBarelyDeck, AddCard) {
    const Value entry = Arg(0);
    const Value cards = Call(m::oBarelyDeck::Cards);
    const Value rarity = entry[v<"Rarity">];
    const Value counts = self[v<"numCardRarity">];
    if (cards.Call(v<"Length">) < self[v<"maxCards">] && counts[rarity.AsInt32()] < At(self[v<"maxCardRarity">], rarity.AsInt32())) {
        cards.Call(v<"Add">, entry);
        Call(m::oBarelyDeck::CountRarity, Value(self), rarity, 1);
    }
}
// barely_remove_card(entry): out of the loadout, its rarity counted down; nothing when absent.
ZVS_FUNCTION_OF(oBarelyDeck, RemoveCard) {
    const Value entry = Arg(0);
    const Value cards = Call(m::oBarelyDeck::Cards);
    if (cards.Call(v<"Find">, entry) == Value(-1)) return;
    cards.Call(v<"Remove">, entry);
    Call(m::oBarelyDeck::CountRarity, Value(self), entry[v<"Rarity">], -1);
}

// The loadout view of the section, rebuilt from the meta list; the card counters with it.
ZVS_FUNCTION_OF(oBarelyDeck, ShowBarely) {
    const Value owner = self[v<"Owner">];
    owner[v<"SectionMode">] = "Barely";
    const Value shown = owner[v<"BarelyContentList">];
    shown.Call(v<"Clear">);
    owner[v<"numCardRarity">] = Call(fn<"array_create">, 6, 0);
    const Value section = owner[v<"SelectedSection">];
    if (section == text<"Cards">) {
        for (Value entry : Call(m::oBarelyDeck::Cards).Call(v<"GetArray">).Elements()) {
            const Value card = Call(m::oBarelyDeck::CardItem, entry);
            shown.Call(v<"Add">, card);
            Call(m::oBarelyDeck::CountRarity, owner, card[v<"Rarity">], 1);
        }
    } else if (section == text<"Artifacts">) {
        for (Value entry : Call(m::oBarelyDeck::Artifacts).Call(v<"GetArray">).Elements())
            if (Value(entry[v<"Available">]) == kUnlocked) shown.Call(v<"Add">, Call(m::oBarelyDeck::ArtifactItem, entry));
    } else if (section == text<"Equip">) {
        for (Value entry : Call(m::oBarelyDeck::Gear).Call(v<"GetArray">).Elements())
            if (Value(entry[v<"Available">]) == kUnlocked) shown.Call(v<"Add">, Call(m::oBarelyDeck::GearItem, entry));
    }
}
ZVS_FUNCTION_OF(oBarelyDeck, ShowContent) { self[v<"Owner">][v<"SectionMode">] = "Content"; }

// The hero filters' clicks (self is the button, its owner the screen).
ZVS_FUNCTION_OF(oBarelyDeck, PickCardHero) { self[v<"Owner">][v<"SelectedCardHero">] = Value(self[v<"Index">]); }

// The card filter's buttons made afresh: one per owned hero, in catalogue order, showing its
// icon (the gear filter's are panel_gear's).
ZVS_FUNCTION_OF(oBarelyDeck, HeroButtons) {
    const Value list = self[v<"LinkCardHeroBtnList">];
    list.Call(v<"Clear">);
    const Value heroes = Value(Meta[v<"Heroes">][v<"All">]).Call(v<"GetArray">);
    for (int32_t i = 0; i < heroes.Length(); ++i) {
        const Value hero = heroes[i];
        if (Value(hero[v<"Available">]) != kUnlocked) continue;
        const Value button = New(script<"StructIconBtn">, kHeroIcons, i);
        button[v<"Owner">] = Value(self);
        button[v<"ClickFunc">] = Method(m::oBarelyDeck::PickCardHero, button.Object());
        list.Call(v<"Add">, button);
    }
}

// SetSection(n): the section's catalogue items and filters, shown in its loadout view.
ZVS_FUNCTION_OF(oBarelyDeck, SetSection) {
    const Value button = Value(self[v<"Section">]).Call(v<"Find">, Arg(0));
    self[v<"SelectedSection">] = Value(button[v<"Text">]);
    self[v<"SelectedNumber">] = Arg(0);
    const Value items = self[v<"ContentList">];
    items.Call(v<"Clear">);
    Value(self[v<"BtnBarely">]).Call(v<"ClickFunc">);
    const Value section = self[v<"SelectedSection">];
    if (section == text<"Cards">) {
        for (Value entry : Value(Meta[v<"Cards">][v<"All">]).Call(v<"GetArray">).Elements())
            items.Call(v<"Add">, Call(m::oBarelyDeck::CardItem, entry));
        Call(m::oBarelyDeck::HeroButtons);
    } else if (section == text<"Artifacts">) {
        for (Value entry : Value(Meta[v<"Artifacts">][v<"All">]).Call(v<"GetArray">).Elements())
            if (Value(entry[v<"Available">]) == kUnlocked) items.Call(v<"Add">, Call(m::oBarelyDeck::ArtifactItem, entry));
    } else if (section == text<"Equip">) {
        for (Value entry : Value(Meta[v<"Gears">][v<"All">]).Call(v<"GetArray">).Elements())
            if (Value(entry[v<"Available">]) == kUnlocked) items.Call(v<"Add">, Call(m::oBarelyDeck::GearItem, entry));
        Call(script<"panel_gear_hero_buttons">);
    }
}
ZVS_FUNCTION_OF(oBarelyDeck, SectionClick) { Value(self[v<"Owner">]).Call(v<"SetSection">, self[v<"Number">]); }

ZVS_EVENT(oBarelyDeck, Create, 0) {
    using namespace loadout;
    Call(script<"panel_screen_create">);
    self[v<"sprBack">] = kBackSprite;
    self[v<"sprCategory">] = kCategorySprite;
    self[v<"sprUnderlayLight">] = kUnderlayLight;
    self[v<"sprUnderlayDark">] = kUnderlayDark;
    self[v<"titleScale">] = 0.3;
    self[v<"descCol">] = 12632256;
    self[v<"scroll_set_width">] = kScrollBarWidth;
    self[v<"btn_section_scale">] = Value(self[v<"descScale">]);
    self[v<"SelectedSection">] = kSections[0];
    self[v<"SelectedNumber">] = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const Value button = New(script<"StructButton">, kSections[i], self[v<"btn_section_scale">]);
        button[v<"Owner">] = Value(self);
        button[v<"Number">] = i;
        button[v<"ClickFunc">] = Method(m::oBarelyDeck::SectionClick, button.Object());
        Value(self[v<"Section">]).Call(v<"Add">, button);
    }
    self[v<"ContentList">] = New(script<"List">);
    self[v<"BarelyContentList">] = New(script<"List">);
    self[v<"SectionMode">] = "Barely";
    const Value barely = New(script<"StructIconBtn">, kViewButtons, 0);
    barely[v<"Owner">] = Value(self);
    barely[v<"ClickFunc">] = Method(m::oBarelyDeck::ShowBarely, barely.Object());
    self[v<"BtnBarely">] = barely;
    const Value content = New(script<"StructIconBtn">, kViewButtons, 2);
    content[v<"Owner">] = Value(self);
    content[v<"ClickFunc">] = Method(m::oBarelyDeck::ShowContent, content.Object());
    self[v<"BtnContent">] = content;
    self[v<"SetSection">] = Method(m::oBarelyDeck::SetSection);
    self[v<"SelectedCardHero">] = 0;
    self[v<"LinkCardHeroBtnList">] = New(script<"List">);
    self[v<"SelectedClass">] = 0;
    self[v<"FilterGearHeroBtnList">] = New(script<"List">);
    Value rarities = Call(fn<"array_create">, 0), limits = Call(fn<"array_create">, 0);
    for (int32_t i = 0; i < 6; ++i) {
        rarities.Push(kRarityText[i]);
        limits.Push(kMaxCardRarity[i]);
    }
    self[v<"rarityText">] = rarities;
    Call(script<"panel_screen_back_button">);
    self[v<"maxCardRarity">] = limits;
    self[v<"numCardRarity">] = Call(fn<"array_create">, 6, 0);
    self[v<"maxCards">] = meta::kMostLoadoutCards;
    self[v<"maxArtifacts">] = meta::kMostLoadoutArtifacts;
    self[v<"maxGear">] = meta::kMostLoadoutGear;
    self[v<"barely_add_card">] = Method(m::oBarelyDeck::AddCard);
    self[v<"barely_remove_card">] = Method(m::oBarelyDeck::RemoveCard);
    Value(self[v<"Section">]).Call(v<"Find">, 0).Call(v<"ClickFunc">);
}

// The frame from the view, every shown step (panel_layout): the list column's right edge by
// section (the card filter's two columns, the whole width, six tenths), the explanation column
// beyond the bar, and the two view buttons at the header's left end.
ZVS_EVENT(oBarelyDeck, Step, 0) {
    using namespace loadout;
    if (!Call(script<"panel_screen_shown">, kLoadoutPanel).AsBool()) return;
    Call(script<"panel_layout_box">);
    self[v<"PanelHeight">] = self[v<"PanelBottom">] - self[v<"PanelTop">];
    const Value scroll = self[v<"Scroll">];
    const Value section = self[v<"SelectedSection">];
    Value gap = self[v<"smallMargin">];
    if (section == text<"Cards">) {
        // With no hero button yet the filter takes the width of the icons it would show.
        const Value heroes = self[v<"LinkCardHeroBtnList">];
        const Value first = heroes.Call(v<"Length">) > 0 ? Value(heroes.Call(v<"Find">, 0)[v<"Width">])
                                                         : Call(fn<"sprite_get_width">, kHeroIcons);
        self[v<"ContentRight">] = self[v<"BoxLeft">] + self[v<"BoxWidth">] - (self[v<"scroll_set_width">] + first * Value(2));
        gap = 0;
    } else if (section == text<"Artifacts">) {
        self[v<"ContentRight">] = self[v<"BoxRight">] - scroll.Call(v<"GetWidth">);
    } else if (section == text<"Equip">) {
        self[v<"ContentRight">] = self[v<"BoxLeft">] + self[v<"BoxWidth">] * 0.6;
    }
    // The sections leave the header's first three tenths to the two view buttons.
    Call(script<"panel_layout_columns">, gap, 0.3);
    const Value headerY = Call(fn<"mean">, self[v<"PanelTop">], self[v<"PanelBottom">]);
    const bool content = Value(self[v<"SectionMode">]) == text<"Content">;
    const Value barely = self[v<"BtnBarely">];
    barely[v<"X">] = self[v<"PanelLeft">] + barely[v<"Width">] / Value(2);
    barely[v<"Y">] = headerY;
    barely.Call(v<"Update">);
    barely[v<"Index">] = content ? 1 : 0;
    const Value catalogue = self[v<"BtnContent">];
    catalogue[v<"X">] = barely[v<"X">] + self[v<"littleMargin">] + catalogue[v<"Width">];
    catalogue[v<"Y">] = headerY;
    catalogue.Call(v<"Update">);
    catalogue[v<"Index">] = content ? 2 : 3;
}

}  // namespace hub
