// StructStaffControl: the run's item pool, the catalogue entries (cards, gear, artifacts, curses)
// the run may still hand out. The card lists are the run's deck: each occurrence of an entry in
// Cards has one twin in its rarity list and in every tag list its types match, so that a draw
// from any of them weighs the same entries. The pool holds entries only; items are made when
// drawn (pool_draws.cpp) through the item factories.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace pool {

using namespace zvs;
using namespace objects;

// The draws, written in pool_draws.cpp and bound here in the pool's method order.
ZVS_DECLARE_METHOD(StructStaffControl, GetCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetTagCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetAttackCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetArmorCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetMarkTriggerCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetPoisonCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetDodgeCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetRandomCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetBaseCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetCommonCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetRareCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetMythicalCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetEpicCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetLegendaryCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetPetCard);
ZVS_DECLARE_METHOD(StructStaffControl, GetGear);

namespace staff_control_cpp {

// The hero whose deck the player builds in the loadout screen.
constexpr int32_t kBarelyAliveGuy = 13;

// The tag lists in the order an entry is filed, each with the type codes it takes (0 ends).
struct TagList {
    const VarName* list;
    int32_t codes[5];
};
const TagList kTagLists[] = {
    {&v<"CardsAttack">, {2}},        {&v<"CardsArmor">, {4}},      {&v<"CardsHeal">, {5}},
    {&v<"CardsMark">, {6}},          {&v<"CardsTriggerMark">, {7}}, {&v<"CardsPoison">, {10}},
    {&v<"CardsDodge">, {12}},        {&v<"CardsRot">, {16}},       {&v<"CardsExhaust">, {14}},
    {&v<"CardsEthereal">, {18}},     {&v<"CardsSummon">, {21}},    {&v<"CardsAgro">, {2}},
    {&v<"CardsDefend">, {4, 12, 5}}, {&v<"CardsSpecific">, {6, 10, 16, 15}},
};
// The rarity lists of cards and of gear, rarity 0 to 5.
const VarName* const kCardRarities[] = {&v<"CardsBase">, &v<"CardsCommon">, &v<"CardsRare">,
                                        &v<"CardsMythical">, &v<"CardsEpic">, &v<"CardsLegendary">};
const VarName* const kGearRarities[] = {&v<"GearsBase">, &v<"GearsCommon">, &v<"GearsRare">,
                                        &v<"GearsMythical">, &v<"GearsEpic">, &v<"GearsLegendary">};
constexpr int32_t kRarities = 6;

bool Matches(ScriptFrame& f, const Value& type, int32_t code) { return f.Call(script<"check_val">, type, code).AsBool(); }

bool IsHero(ScriptFrame& f, const Value& classes) {
    return f.Call(script<"check_val">, classes, Meta[v<"HeroChosen">]).AsBool();
}

// The card's rarity list, or none for a rarity outside 0 to 5.
const VarName* CardRarityList(const Value& rarity) {
    for (int32_t r = 0; r < kRarities; ++r)
        if (rarity == Value(r)) return kCardRarities[r];
    return nullptr;
}

}  // namespace staff_control_cpp

