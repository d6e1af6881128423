// The bow hero's crit-count, dodge and attack-buff cards: poison that grows with the hero's
// critical attacks (counted by a passive buff each card object sets up when it is built), a
// timed buff that gives a moment of dodge after every attack, the plain dodge, and an attack
// bonus that lasts a number of attacks instead of seconds.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace bow_crit_dodge_cards_cpp {
constexpr int32_t kDodgeBuffIcon = 17;
constexpr int32_t kAttackBuffIcon = 3;
}  // namespace bow_crit_dodge_cards_cpp

// --- CardPoisonForCrit: PoisonBased poison, PoisonAdd more for every crit of this fight ---

// The counter lives on the card object: each copy counts the crits since its own build.
ZVS_FUNCTION_OF(CardPoisonForCritCounter, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(CardPoisonForCritCounter, PostAttack) {
    self[v<"Creator">][v<"CritNum">] += Value(self[v<"Owner">][v<"attack_crit">]).AsBool() ? 1 : 0;
}
// The fight's end restarts the count and leaves the counter running.
ZVS_FUNCTION_OF(CardPoisonForCritCounter, FightEnd) { self[v<"Creator">][v<"CritNum">] = 0.0; }

ZVS_CONSTRUCTOR(CardPoisonForCrit) {
    Inherit(script<"StructCard">);
    self[v<"PoisonBased">] = 3.0;
    self[v<"CritNum">] = 0.0;
    self[v<"PoisonAdd">] = 3.0;
}
ZVS_METHOD(CardPoisonForCrit, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"PassiveCardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardPoisonForCritCounter::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardPoisonForCritCounter::PostAttack, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardPoisonForCritCounter::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}
ZVS_METHOD(CardPoisonForCrit, PosionGet) { return self[v<"PoisonBased">] + self[v<"CritNum">] * self[v<"PoisonAdd">]; }
ZVS_METHOD(CardPoisonForCrit, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"GetDrawVar">, self.Call(v<"PosionGet">));
}
ZVS_METHOD(CardPoisonForCrit, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(CardPoisonForCrit, GetNum) { return Value(self[v<"PoisonAdd">]); }
ZVS_METHOD(CardPoisonForCrit, Play) {
    self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Play">, self.Call(v<"GetHeroTarget">), self.Call(v<"PosionGet">));
}

// --- CardAttacksGetDodge: for Time seconds every attack gives DodgeTime seconds of dodge ---

ZVS_FUNCTION_OF(CardAttacksGetDodgeBuff, Activate) {
    const Value card = self[v<"Creator">];
    self[v<"Time">] = Value(card[v<"Time">]);
    self[v<"DodgeTime">] = Value(card[v<"DodgeTime">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttacksGetDodgeBuff, PostAttack) {
    self[v<"Owner">][v<"Spell">][v<"Dodge">].Call(v<"Play">, self[v<"DodgeTime">]);
}
ZVS_FUNCTION_OF(CardAttacksGetDodgeBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), bow_crit_dodge_cards_cpp::kDodgeBuffIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttacksGetDodge) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Time">] = 3.0;
    self[v<"DodgeTime">] = 1.0;
}
ZVS_METHOD(CardAttacksGetDodge, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"Text">); }
ZVS_METHOD(CardAttacksGetDodge, Text) {
    return Call(script<"GetTextCard">, "AttacksGetDodge", self[v<"DodgeTime">], self[v<"Time">]);
}
// Each play a buff of its own; the card keeps only the latest.
ZVS_METHOD(CardAttacksGetDodge, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttacksGetDodge";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksGetDodgeBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttacksGetDodgeBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksGetDodgeBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetTarget">));
}

// --- CardDodge: Time seconds of dodge, under the text with its number ---

ZVS_CONSTRUCTOR(CardDodge) {
    Inherit(script<"StructCard">);
    self[v<"Targeting">] = kit::Int64(kit::kTargetHero);
    self[v<"Time">] = 5.0;
}
ZVS_METHOD(CardDodge, Stats) { return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"GetDrawVar">, self[v<"Time">]); }
ZVS_METHOD(CardDodge, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"Text">); }
ZVS_METHOD(CardDodge, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardDodge, Play) { self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"Play">, self[v<"Time">]); }

// --- CardAttackUpMultipleHits: AttackUp more attack for the hero's next Times attacks ---

ZVS_FUNCTION_OF(CardAttackUpMultipleHitsBuff, Activate) {
    self[v<"Times">] = Value(self[v<"Creator">][v<"Times">]);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// Read from the card every frame: the bonus follows the card's field.
ZVS_FUNCTION_OF(CardAttackUpMultipleHitsBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"AttackUp">];
}
// The blow that counts the last attack has already taken its damage with the bonus.
ZVS_FUNCTION_OF(CardAttackUpMultipleHitsBuff, PostAttack) {
    self[v<"Times">] -= 1;
    if (Value(self[v<"Times">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(CardAttackUpMultipleHitsBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), bow_crit_dodge_cards_cpp::kAttackBuffIcon, self[v<"Times">]);
}

ZVS_CONSTRUCTOR(CardAttackUpMultipleHits) {
    Inherit(script<"StructCard">);
    self[v<"Times">] = 3.0;
    self[v<"AttackUp">] = 5.0;
}
ZVS_METHOD(CardAttackUpMultipleHits, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]);
}
ZVS_METHOD(CardAttackUpMultipleHits, GetNum) { return Value(self[v<"Times">]); }
ZVS_METHOD(CardAttackUpMultipleHits, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttackUp";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttackUpMultipleHitsBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardAttackUpMultipleHitsBuff::Update, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttackUpMultipleHitsBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttackUpMultipleHitsBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

}  // namespace card
