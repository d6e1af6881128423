// The hungry hero's base cards: two heals, one maim stack, an attack that heals, a double attack,
// a self-inflicted hit for a timed attack bonus, and the knight's attack-speed card under an
// entry of its own. Each casts its hero's spells with its own numbers, read when it runs.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// --- CardBaseHeal / CardHeal: Heal health, after the hero's heal modifiers ---

ZVS_CONSTRUCTOR(CardBaseHeal) {
    Inherit(script<"StructCard">);
    self[v<"Heal">] = 6;
}
ZVS_METHOD(CardBaseHeal, Stats) { return self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"GetDrawVar">, self[v<"Heal">]); }
ZVS_METHOD(CardBaseHeal, Play) { self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Heal">]); }

ZVS_CONSTRUCTOR(CardHeal) {
    Inherit(script<"StructCard">);
    self[v<"Heal">] = 8;
}
ZVS_METHOD(CardHeal, Stats) { return self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"GetDrawVar">, self[v<"Heal">]); }
ZVS_METHOD(CardHeal, Play) { self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Heal">]); }

// --- CardBaseMaim: Maim stacks on the hero's target (one shows as the icon alone) ---

ZVS_CONSTRUCTOR(CardBaseMaim) {
    Inherit(script<"StructCard">);
    self[v<"Maim">] = 1;
}
ZVS_METHOD(CardBaseMaim, Stats) { return self[v<"Hero">][v<"Spell">][v<"Maim">].Call(v<"GetDrawVar">, self[v<"Maim">]); }
ZVS_METHOD(CardBaseMaim, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Maim">].Call(v<"Text">); }
ZVS_METHOD(CardBaseMaim, Play) {
    self[v<"Hero">][v<"Spell">][v<"Maim">].Call(v<"Play">, self.Call(v<"GetHeroTarget">), self[v<"Maim">]);
}

// --- CardAttackHeal: one attack, then Heal ---

ZVS_CONSTRUCTOR(CardAttackHeal) {
    Inherit(script<"StructCard">);
    self[v<"Heal">] = 4;
}
ZVS_METHOD(CardAttackHeal, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetHeroTarget">)),
                spell[v<"Heal">].Call(v<"GetDrawVar">, self[v<"Heal">]));
}
// The heal whatever the blow did.
ZVS_METHOD(CardAttackHeal, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetHeroTarget">), 1, false);
    spell[v<"Heal">].Call(v<"Play">, self[v<"Heal">]);
}

// --- CardHungryDoubleAttack: two attacks ---

ZVS_CONSTRUCTOR(CardHungryDoubleAttack) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardHungryDoubleAttack, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetHeroTarget">), 2);
}
ZVS_METHOD(CardHungryDoubleAttack, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 2, false);
}

// --- CardDamagedSelfAttackUp: a hit of Damage on the hero, then AttackUp for Time seconds ---

ZVS_CONSTRUCTOR(CardDamagedSelfAttackUp) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6;
    self[v<"AttackUp">] = 4;
    self[v<"Damage">] = 4;
}
ZVS_METHOD(CardDamagedSelfAttackUp, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"SelfHurt">].Call(v<"GetDrawVar">, self[v<"Damage">]),
                spell[v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]));
}
ZVS_METHOD(CardDamagedSelfAttackUp, GetNum) { return kit::Numbers(*this, {self[v<"Damage">], self[v<"Time">]}); }
// The bonus comes whether the hit landed, was dodged or was absorbed.
ZVS_METHOD(CardDamagedSelfAttackUp, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"SelfHurt">].Call(v<"Play">, self[v<"Damage">]);
    spell[v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], false);
}

// --- CardHungryAttackSpeed: the attack-speed card as it is ---

ZVS_CONSTRUCTOR(CardHungryAttackSpeed) { Inherit(script<"CardAttackSpeed">); }

}  // namespace card
