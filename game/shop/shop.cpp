// oShop: the hub's shop. It sells the gameplay features and the gear of owned heroes for the meta
// gold, and fills the three potion slots whose potions later runs pay for and take along. The
// sections it offers are fixed when it is made; each opening of a section builds its rows afresh
// from the catalogues, and a purchase saves at once. The rows answer the pointer from the drawing
// (shop_drawing.cpp); the section and back buttons from the step.
#include "game/meta/saved_limits.h"
#include "game/objects.h"
#include "game/shop/shop_kit.h"
#include "runner/script/game_api/game_api.h"

namespace shop {

using namespace zvs;
using namespace objects;

namespace shop_cpp {
constexpr const char* kRarityText[] = {"Base", "Common", "Rare", "Mythical", "Epic", "Legendary"};
constexpr int32_t kDescColour = 0xC0C0C0;
constexpr int32_t kPotionSize = 48;
constexpr int32_t kGoldIcon = 150;
constexpr double kGoldTextScale = 0.35;
constexpr double kContentShare = 0.6;
constexpr int32_t kLevelDownSprite = 147;
constexpr int32_t kLevelUpSprite = 42;
constexpr int32_t kPullSlotSprite = 642;
}  // namespace shop_cpp

// --- the rows' and buttons' methods (self is the row or the button) ---

// Buys the row's feature or design when the gold covers it (or anything goes) and it is not
// owned yet: the gold spent counts towards the gold quest, and the save is written at once.
ZVS_FUNCTION_OF(oShop, Buy) {
    const Value entry = self[v<"Content">];
    const Value price = entry[v<"Price">];
    if (Global()[v<"Gold">] < price && !Value(Meta[v<"Communism">]).AsBool()) return;
    if (entry[v<"Available">] >= kOwned) return;
    Global()[v<"Gold">] -= price;
    Value(Meta[v<"Quests">][v<"EarnPotion">]).Call(v<"Add">, price);
    if (Arg(0).AsBool())
        entry.Call(v<"BuyFunc">);
    else
        entry[v<"Available">] = Call(fn<"int64">, kOwned);
    Meta.Call(v<"SaveData">);
    oSound.Call(v<"Play">, kPurchaseSound);
}
ZVS_FUNCTION_OF(oShop, BuyFeature) { Call(m::oShop::Buy, true); }
ZVS_FUNCTION_OF(oShop, BuyGear) { Call(m::oShop::Buy, false); }
// Held rows stop popping up.
ZVS_FUNCTION_OF(oShop, RowPressed) { self[v<"Scale">] = 1; }

// The row's potion into the first empty slot, saved; nothing when it is slotted already or every
// slot is taken. Nothing is paid here: each run pays at its start.
ZVS_FUNCTION_OF(oShop, TakePotion) {
    const Value potion = self[v<"Content">];
    Value slots = Meta[v<"PotionPull">];
    if (Call(script<"check_val">, slots, potion).AsBool()) return Value(noone);
    for (int32_t i = 0; i < slots.Length(); ++i) {
        if (slots[i] != noone) continue;
        slots[i] = potion;
        Meta[v<"PotionPull">] = slots;
        Meta.Call(v<"SaveData">);
        break;
    }
    return Value();
}
// The level taken into runs belongs to the potion; the arrows do not save.
ZVS_FUNCTION_OF(oShop, LevelDown) {
    const Value potion = self[v<"Content">];
    potion[v<"SelectedLvl">] = Call(fn<"max">, 1, Value(potion[v<"SelectedLvl">]) - Value(1));
}
ZVS_FUNCTION_OF(oShop, LevelUp) {
    const Value potion = self[v<"Content">];
    potion[v<"SelectedLvl">] = Call(fn<"min">, potion[v<"Lvl">], Value(potion[v<"SelectedLvl">]) + Value(1));
}
// The slot emptied; the next save takes it along.
ZVS_FUNCTION_OF(oShop, EmptySlot) {
    Value slots = Meta[v<"PotionPull">];
    slots[Value(self[v<"Number">]).AsInt32()] = noone;
    Meta[v<"PotionPull">] = slots;
}
// A section button opens the section at its own place in the row.
ZVS_FUNCTION_OF(oShop, SectionClick) { Value(self[v<"Owner">]).Call(v<"SetSection">, self[v<"Position">]); }

// --- the shop's own methods ---

ZVS_FUNCTION_OF(oShop, ByType) { return Value(Arg(0)[v<"Content">][v<"Type">]) - Value(Arg(1)[v<"Content">][v<"Type">]); }

// A design is on sale in the shop while it is for sale and its hero (its main class) is owned.
ZVS_FUNCTION_OF(oShop, GearOffered) {
    const Value gear = Arg(0);
    if (gear[v<"Available">] != 1 || gear[v<"MainClass">] == kNoHero) return Value(false);
    const Value hero = Value(Meta[v<"Heroes">][v<"Save">]).Call(v<"Find">, gear[v<"MainClass">]);
    return Value(hero.IsStruct() && hero[v<"Available">] == kOwned);
}

ZVS_FUNCTION_OF(oShop, UpdateAlert) {
    self[v<"Alert">] = false;
    const Value gold = Global()[v<"Gold">];
    const Value features = Value(Meta[v<"GameplayStuff">][v<"All">]).Call(v<"GetArray">);
    for (Value feature : features.Elements())
        if (feature[v<"Price">] <= gold && feature[v<"Available">] == 1) self[v<"Alert">] = true;
    const Value designs = Value(Meta[v<"Gears">][v<"All">]).Call(v<"GetArray">);
    for (Value gear : designs.Elements())
        if (gear[v<"Price">] <= gold && Call(m::oShop::GearOffered, gear).AsBool()) self[v<"Alert">] = true;
}

namespace shop_cpp {
// A row of the list: a block holding its catalogue entry, its click the section's.
template <class F, class M>
Value Row(F& f, const Value& entry, M click) {
    const Value row = f.New(script<"StructBlock">);
    row[v<"Content">] = entry;
    row[v<"ClickFunc">] = f.Method(click, row.Object());
    row[v<"Pressed">] = f.Method(m::oShop::RowPressed, row.Object());
    return row;
}
}  // namespace shop_cpp

// SetSection(position): the section whose button stands at that place opened and its rows built
// afresh. A place past the last button (the map asks for the potions by their usual place) opens
// the potions when the shop has their button, and is ignored otherwise.
ZVS_FUNCTION_OF(oShop, SetSection) {
    using namespace shop_cpp;
    const Value sections = self[v<"Section">];
    Value position = Arg(0);
    if (position >= sections.Call(v<"Length">) || position < Value(0)) {
        position = Value(noone);
        for (int32_t i = 0; Value(i) < sections.Call(v<"Length">); ++i)
            if (Value(sections.Call(v<"Find">, i)[v<"Text">]) == Value(text<"Potions">)) position = i;
        if (position == noone) return;
    }
    self[v<"SelectedSection">] = Value(sections.Call(v<"Find">, position)[v<"Text">]);
    self[v<"SelectedNumber">] = position;
    const Value list = self[v<"ContentList">];
    list.Call(v<"Clear">);
    self.Call(v<"UpdateAlert">);
    const Value section = self[v<"SelectedSection">];
    if (section == Value(text<"Gameplay">)) {
        const Value features = Value(Meta[v<"GameplayStuff">][v<"All">]).Call(v<"GetArray">);
        for (Value feature : features.Elements()) list.Call(v<"Add">, Row(*this, feature, m::oShop::BuyFeature));
    } else if (section == Value(text<"Equip">)) {
        const Value designs = Value(Meta[v<"Gears">][v<"All">]).Call(v<"GetArray">);
        for (Value gear : designs.Elements())
            if (Call(m::oShop::GearOffered, gear).AsBool()) list.Call(v<"Add">, Row(*this, gear, m::oShop::BuyGear));
        list.Call(v<"Sort">, Method(m::oShop::ByType));
        // What the gold covers first, each part in its order.
        const Value rows = list.Call(v<"GetArray">);
        const bool everything = Value(Meta[v<"Communism">]).AsBool();
        list.Call(v<"Clear">);
        for (int32_t pass = 0; pass < 2; ++pass)
            for (Value row : rows.Elements()) {
                const bool covered = everything || Value(row[v<"Content">][v<"Price">]) <= Value(Global()[v<"Gold">]);
                if (covered == (pass == 0)) list.Call(v<"Add">, row);
            }
        Call(script<"panel_gear_hero_buttons">);
    } else if (section == Value(text<"Potions">)) {
        self[v<"PotionPullBtnList">] = New(script<"List">);
        const Value potions = Value(Meta[v<"Potions">][v<"All">]).Call(v<"GetArray">);
        for (Value potion : potions.Elements()) {
            if (potion[v<"Available">] != meta::kPotionUnlocked) continue;
            const Value row = Row(*this, potion, m::oShop::TakePotion);
            const Value down = New(script<"StructIconBtn">, kLevelDownSprite);
            down[v<"Indexed">] = true;
            down[v<"Content">] = potion;
            down[v<"ClickFunc">] = Method(m::oShop::LevelDown, down.Object());
            row[v<"btnLeft">] = down;
            const Value up = New(script<"StructIconBtn">, kLevelUpSprite);
            up[v<"Indexed">] = true;
            up[v<"Content">] = potion;
            up[v<"ClickFunc">] = Method(m::oShop::LevelUp, up.Object());
            row[v<"btnRight">] = up;
            list.Call(v<"Add">, row);
        }
        const Value pull = self[v<"PotionPullBtnList">];
        const int32_t slots = Value(Meta[v<"PotionPull">]).Length();
        for (int32_t i = 0; i < slots; ++i) {
            const Value slot = New(script<"StructIconBtn">, kPullSlotSprite);
            slot[v<"Number">] = i;
            slot[v<"ClickFunc">] = Method(m::oShop::EmptySlot, slot.Object());
            pull.Call(v<"Add">, slot);
        }
    }
}

// The back button: the alert worked out again for the hub's icon, and the hub shown.
ZVS_FUNCTION_OF(oShop, Back) {
    self.Call(v<"UpdateAlert">);
    oHub[v<"State">] = Call(fn<"int64">, kOnHub);
}

ZVS_EVENT(oShop, Create, 0) {
    using namespace shop_cpp;
    Call(script<"panel_screen_fields">);
    self[v<"titleScale">] = 0.3;
    self[v<"descScale">] = 0.2;
    self[v<"descCol">] = kDescColour;
    self[v<"Scroll">] = New(script<"StructScroll">);
    self[v<"Alert">] = false;
    self[v<"Section">] = New(script<"List">);
    self[v<"Pointed">] = noone;
    self[v<"PointHover">] = false;
    self[v<"btn_section_scale">] = Value(self[v<"descScale">]);
    self[v<"SelectedSection">] = text<"Gameplay">;
    self[v<"SelectedNumber">] = 0;
    // Which sections exist is fixed here: a feature bought later shows its button from the next
    // start of the room.
    const Value sections = self[v<"Section">];
    const struct {
        const char* text;
        bool present;
    } kinds[] = {{"Gameplay", true},
                 {"Equip", Value(Meta[v<"EquipAvailable">]).AsBool()},
                 {"Potions", Value(Meta[v<"Potion">]).AsBool()}};
    for (const auto& kind : kinds) {
        if (!kind.present) continue;
        const Value button = New(script<"StructButton">, kind.text, self[v<"btn_section_scale">]);
        button[v<"Position">] = sections.Call(v<"Length">);
        button[v<"ClickFunc">] = Method(m::oShop::SectionClick, button.Object());
        sections.Call(v<"Add">, button);
    }
    self[v<"ContentList">] = New(script<"List">);
    self[v<"SetSection">] = Method(m::oShop::SetSection);
    self[v<"UpdateAlert">] = Method(m::oShop::UpdateAlert);
    self[v<"SelectedClass">] = Call(fn<"int64">, 0);
    self[v<"FilterGearHeroBtnList">] = New(script<"List">);
    Value rarities = Call(fn<"array_create">, 0);
    for (const char* key : kRarityText) rarities.Push(key);
    self[v<"rarityText">] = rarities;
    self[v<"potionSize">] = kPotionSize;
    self[v<"PotionPullBtnList">] = New(script<"List">);
    self[v<"time">] = 0;
    const Value back = New(script<"StructIconBtn">, kBackButton);
    back[v<"Indexed">] = true;
    self[v<"btnBack">] = back;
    self[v<"goldX">] = 0;
    self[v<"goldY">] = 0;
    self[v<"goldSpr">] = kGoldIcon;
    self[v<"goldTextScale">] = kGoldTextScale;
    self[v<"gameplay_index">] = 0;
    Value(sections.Call(v<"Find">, 0)).Call(v<"ClickFunc">);
}

// Step: only while the hub shows the shop. The list takes six tenths of the box in every section.
ZVS_EVENT(oShop, Step, 0) {
    using namespace shop_cpp;
    if (oHub[v<"State">] != kShopPanel) return;
    Call(script<"panel_layout_box">);
    self[v<"ContentRight">] = self[v<"BoxLeft">] + self[v<"BoxWidth">] * kContentShare;
    Call(script<"panel_layout_columns">, self[v<"smallMargin">]);
    const Value back = self[v<"btnBack">];
    back[v<"ClickFunc">] = Method(m::oShop::Back);
    self[v<"goldX">] = back[v<"X">] - back[v<"Width">] / Value(2) - self[v<"bigMargin">];
    self[v<"goldY">] = Call(fn<"mean">, self[v<"PanelTop">], self[v<"PanelBottom">]);
    self[v<"time">] += 1;
    Screen.Call(v<"Zoom">, 1);
}

}  // namespace shop