// function StructStaffControl() constructor
ZVS_CONSTRUCTOR(StructStaffControl) {
    using namespace staff_control_cpp;
    self[v<"Cards">] = New(script<"List">);
    self[v<"Artifacts">] = New(script<"List">);
    self[v<"CardsBase">] = New(script<"List">);
    self[v<"CardsCommon">] = New(script<"List">);
    self[v<"CardsRare">] = New(script<"List">);
    self[v<"CardsMythical">] = New(script<"List">);
    self[v<"CardsEpic">] = New(script<"List">);
    self[v<"CardsLegendary">] = New(script<"List">);
    self[v<"CardsAttack">] = New(script<"List">);
    self[v<"CardsArmor">] = New(script<"List">);
    self[v<"CardsHeal">] = New(script<"List">);
    self[v<"CardsMark">] = New(script<"List">);
    self[v<"CardsTriggerMark">] = New(script<"List">);
    self[v<"CardsPoison">] = New(script<"List">);
    self[v<"CardsDodge">] = New(script<"List">);
    self[v<"CardsRot">] = New(script<"List">);
    self[v<"CardsExhaust">] = New(script<"List">);
    self[v<"CardsEthereal">] = New(script<"List">);
    self[v<"CardsSummon">] = New(script<"List">);
    self[v<"CardsAgro">] = New(script<"List">);
    self[v<"CardsDefend">] = New(script<"List">);
    self[v<"CardsSpecific">] = New(script<"List">);
    self[v<"Gears">] = New(script<"List">);
    self[v<"GearsBase">] = New(script<"List">);
    self[v<"GearsCommon">] = New(script<"List">);
    self[v<"GearsRare">] = New(script<"List">);
    self[v<"GearsMythical">] = New(script<"List">);
    self[v<"GearsEpic">] = New(script<"List">);
    self[v<"GearsLegendary">] = New(script<"List">);
    self[v<"Exhausted">] = New(script<"List">);
    self[v<"HyperExhausted">] = New(script<"List">);
    self[v<"Curses">] = New(script<"List">);
    self[v<"CursesEnemy">] = New(script<"List">);
    Value rarities = Call(fn<"array_create">, 0);
    for (const VarName* list : kGearRarities) rarities.Push(Value(self[*list]));
    self[v<"array_gear_rarity">] = rarities;
    BindMethods();
    const Obj me = self;
    me[v<"GetCard">] = Method(m::StructStaffControl::GetCard);
    me[v<"GetTagCard">] = Method(m::StructStaffControl::GetTagCard);
    me[v<"GetAttackCard">] = Method(m::StructStaffControl::GetAttackCard);
    me[v<"GetArmorCard">] = Method(m::StructStaffControl::GetArmorCard);
    me[v<"GetMarkTriggerCard">] = Method(m::StructStaffControl::GetMarkTriggerCard);
    me[v<"GetPoisonCard">] = Method(m::StructStaffControl::GetPoisonCard);
    me[v<"GetDodgeCard">] = Method(m::StructStaffControl::GetDodgeCard);
    me[v<"GetRandomCard">] = Method(m::StructStaffControl::GetRandomCard);
    me[v<"GetBaseCard">] = Method(m::StructStaffControl::GetBaseCard);
    me[v<"GetCommonCard">] = Method(m::StructStaffControl::GetCommonCard);
    me[v<"GetRareCard">] = Method(m::StructStaffControl::GetRareCard);
    me[v<"GetMythicalCard">] = Method(m::StructStaffControl::GetMythicalCard);
    me[v<"GetEpicCard">] = Method(m::StructStaffControl::GetEpicCard);
    me[v<"GetLegendaryCard">] = Method(m::StructStaffControl::GetLegendaryCard);
    me[v<"GetPetCard">] = Method(m::StructStaffControl::GetPetCard);
    me[v<"GetGear">] = Method(m::StructStaffControl::GetGear);
    self.Call(v<"InitCards">);
    self.Call(v<"InitGear">);
    self.Call(v<"InitArtifact">);
    if (Value(Meta[v<"PlusMode">]).AsBool() && !Value(Meta[v<"PlusRunStarted">]).AsBool()) self.Call(v<"InitCurse">);
}

// InitCards(): the chosen hero's cards (a class-less entry reads no hero class and stays out);
// the barely alive hero also gets the deck of its loadout, whatever it repeats.
ZVS_METHOD(StructStaffControl, InitCards) {
    using namespace staff_control_cpp;
    self[v<"Cards">].Call(v<"Clear">);
    for (const VarName* list : kCardRarities) self[*list].Call(v<"Clear">);
    for (const TagList& tag : kTagLists) self[*tag.list].Call(v<"Clear">);
    const Value all = Meta[v<"Cards">][v<"All">];
    const int32_t n = all.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i) {
        const Value entry = all.Call(v<"Find">, i);
        if (IsHero(*this, Value(Value(entry[v<"Class">])[v<"Class">]))) self.Call(v<"AddCard">, entry);
    }
    if (Meta[v<"HeroChosen">] == Value(kBarelyAliveGuy)) {
        const Value barely = Meta[v<"Cards">][v<"BarelyCards">];
        const int32_t count = barely.Call(v<"Length">).AsInt32();
        for (int32_t i = 0; i < count; ++i) self.Call(v<"AddCard">, barely.Call(v<"Find">, i));
    }
}

// InitGear(): the chosen hero's available gear; the barely alive hero's loadout gear whatever its
// unlock state.
ZVS_METHOD(StructStaffControl, InitGear) {
    using namespace staff_control_cpp;
    self[v<"Gears">].Call(v<"Clear">);
    for (const VarName* list : kGearRarities) self[*list].Call(v<"Clear">);
    const Value all = Meta[v<"Gears">][v<"All">];
    const int32_t n = all.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i) {
        const Value entry = all.Call(v<"Find">, i);
        if (IsHero(*this, Value(entry[v<"Class">])) && Value(entry[v<"Available">]) >= 2) self.Call(v<"AddGear">, entry);
    }
    if (Meta[v<"HeroChosen">] == Value(kBarelyAliveGuy)) {
        const Value barely = Meta[v<"Gears">][v<"BarelyGear">];
        const int32_t count = barely.Call(v<"Length">).AsInt32();
        for (int32_t i = 0; i < count; ++i) self.Call(v<"AddGear">, barely.Call(v<"Find">, i));
    }
}

