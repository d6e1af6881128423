// The knight's base cards: the plain attack, armour and mark, the armour card, the attack with
// armour or a mark, and the timed attack and attack-speed bonuses. Each casts its hero's spells
// with its own numbers, read when it runs; the attack, armour, attack-up and attack-speed cards
// are the bases other heroes' cards build on, so everything they do follows from their fields.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// --- CardBaseAttack: one attack on the hero's target, without the random part ---

ZVS_CONSTRUCTOR(CardBaseAttack) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardBaseAttack, Stats) { return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)); }
// The hero's target, whatever target a caller set on the card.
ZVS_METHOD(CardBaseAttack, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetHeroTarget">), 1, false);
}

// --- CardBaseArmor: Armor ---

ZVS_CONSTRUCTOR(CardBaseArmor) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 6;
}
ZVS_METHOD(CardBaseArmor, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]); }
ZVS_METHOD(CardBaseArmor, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]); }

// --- CardBaseMark: Mark marks on the hero's target ---

ZVS_CONSTRUCTOR(CardBaseMark) {
    Inherit(script<"StructCard">);
    self[v<"Mark">] = 1;
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardBaseMark, Stats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"GetDrawVar">, self[v<"Mark">]); }
ZVS_METHOD(CardBaseMark, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(CardBaseMark, Play) {
    self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Mark">]);
}

// --- CardArmor: Armor, under the text of its own ---

ZVS_CONSTRUCTOR(CardArmor) {
    Inherit(script<"StructCard">);
    self[v<"Armor">] = 8;
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardArmor, Stats) { return self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"GetDrawVar">, self[v<"Armor">]); }
ZVS_METHOD(CardArmor, Text) { return Call(script<"GetTextCard">, "Armor"); }
ZVS_METHOD(CardArmor, Play) { self[v<"Hero">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Armor">]); }

// --- CardAttackArmor: one attack, and as much armour as the attack's figure ---

ZVS_CONSTRUCTOR(CardAttackArmor) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
// The face shows the figure without the target's vulnerability; the play grants it with.
ZVS_METHOD(CardAttackArmor, Stats) {
    const Value hero = self[v<"Hero">];
    const Value spell = hero[v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                spell[v<"ArmorUp">].Call(v<"GetDrawVar">, hero[v<"Stat">][v<"Attack">].Call(v<"Get">)));
}
ZVS_METHOD(CardAttackArmor, Text) { return Call(script<"GetTextCard">, "AttackArmor"); }
// The figure is taken before the blow: a target the blow kills still yields the armour.
ZVS_METHOD(CardAttackArmor, Play) {
    const Value hero = self[v<"Hero">];
    const Value spell = hero[v<"Spell">];
    const Value armor = hero[v<"Stat">][v<"Attack">].Call(v<"GetCalculated">);
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
    spell[v<"ArmorUp">].Call(v<"Play">, armor);
}

// --- CardAttackMark: one attack, then Mark marks ---

ZVS_CONSTRUCTOR(CardAttackMark) {
    Inherit(script<"StructCard">);
    self[v<"Mark">] = 1;
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
ZVS_METHOD(CardAttackMark, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                spell[v<"Mark">].Call(v<"GetDrawVar">, self[v<"Mark">]));
}
ZVS_METHOD(CardAttackMark, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(CardAttackMark, Text) { return Call(script<"GetTextCard">, "AttackMark"); }
// The target is asked again for the mark: whoever the hero aims at after the blow.
ZVS_METHOD(CardAttackMark, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
    spell[v<"Mark">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Mark">]);
}

// --- CardAttackUp: AttackUp more attack for Time seconds (not shown among the hero's buffs) ---

ZVS_CONSTRUCTOR(CardAttackUp) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 5;
    self[v<"AttackUp">] = 3;
}
ZVS_METHOD(CardAttackUp, Stats) { return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]); }
ZVS_METHOD(CardAttackUp, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackUp, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], false);
}

// --- CardAttackSpeed: SpdUp more on the attack time's divisor for Time seconds ---

ZVS_CONSTRUCTOR(CardAttackSpeed) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6;
    self[v<"SpdUp">] = 0.5;
}
ZVS_METHOD(CardAttackSpeed, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self[v<"SpdUp">]);
}
ZVS_METHOD(CardAttackSpeed, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackSpeed, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"SpdUp">], self[v<"Time">], false);
}

}  // namespace card
