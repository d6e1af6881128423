// The bow hero's base and spell cards: a crit charge, a dodge, poison, the attacks that add a
// crit, a dodge or poison, a draw and a timed attack bonus. Each casts its hero's spells with
// its own fields read when it runs, so cards of other stocks built on them change only numbers.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace bow_base_cards_cpp {
constexpr int64_t kAttackFace = 2;
Value SpellOf(const Value& card, const VarName& spell) { return card[v<"Hero">][v<"Spell">][spell]; }
}  // namespace bow_base_cards_cpp

// --- CardBaseCrit: one crit charge for the hero's next attack ---

ZVS_CONSTRUCTOR(CardBaseCrit) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardBaseCrit, Stats) { return bow_base_cards_cpp::SpellOf(self, v<"Crit">).Call(v<"GetDrawVar">, 1.0); }
ZVS_METHOD(CardBaseCrit, TextStats) { return bow_base_cards_cpp::SpellOf(self, v<"Crit">).Call(v<"Text">); }
ZVS_METHOD(CardBaseCrit, Play) { bow_base_cards_cpp::SpellOf(self, v<"Crit">).Call(v<"Play">, 1.0); }

// --- CardBaseDodge: Time seconds of dodge ---

ZVS_CONSTRUCTOR(CardBaseDodge) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Time">] = 3.0;
}
ZVS_METHOD(CardBaseDodge, Stats) { return bow_base_cards_cpp::SpellOf(self, v<"Dodge">).Call(v<"GetDrawVar">, self[v<"Time">]); }
ZVS_METHOD(CardBaseDodge, TextStats) { return bow_base_cards_cpp::SpellOf(self, v<"Dodge">).Call(v<"Text">); }
ZVS_METHOD(CardBaseDodge, Text) { return Call(script<"GetTextCard">, "Dodge", self[v<"Time">]); }
ZVS_METHOD(CardBaseDodge, Play) { bow_base_cards_cpp::SpellOf(self, v<"Dodge">).Call(v<"Play">, self[v<"Time">]); }

// --- CardBasePoison: PoisonValue poison on the card's target ---

ZVS_CONSTRUCTOR(CardBasePoison) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"PoisonValue">] = 3.0;
}
ZVS_METHOD(CardBasePoison, Stats) {
    return bow_base_cards_cpp::SpellOf(self, v<"Poison">).Call(v<"GetDrawVar">, self[v<"PoisonValue">]);
}
ZVS_METHOD(CardBasePoison, TextStats) { return bow_base_cards_cpp::SpellOf(self, v<"Poison">).Call(v<"Text">); }
ZVS_METHOD(CardBasePoison, Text) { return Call(script<"GetTextCard">, "Poison"); }
ZVS_METHOD(CardBasePoison, Play) {
    bow_base_cards_cpp::SpellOf(self, v<"Poison">).Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"PoisonValue">]);
}

// --- CardAttackAndCrit: a crit charge, then one attack that spends it ---

ZVS_CONSTRUCTOR(CardAttackAndCrit) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
}
// Twice the rounded attack with the crit already stored: what the face promises, not the blow.
ZVS_METHOD(CardAttackAndCrit, Stats) {
    const Value attack = self.Call(v<"GetHero">)[v<"Stat">][v<"Attack">].Call(v<"Get">);
    return spell::kit::Face(Call(fn<"array_create">, 0), bow_base_cards_cpp::kAttackFace, attack * 2);
}
ZVS_METHOD(CardAttackAndCrit, TextStats) { return bow_base_cards_cpp::SpellOf(self, v<"Crit">).Call(v<"Text">); }
ZVS_METHOD(CardAttackAndCrit, Text) { return Call(script<"GetTextCard">, "AttackAndCrit"); }
ZVS_METHOD(CardAttackAndCrit, Play) {
    bow_base_cards_cpp::SpellOf(self, v<"Crit">).Call(v<"Play">, 1.0);
    bow_base_cards_cpp::SpellOf(self, v<"Attack">).Call(v<"Play">, self.Call(v<"GetTarget">), 1.0, false);
}

