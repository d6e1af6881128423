// The pet hero's cards that grow with its pets: armour or poison once for every pet card in the
// hand, and a level raise for every pet of the fight that the fight's end takes back.
#include "game/card/card_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace petguy_pet_count_level_cards_cpp {

// The hand's pet cards, as the hand holds them now.
Value PetCardsInHand(ScriptFrame& f) {
    const Value petCard = f.Method(script<"StructPetCard">, Obj());
    Value found = f.Call(fn<"array_create">, 0);
    for (Value card : Value(Value(oHand[v<"Cards">]).Call(v<"GetArray">)).Elements())
        if (f.Call(fn<"is_instanceof">, card, petCard).AsBool()) found.Push(card);
    return found;
}

}  // namespace petguy_pet_count_level_cards_cpp

namespace ppcl = petguy_pet_count_level_cards_cpp;

// --- CardArmorForPetCard: Armor for each pet card in the hand ---

ZVS_CONSTRUCTOR(CardArmorForPetCard) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 10;
    self[v<"Num">] = 0;
}
ZVS_METHOD(CardArmorForPetCard, GetNum) { return Value(self[v<"Armor">]); }
ZVS_METHOD(CardArmorForPetCard, Count) {
    self[v<"Num">] = ppcl::PetCardsInHand(*this).Length();
    return Value(self[v<"Num">]);
}
ZVS_METHOD(CardArmorForPetCard, ArmorUp) { return self.Call(v<"Count">) * Value(self[v<"Armor">]); }
// The face scales the whole once; the play scales each gain on its own.
ZVS_METHOD(CardArmorForPetCard, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self.Call(v<"ArmorUp">)); }
ZVS_METHOD(CardArmorForPetCard, Play) {
    for (Value card : ppcl::PetCardsInHand(*this).Elements()) {
        (void)card;
        self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
    }
}

// --- CardPoisonForPetCard: Poison on the target for each pet card in the hand ---

ZVS_CONSTRUCTOR(CardPoisonForPetCard) {
    Inherit(script<"StructCard">);
    self[v<"Poison">] = 5;
    self[v<"Num">] = 0;
}
ZVS_METHOD(CardPoisonForPetCard, GetNum) { return Value(self[v<"Poison">]); }
ZVS_METHOD(CardPoisonForPetCard, Count) {
    self[v<"Num">] = ppcl::PetCardsInHand(*this).Length();
    return Value(self[v<"Num">]);
}
ZVS_METHOD(CardPoisonForPetCard, PoisonApply) { return self.Call(v<"Count">) * Value(self[v<"Poison">]); }
ZVS_METHOD(CardPoisonForPetCard, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"GetDrawVar">, self.Call(v<"PoisonApply">));
}
// The target is asked again for each application.
ZVS_METHOD(CardPoisonForPetCard, Play) {
    for (Value card : ppcl::PetCardsInHand(*this).Elements()) {
        (void)card;
        self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Poison">]);
    }
}

// --- CardPetLvlUpForBattle: LvlUp levels for every pet of the fight, until the fight ends ---

// The pets and their levels are noted before the raise: the fight's end brings each back toward
// its noted level by at most the raise, never up.
ZVS_FUNCTION_OF(CardPetLvlUpForBattleBuff, Activate) {
    Value pets = Call(fn<"array_create">, 0);
    Value levels = Call(fn<"array_create">, 0);
    for (Value pet : Value(Fight[v<"Pets">].Call(v<"GetArray">)).Elements()) {
        pets.Push(pet);
        levels.Push(pet[v<"Stat">][v<"Lvl">].Call(v<"Get">));
    }
    self[v<"pet_array">] = pets;
    self[v<"lvl_array">] = levels;
    for (Value pet : pets.Elements()) pet[v<"Spell">][v<"LvlUp">].Call(v<"Play">, self[v<"Creator">][v<"LvlUp">]);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(CardPetLvlUpForBattleBuff, FightEnd) {
    const Value pets = self[v<"pet_array">];
    const Value levels = self[v<"lvl_array">];
    const int32_t n = static_cast<int32_t>(pets.Length());
    for (int32_t i = 0; i < n; ++i) {
        const Value pet = pets[i];
        const Value level = pet[v<"Stat">][v<"Lvl">];
        const Value cur = level.Call(v<"Get">);
        level.Call(v<"Set">, Call(fn<"clamp">, levels[i], cur - Value(self[v<"Creator">][v<"LvlUp">]), cur));
    }
}

ZVS_CONSTRUCTOR(CardPetLvlUpForBattle) {
    Inherit(script<"StructCard">);
    self[v<"LvlUp">] = 10;
}
ZVS_METHOD(CardPetLvlUpForBattle, Stats) { return self[v<"Hero">][v<"Spell">][v<"LvlUp">].Call(v<"GetDrawVar">, self[v<"LvlUp">]); }
ZVS_METHOD(CardPetLvlUpForBattle, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardPetLvlUpForBattleBuff::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardPetLvlUpForBattleBuff::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card