// InitArtifact(): the droppable, available artifacts of the chosen hero and, once more, those of
// the chosen level (an entry of both is there twice); the barely alive hero's loadout artifacts
// but the first, which it already carries.
ZVS_METHOD(StructStaffControl, InitArtifact) {
    using namespace staff_control_cpp;
    self[v<"Artifacts">].Call(v<"Clear">);
    const Value all = Meta[v<"Artifacts">][v<"All">];
    const int32_t n = all.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i) {
        const Value entry = all.Call(v<"Find">, i);
        if (!(Value(entry[v<"Available">]) >= 2) || !Value(entry[v<"CanDrop">]).AsBool()) continue;
        const Value cls = entry[v<"Class">];
        if (cls != noone && IsHero(*this, Value(cls[v<"Class">]))) self.Call(v<"AddArtifact">, entry);
        const Value level = entry[v<"Level">];
        if (level != noone && Call(script<"check_val">, level, Meta[v<"LevelStructChosen">]).AsBool())
            self.Call(v<"AddArtifact">, entry);
    }
    if (Meta[v<"HeroChosen">] == Value(kBarelyAliveGuy)) {
        const Value barely = Meta[v<"Artifacts">][v<"BarelyArtifacts">];
        const int32_t count = barely.Call(v<"Length">).AsInt32();
        for (int32_t i = 1; i < count; ++i) self.Call(v<"AddArtifact">, barely.Call(v<"Find">, i));
    }
}

// InitCurse(): every curse, by whom it strikes.
ZVS_METHOD(StructStaffControl, InitCurse) {
    self[v<"Curses">].Call(v<"Clear">);
    self[v<"CursesEnemy">].Call(v<"Clear">);
    const Value all = Meta[v<"Artifacts">][v<"CurseAll">];
    const int32_t n = all.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i) self.Call(v<"AddCurse">, all.Call(v<"Find">, i));
}

// AddCard(entry): one more occurrence in Cards, its tag lists and its rarity list; no test for
// an entry already there (a second raises its share of the draws).
ZVS_METHOD(StructStaffControl, AddCard) {
    using namespace staff_control_cpp;
    const Value entry = Arg(0);
    self[v<"Cards">].Call(v<"Add">, entry);
    const Value type = entry[v<"Type">];
    for (const TagList& tag : kTagLists)
        for (int32_t code : tag.codes) {
            if (code == 0) break;
            if (Matches(*this, type, code)) {
                self[*tag.list].Call(v<"Add">, entry);
                break;
            }
        }
    if (const VarName* rarity = CardRarityList(Value(entry[v<"Rarity">]))) self[*rarity].Call(v<"Add">, entry);
}

// RemoveCard(entry): one occurrence out of every list AddCard puts it in; nothing for an entry the
// pool does not hold.
ZVS_METHOD(StructStaffControl, RemoveCard) {
    using namespace staff_control_cpp;
    const Value entry = Arg(0);
    self[v<"Cards">].Call(v<"Remove">, entry);
    const Value type = entry[v<"Type">];
    for (const TagList& tag : kTagLists)
        for (int32_t code : tag.codes) {
            if (code == 0) break;
            if (Matches(*this, type, code)) {
                self[*tag.list].Call(v<"Remove">, entry);
                break;
            }
        }
    if (const VarName* rarity = CardRarityList(Value(entry[v<"Rarity">]))) self[*rarity].Call(v<"Remove">, entry);
}

// AddGear(entry): in Gears and in the list of every rarity the item exists in.
ZVS_METHOD(StructStaffControl, AddGear) {
    using namespace staff_control_cpp;
    const Value entry = Arg(0);
    self[v<"Gears">].Call(v<"Add">, entry);
    const Value rarities = entry[v<"Rarity">];
    for (int32_t r = 0; r < kRarities; ++r)
        if (Matches(*this, rarities, r)) self[*kGearRarities[r]].Call(v<"Add">, entry);
}

ZVS_METHOD(StructStaffControl, RemoveGear) {
    using namespace staff_control_cpp;
    const Value entry = Arg(0);
    self[v<"Gears">].Call(v<"Remove">, entry);
    const Value rarities = entry[v<"Rarity">];
    for (int32_t r = 0; r < kRarities; ++r)
        if (Matches(*this, rarities, r)) self[*kGearRarities[r]].Call(v<"Remove">, entry);
}

ZVS_METHOD(StructStaffControl, AddArtifact) { self[v<"Artifacts">].Call(v<"Add">, Arg(0)); }

// AddCurse(entry): the curses that strike enemies apart from those the reward screen offers.
ZVS_METHOD(StructStaffControl, AddCurse) {
    const Value entry = Arg(0);
    if (Value(entry[v<"CurseEnemy">]).AsBool()) self[v<"CursesEnemy">].Call(v<"Add">, entry);
    else self[v<"Curses">].Call(v<"Add">, entry);
}

}  // namespace pool