// --- CardDraw: one card of the pool ---

ZVS_CONSTRUCTOR(CardDraw) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
}
ZVS_METHOD(CardDraw, Stats) { return spell::kit::Face(Call(fn<"array_create">, 0), kit::kDrawIcon, kit::kNoFigure); }
ZVS_METHOD(CardDraw, Text) { return Call(script<"GetTextCard">, "Draw"); }
ZVS_METHOD(CardDraw, Play) { bow_base_cards_cpp::SpellOf(self, v<"Draw">).Call(v<"Play">); }

// --- CardAttackAndDodge: one attack, then Time seconds of dodge ---

ZVS_CONSTRUCTOR(CardAttackAndDodge) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"Time">] = 2.0;
}
ZVS_METHOD(CardAttackAndDodge, Stats) {
    return Call(script<"array_add">, bow_base_cards_cpp::SpellOf(self, v<"Attack">).Call(v<"GetDrawVar">, 1.0),
                bow_base_cards_cpp::SpellOf(self, v<"Dodge">).Call(v<"GetDrawVar">, self[v<"Time">]));
}
ZVS_METHOD(CardAttackAndDodge, TextStats) { return bow_base_cards_cpp::SpellOf(self, v<"Dodge">).Call(v<"Text">); }
ZVS_METHOD(CardAttackAndDodge, Text) { return Call(script<"GetTextCard">, "AttackAndDodge"); }
ZVS_METHOD(CardAttackAndDodge, Play) {
    bow_base_cards_cpp::SpellOf(self, v<"Attack">).Call(v<"Play">, self.Call(v<"GetTarget">), 1.0, false);
    bow_base_cards_cpp::SpellOf(self, v<"Dodge">).Call(v<"Play">, self[v<"Time">]);
}

// --- CardAttackAndPoison: one attack, then PoisonValue poison ---

ZVS_CONSTRUCTOR(CardAttackAndPoison) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetEnemies);
    self[v<"PoisonValue">] = 2.0;
}
ZVS_METHOD(CardAttackAndPoison, Stats) {
    return Call(script<"array_add">, bow_base_cards_cpp::SpellOf(self, v<"Attack">).Call(v<"GetDrawVar">, 1.0),
                bow_base_cards_cpp::SpellOf(self, v<"Poison">).Call(v<"GetDrawVar">, self[v<"PoisonValue">]));
}
ZVS_METHOD(CardAttackAndPoison, TextStats) { return bow_base_cards_cpp::SpellOf(self, v<"Poison">).Call(v<"Text">); }
ZVS_METHOD(CardAttackAndPoison, Text) { return Call(script<"GetTextCard">, "AttackAndPoison"); }
// The target is asked again after the blow: whoever the hero aims at then gets the poison.
ZVS_METHOD(CardAttackAndPoison, Play) {
    bow_base_cards_cpp::SpellOf(self, v<"Attack">).Call(v<"Play">, self.Call(v<"GetTarget">), 1.0, false);
    bow_base_cards_cpp::SpellOf(self, v<"Poison">).Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"PoisonValue">]);
}

// --- CardAttackUp2: AttackUp more attack for Time seconds, shown over the hero ---

ZVS_CONSTRUCTOR(CardAttackUp2) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Time">] = 6.0;
    self[v<"AttackUp">] = 2.0;
}
ZVS_METHOD(CardAttackUp2, Stats) {
    return bow_base_cards_cpp::SpellOf(self, v<"AttackAdd">).Call(v<"GetDrawVar">, self[v<"AttackUp">]);
}
ZVS_METHOD(CardAttackUp2, Text) { return Call(script<"GetTextCard">, "AttackUp", self[v<"Time">]); }
ZVS_METHOD(CardAttackUp2, Play) {
    bow_base_cards_cpp::SpellOf(self, v<"AttackAdd">).Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
}

}  // namespace card
