// The pet cards every pet's deck holds (the bite on the hero, growing with each bite of the
// fight; the level up and the level down of the card's pet) and the own cards of four pets: the
// pet's blow on the hero's target, and dodge, attack and attack speed for the hero, all of them
// growing with the pet's level.
#include "game/card/card_kit.h"
#include "game/card/pet/pet_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace pet_first_cards_cpp {
constexpr int64_t kPetTargeting = 4;
constexpr int32_t kLevelDown = 2;

// The bite's damage: the entry's, through the hero's pet stat.
inline Value Bite(Obj card) {
    return card[v<"Hero">][v<"Stat">][v<"PetBoy">].Call(v<"GetDamageDeal">, card[v<"MetaCard">][v<"Damage">]);
}
}  // namespace pet_first_cards_cpp

// --- PetCardBite: the pet bites the hero, one more each bite (the entry keeps the growth) ---

ZVS_CONSTRUCTOR(PetCardBite) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardBite, Stats) {
    return spell::kit::Face(Call(fn<"array_create">, 0), pet_kit::kSelfDamageIcon, pet_first_cards_cpp::Bite(self));
}
ZVS_METHOD(PetCardBite, GetNum) { return pet_first_cards_cpp::Bite(self); }
ZVS_METHOD(PetCardBite, Play) {
    if (!pet_kit::HasPet(self)) return;
    self.Call(v<"GetHero">).Call(v<"GetDamage">, pet_first_cards_cpp::Bite(self), self[v<"Pet">]);
    self[v<"MetaCard">][v<"Damage">] += 1;
}

// --- PetCardLvlUp, PetCardLvlDown: the card's own pet a level up, or two down ---

ZVS_CONSTRUCTOR(PetCardLvlUp) {
    Inherit(script<"StructPetCard">);
    self[v<"Targeting">] = kit::Int64(pet_first_cards_cpp::kPetTargeting);
}
ZVS_METHOD(PetCardLvlUp, Stats) { return self[v<"Hero">][v<"Spell">][v<"LvlUp">].Call(v<"GetDrawVar">, 1); }
ZVS_METHOD(PetCardLvlUp, Play) {
    if (pet_kit::HasPet(self)) self[v<"Pet">][v<"Spell">][v<"LvlUp">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(PetCardLvlDown) {
    Inherit(script<"StructPetCard">);
    self[v<"Targeting">] = kit::Int64(pet_first_cards_cpp::kPetTargeting);
}
ZVS_METHOD(PetCardLvlDown, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"LvlDown">].Call(v<"GetDrawVar">, pet_first_cards_cpp::kLevelDown);
}
ZVS_METHOD(PetCardLvlDown, Play) {
    if (pet_kit::HasPet(self)) self[v<"Pet">][v<"Spell">][v<"LvlDown">].Call(v<"Play">, pet_first_cards_cpp::kLevelDown);
}

// --- PetCardAttack: the pet's blow of 1 + half its level on the hero's target ---

ZVS_CONSTRUCTOR(PetCardAttack) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardAttack, Damage) { return Value(1) + pet_kit::Amount(self, 0.5); }
ZVS_METHOD(PetCardAttack, Stats) { return spell::kit::Face(Call(fn<"array_create">, 0), pet_kit::kDamageIcon, self.Call(v<"Damage">)); }
ZVS_METHOD(PetCardAttack, GetNum) { return self.Call(v<"Damage">); }
// The pet is the one who hits: a kill is the pet's.
ZVS_METHOD(PetCardAttack, Play) {
    if (!pet_kit::HasPet(self)) return;
    self.Call(v<"GetHeroTarget">).Call(v<"GetDamage">, self.Call(v<"Damage">), self[v<"Pet">]);
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardDodge: a fifth of the pet's level in dodge for the hero ---

ZVS_CONSTRUCTOR(PetCardDodge) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardDodge, Dodge) { return pet_kit::Amount(self, 0.2); }
ZVS_METHOD(PetCardDodge, Stats) { return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"GetDrawVar">, self.Call(v<"Dodge">)); }
ZVS_METHOD(PetCardDodge, GetNum) { return self.Call(v<"Dodge">); }
ZVS_METHOD(PetCardDodge, Play) {
    if (!pet_kit::HasPet(self)) return;
    self.Call(v<"GetHero">)[v<"Spell">][v<"Dodge">].Call(v<"Play">, self.Call(v<"Dodge">));
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardAttackUp: a fifth of the pet's level in attack for the fight ---

ZVS_CONSTRUCTOR(PetCardAttackUp) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardAttackUp, AttackUp) { return pet_kit::Amount(self, 0.2); }
ZVS_METHOD(PetCardAttackUp, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackUp">));
}
ZVS_METHOD(PetCardAttackUp, GetNum) { return self.Call(v<"AttackUp">); }
ZVS_METHOD(PetCardAttackUp, Play) {
    if (!pet_kit::HasPet(self)) return;
    self.Call(v<"GetHero">)[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self.Call(v<"AttackUp">), kit::kUntilFightEnd, true);
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardAttackSpeedUp: a tenth of the pet's level on the hero's attack speed for Time s ---

ZVS_CONSTRUCTOR(PetCardAttackSpeedUp) {
    Inherit(script<"StructPetCard">);
    self[v<"Time">] = 5;
}
ZVS_METHOD(PetCardAttackSpeedUp, AttackSpeedUp) { return Value(pet_kit::Level(self) * 0.1); }
ZVS_METHOD(PetCardAttackSpeedUp, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self.Call(v<"AttackSpeedUp">));
}
ZVS_METHOD(PetCardAttackSpeedUp, GetNum) {
    Value values = Call(fn<"array_create">, 0);
    values.Push(Call(script<"get_percent_spd">, self.Call(v<"AttackSpeedUp">)));
    values.Push(self[v<"Time">]);
    return values;
}
ZVS_METHOD(PetCardAttackSpeedUp, Play) {
    if (!pet_kit::HasPet(self)) return;
    self.Call(v<"GetHero">)[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self.Call(v<"AttackSpeedUp">), self[v<"Time">], true);
    self[v<"Pet">].Call(v<"Trigger">);
}

}  // namespace card
