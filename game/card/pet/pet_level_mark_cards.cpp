// The own cards of five pets: levels for a pet of the fight, marks on the hero's target cast by
// a pet of the fight, ethereal draws, armour and crit for the hero. Each amount follows the card's
// own pet's level; the pet acts after every play.
#include "game/card/card_kit.h"
#include "game/card/pet/pet_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// --- PetCardPetLvlUp: a quarter of the pet's level, rounded, in levels for a pet of the fight ---

ZVS_CONSTRUCTOR(PetCardPetLvlUp) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardPetLvlUp, LvlUp) { return pet_kit::Amount(self, 0.25, 0.5); }
ZVS_METHOD(PetCardPetLvlUp, Stats) { return self[v<"Hero">][v<"Spell">][v<"LvlUp">].Call(v<"GetDrawVar">, self.Call(v<"LvlUp">)); }
ZVS_METHOD(PetCardPetLvlUp, GetNum) { return self.Call(v<"LvlUp">); }
// The pet that gains may be another than the card's own; a fight without pets gives none.
ZVS_METHOD(PetCardPetLvlUp, Play) {
    if (!pet_kit::HasPet(self)) return;
    const Value gainer = self.Call(v<"GetPet">);
    if (gainer.IsStruct()) gainer[v<"Spell">][v<"LvlUp">].Call(v<"Play">, self.Call(v<"LvlUp">));
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardMark: half the pet's level in marks on the hero's target, cast by a pet ---

ZVS_CONSTRUCTOR(PetCardMark) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardMark, Mark) { return pet_kit::Amount(self, 0.5); }
ZVS_METHOD(PetCardMark, Stats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"GetDrawVar">, self.Call(v<"Mark">)); }
ZVS_METHOD(PetCardMark, GetNum) { return self.Call(v<"Mark">); }
// Without a pet in the fight or a target for the hero nobody is marked.
ZVS_METHOD(PetCardMark, Play) {
    if (!pet_kit::HasPet(self)) return;
    const Value caster = self.Call(v<"GetPet">);
    const Value target = self.Call(v<"GetHeroTarget">);
    if (caster.IsStruct() && target.IsStruct()) caster[v<"Spell">][v<"Mark">].Call(v<"Play">, target, self.Call(v<"Mark">));
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardDrawEthereal: a fifth of the pet's level in cards drawn, each ethereal ---

ZVS_CONSTRUCTOR(PetCardDrawEthereal) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardDrawEthereal, DrawEthereal) { return pet_kit::Amount(self, 0.2); }
ZVS_METHOD(PetCardDrawEthereal, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self.Call(v<"DrawEthereal">));
}
ZVS_METHOD(PetCardDrawEthereal, GetNum) { return self.Call(v<"DrawEthereal">); }
ZVS_METHOD(PetCardDrawEthereal, Play) {
    if (!pet_kit::HasPet(self)) return;
    const int64_t count = Value(self.Call(v<"DrawEthereal">)).AsInt64();
    for (int64_t i = 0; i < count; ++i) self.Call(v<"GetHero">)[v<"Spell">][v<"Draw">].Call(v<"Play">).Call(v<"SubEthereal">);
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardArmor: the pet's level in armour for the hero ---

ZVS_CONSTRUCTOR(PetCardArmor) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardArmor, ArmorUp) { return pet_kit::Amount(self, 1); }
ZVS_METHOD(PetCardArmor, Stats) {
    return self.Call(v<"GetHero">)[v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self.Call(v<"ArmorUp">));
}
ZVS_METHOD(PetCardArmor, GetNum) { return self.Call(v<"ArmorUp">); }
ZVS_METHOD(PetCardArmor, Play) {
    if (!pet_kit::HasPet(self)) return;
    const Value armour = self.Call(v<"ArmorUp">);
    if (armour > 0) self.Call(v<"GetHero">)[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, armour);
    self[v<"Pet">].Call(v<"Trigger">);
}

// --- PetCardCrit: half the pet's level in crit for the hero's next attack ---

ZVS_CONSTRUCTOR(PetCardCrit) { Inherit(script<"StructPetCard">); }
ZVS_METHOD(PetCardCrit, CritAdd) { return pet_kit::Amount(self, 0.5); }
ZVS_METHOD(PetCardCrit, Stats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"GetDrawVar">, self.Call(v<"CritAdd">)); }
ZVS_METHOD(PetCardCrit, GetNum) { return self.Call(v<"CritAdd">); }
// One cast of the amount, as its face and text say (and as the crit card of its name does).
ZVS_METHOD(PetCardCrit, Play) {
    if (!pet_kit::HasPet(self)) return;
    const Value crit = self.Call(v<"CritAdd">);
    if (crit >= 1) self.Call(v<"GetHero">)[v<"Spell">][v<"Crit">].Call(v<"Play">, crit);
    self[v<"Pet">].Call(v<"Trigger">);
}

}  // namespace card
