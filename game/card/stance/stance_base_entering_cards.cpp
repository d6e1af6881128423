// The stance hero's base cards and the cards that enter a stance: its plain attack, parry and
// attack speed, then an attack bonus, a heal, parry and three attacks, each with the attack or
// defence stance, and the secret stance. The order of each play's two steps decides in which
// stance the second acts.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace stance_base_entering_cards_cpp {
constexpr int64_t kAttackStance = 0;
constexpr int64_t kDefenseStance = 1;
constexpr int64_t kSecretStance = 4;
// Until the fight ends, with no countdown.
constexpr double kFightLong = 9998.0;
Value StanceOf(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Stance">]; }
Value StanceFace(const Value& card) { return StanceOf(card).Call(v<"GetDrawVar">, card[v<"Stance">]); }
}  // namespace stance_base_entering_cards_cpp

// --- the base cards ---

ZVS_CONSTRUCTOR(CardStanceBaseAttack) { Inherit(script<"CardBaseAttack">); }

ZVS_CONSTRUCTOR(CardBaseParry) {
    Inherit(script<"StructCard">);
    self[v<"Parry">] = 1.0;
}
ZVS_METHOD(CardBaseParry, Stats) { return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"GetDrawVar">, self[v<"Parry">]); }
ZVS_METHOD(CardBaseParry, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Text">); }
ZVS_METHOD(CardBaseParry, Play) { self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Play">, self[v<"Parry">]); }

ZVS_CONSTRUCTOR(CardParry) {
    Inherit(script<"CardBaseParry">);
    self[v<"Parry">] = 2.0;
}

ZVS_CONSTRUCTOR(CardStanceAttackSpeed) {
    Inherit(script<"CardAttackSpeed">);
    self[v<"SpdUp">] = 0.3;
    self[v<"Time">] = 5.0;
}

// --- CardAttackStanceAttackUp: the attack stance, then AttackUp more attack for the fight ---

ZVS_CONSTRUCTOR(CardAttackStanceAttackUp) {
    Inherit(script<"StructCard">);
    self[v<"AttackUp">] = 1.0;
    self[v<"Stance">] = kit::Int64(stance_base_entering_cards_cpp::kAttackStance);
}
ZVS_METHOD(CardAttackStanceAttackUp, Stats) {
    return Call(script<"array_add">, stance_base_entering_cards_cpp::StanceFace(self),
                self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]));
}
ZVS_METHOD(CardAttackStanceAttackUp, TextStats) {
    return stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Text">, self[v<"Stance">]);
}
ZVS_METHOD(CardAttackStanceAttackUp, Play) {
    stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Play">, self[v<"Stance">]);
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], stance_base_entering_cards_cpp::kFightLong, true);
}

// --- CardDefenseStanceHeal: the defence stance, then a heal ---

ZVS_CONSTRUCTOR(CardDefenseStanceHeal) {
    Inherit(script<"StructCard">);
    self[v<"Heal">] = 6.0;
    self[v<"Stance">] = kit::Int64(stance_base_entering_cards_cpp::kDefenseStance);
}
ZVS_METHOD(CardDefenseStanceHeal, Stats) {
    return Call(script<"array_add">, stance_base_entering_cards_cpp::StanceFace(self),
                self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"GetDrawVar">, self[v<"Heal">]));
}
ZVS_METHOD(CardDefenseStanceHeal, TextStats) {
    return stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Text">, self[v<"Stance">]);
}
ZVS_METHOD(CardDefenseStanceHeal, Play) {
    stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Play">, self[v<"Stance">]);
    self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Heal">]);
}

// --- CardAttackStanceAndParry: parry in the stance the hero had, then the attack stance ---

ZVS_CONSTRUCTOR(CardAttackStanceAndParry) {
    Inherit(script<"StructCard">);
    self[v<"Parry">] = 5.0;
    self[v<"Stance">] = kit::Int64(stance_base_entering_cards_cpp::kAttackStance);
}
ZVS_METHOD(CardAttackStanceAndParry, Stats) {
    return Call(script<"array_add">, self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"GetDrawVar">, self[v<"Parry">]),
                stance_base_entering_cards_cpp::StanceFace(self));
}
ZVS_METHOD(CardAttackStanceAndParry, TextStats) {
    return stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Text">, self[v<"Stance">]);
}
ZVS_METHOD(CardAttackStanceAndParry, Play) {
    self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Play">, self[v<"Parry">]);
    stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Play">, self[v<"Stance">]);
}

// --- CardDefenseStanceAndAttack: AttackCount attacks in the stance the hero had, then defence ---

ZVS_CONSTRUCTOR(CardDefenseStanceAndAttack) {
    Inherit(script<"StructCard">);
    self[v<"AttackCount">] = 3.0;
    self[v<"Stance">] = kit::Int64(stance_base_entering_cards_cpp::kDefenseStance);
}
ZVS_METHOD(CardDefenseStanceAndAttack, Stats) {
    return Call(script<"array_add">,
                self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self[v<"AttackCount">]),
                stance_base_entering_cards_cpp::StanceFace(self));
}
ZVS_METHOD(CardDefenseStanceAndAttack, TextStats) {
    return stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Text">, self[v<"Stance">]);
}
ZVS_METHOD(CardDefenseStanceAndAttack, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"AttackCount">]);
    stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Play">, self[v<"Stance">]);
}

// --- CardSecretStance: the secret stance ---

ZVS_CONSTRUCTOR(CardSecretStance) {
    Inherit(script<"StructCard">);
    self[v<"Stance">] = kit::Int64(stance_base_entering_cards_cpp::kSecretStance);
}
ZVS_METHOD(CardSecretStance, Play) { stance_base_entering_cards_cpp::StanceOf(self).Call(v<"Play">, self[v<"Stance">]); }

}  // namespace card
