// The pet hero's cards that trade with and act through the pets: two cards drawn for two levels
// of a random pet, attack speed that grows with every card played while it lasts, armour for the
// poison on the enemies, every pet's own card set off at once, and one more pet card per pet.
#include "game/card/card_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace petguy_draw_speed_pet_cards_cpp {
constexpr int64_t kSpeedFace = 5;
constexpr double kSpeedPerPlay = 0.1;
Value SpellOf(const Value& card, const VarName& spell) { return card[v<"Hero">][v<"Spell">][spell]; }
Value PetsNow() { return Value(Fight[v<"Pets">]).Call(v<"GetArray">); }
}  // namespace petguy_draw_speed_pet_cards_cpp

namespace pdsp = petguy_draw_speed_pet_cards_cpp;

// --- CardReducePetLvlDraw: DrawCount cards, then LvlDown levels off a random pet ---

ZVS_CONSTRUCTOR(CardReducePetLvlDraw) {
    Inherit(script<"StructCard">);
    self[v<"DrawCount">] = 2.0;
    self[v<"LvlDown">] = 2.0;
}
ZVS_METHOD(CardReducePetLvlDraw, Stats) {
    return Call(script<"array_add">, pdsp::SpellOf(self, v<"Draw">).Call(v<"GetDrawVar">, self[v<"DrawCount">]),
                pdsp::SpellOf(self, v<"LvlDown">).Call(v<"GetDrawVar">, self[v<"LvlDown">]));
}
// The draws come whether or not there is a pet to pay for them.
ZVS_METHOD(CardReducePetLvlDraw, Play) {
    const int64_t draws = static_cast<int64_t>(Value(self[v<"DrawCount">]).AsReal());
    for (int64_t i = 0; i < draws; ++i) pdsp::SpellOf(self, v<"Draw">).Call(v<"Play">);
    const Value pet = Value(Fight[v<"Pets">]).Call(v<"FindRandom">);
    const Value petType = Global()[v<"StructPet">];
    if (petType.IsMethod() && Call(fn<"is_instanceof">, pet, petType).AsBool())
        pet[v<"Spell">][v<"LvlDown">].Call(v<"Play">, self[v<"LvlDown">]);
}

// --- CardAttackSpeedForCardPlay: for Time seconds attack speed, 0.1 more for this and every
// card or pet card played meanwhile ---

ZVS_FUNCTION_OF(CardAttackSpeedForCardPlayCounter, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubPetCardPlay">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttackSpeedForCardPlayCounter, CardPlay) { self[v<"Creator">][v<"AttackSpd">] += pdsp::kSpeedPerPlay; }
ZVS_FUNCTION_OF(CardAttackSpeedForCardPlayCounter, PetCardPlay) { self[v<"Creator">][v<"AttackSpd">] += pdsp::kSpeedPerPlay; }

// The bonus is never reset: a second play of the same card starts from what the first reached.
ZVS_CONSTRUCTOR(CardAttackSpeedForCardPlay) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 5.0;
    self[v<"AttackSpd">] = 0.0;
}
ZVS_METHOD(CardAttackSpeedForCardPlay, AttackSpdUp) { return Value(self[v<"AttackSpd">]); }
ZVS_METHOD(CardAttackSpeedForCardPlay, Stats) { return kit::Then(Call(fn<"array_create">, 0), pdsp::kSpeedFace); }
ZVS_METHOD(CardAttackSpeedForCardPlay, GetNum) { return Value(self[v<"Time">]); }
// The speed buff is handed the method, asked every frame, so it follows the count as it grows.
ZVS_METHOD(CardAttackSpeedForCardPlay, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardAttackSpeedForCardPlayCounter::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardAttackSpeedForCardPlayCounter::CardPlay, buff.Object());
    buff[v<"PetCardPlay">] = Method(m::CardAttackSpeedForCardPlayCounter::PetCardPlay, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
    pdsp::SpellOf(self, v<"AttackSpeedUp">).Call(v<"Play">, self[v<"AttackSpdUp">], self[v<"Time">], true);
}

// --- CardArmorForPoison: Multy armour for every poison stack on the enemies ---

ZVS_CONSTRUCTOR(CardArmorForPoison) {
    Inherit(script<"StructCard">);
    self[v<"Multy">] = 3.0;
}
ZVS_METHOD(CardArmorForPoison, CountPoison) { return pdsp::SpellOf(self, v<"Poison">).Call(v<"Count">); }
ZVS_METHOD(CardArmorForPoison, ArmorUp) { return self.Call(v<"CountPoison">) * self[v<"Multy">]; }
ZVS_METHOD(CardArmorForPoison, GetNum) { return Value(self[v<"Multy">]); }
ZVS_METHOD(CardArmorForPoison, Stats) { return pdsp::SpellOf(self, v<"ArmorUp">).Call(v<"GetDrawVar">, self.Call(v<"ArmorUp">)); }
ZVS_METHOD(CardArmorForPoison, Play) { pdsp::SpellOf(self, v<"ArmorUp">).Call(v<"Play">, self.Call(v<"ArmorUp">)); }

// --- CardPetsSpell: every pet's own pet card takes effect at once, outside the hand ---

ZVS_CONSTRUCTOR(CardPetsSpell) { Inherit(script<"StructCard">); }
// Only the effect: no play steps, no pet-card listeners, nothing into the hand. A pet without an
// own card has nothing to set off.
ZVS_METHOD(CardPetsSpell, Play) {
    for (Value pet : pdsp::PetsNow().Elements()) {
        const Value card = Call(script<"CreatePetCard">, pet, pet[v<"PetCard">]);
        if (card != noone) card.Call(v<"Play">);
    }
}

// --- CardDoublePetCard: one more pet card for every pet, as a fight's start deals them ---

ZVS_CONSTRUCTOR(CardDoublePetCard) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardDoublePetCard, Play) { oHand.Call(v<"AddPetCard">); }

}  // namespace card
