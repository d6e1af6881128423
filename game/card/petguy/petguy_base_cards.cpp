// The pet hero's base cards: the knight's and the neutral stock's plain cards under the pet hero's
// entries, three of them with bigger numbers, and one card that poisons and gives armour in one
// play. The parents' methods read the numbers when they run, so a number set here is all it takes.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// --- The parents' cards as they are, or with bigger numbers ---

ZVS_CONSTRUCTOR(CardPetGuyBaseAttack) { Inherit(script<"CardBaseAttack">); }
ZVS_CONSTRUCTOR(CardPetGuyBaseArmor) {
    Inherit(script<"CardBaseArmor">);
    self[v<"Armor">] = 8;
}
ZVS_CONSTRUCTOR(CardPetGuyArmor) {
    Inherit(script<"CardArmor">);
    self[v<"Armor">] = 12;
}
ZVS_CONSTRUCTOR(CardPetGuyAttackUp) { Inherit(script<"CardAttackUp">); }
ZVS_CONSTRUCTOR(CardPetGuyAttackSpeed) { Inherit(script<"CardAttackSpeed">); }
ZVS_CONSTRUCTOR(CardPetGuyBasePoison) {
    Inherit(script<"CardBasePoison">);
    self[v<"PoisonValue">] = 4.0;
}
// The name lacks its "k" on purpose: the catalogue knows it by this one.
ZVS_CONSTRUCTOR(CardPetGuyAttacDouble) { Inherit(script<"CardAttackDouble">); }

// --- CardPoisonArmor: Poison on the target, then Armor for the hero ---

ZVS_CONSTRUCTOR(CardPoisonArmor) {
    Inherit(script<"StructCard">);
    self[v<"Poison">] = 3;
    self[v<"Armor">] = 7;
}
ZVS_METHOD(CardPoisonArmor, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Poison">].Call(v<"GetDrawVar">, self[v<"Poison">]),
                spell[v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]));
}
ZVS_METHOD(CardPoisonArmor, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardPoisonArmor, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Poison">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Poison">]);
    spell[v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]);
}

}  // namespace card
