// The hungry hero's maim and self-damage cards: two maim stacks, three attacks paid in health,
// a maim on every enemy that grows with every play of the run, a counterattack on every hit taken
// for a while, attack speed and a regeneration that grow with the maim stacks on the enemies,
// and a maim on the hero itself for a big heal.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace hungry_maim_self_damage_cards_cpp {
constexpr int32_t kCounterBuffIcon = 7;
constexpr int32_t kRegenBuffIcon = 11;
constexpr int64_t kSelfMaimFace = 25;
Value MaimSpell(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Maim">]; }
}  // namespace hungry_maim_self_damage_cards_cpp

namespace hmsd = hungry_maim_self_damage_cards_cpp;

// --- CardMaim: Maim stacks on the hero's target ---

ZVS_CONSTRUCTOR(CardMaim) {
    Inherit(script<"StructCard">);
    self[v<"Maim">] = 2;
}
ZVS_METHOD(CardMaim, Stats) { return hmsd::MaimSpell(self).Call(v<"GetDrawVar">, self[v<"Maim">]); }
ZVS_METHOD(CardMaim, TextStats) { return hmsd::MaimSpell(self).Call(v<"Text">); }
ZVS_METHOD(CardMaim, Play) { hmsd::MaimSpell(self).Call(v<"Play">, self.Call(v<"GetHeroTarget">), self[v<"Maim">]); }

// --- CardDamagedSelfTripleAttack: three attacks, then a hit of Damage on the hero ---

ZVS_CONSTRUCTOR(CardDamagedSelfTripleAttack) {
    Inherit(script<"StructCard">);
    self[v<"Damage">] = 5;
}
ZVS_METHOD(CardDamagedSelfTripleAttack, GetNum) { return Value(self[v<"Damage">]); }
ZVS_METHOD(CardDamagedSelfTripleAttack, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"SelfHurt">].Call(v<"GetDrawVar">, self[v<"Damage">]),
                spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetHeroTarget">), 3));
}
// The blows come first: a hit that kills the hero does not take them back.
ZVS_METHOD(CardDamagedSelfTripleAttack, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 3, false);
    spell[v<"SelfHurt">].Call(v<"Play">, self[v<"Damage">]);
}

// --- CardMetaMaimAll: the entry's Maim on every enemy; every play raises it by 1 for all copies
// until the next room start ---

ZVS_CONSTRUCTOR(CardMetaMaimAll) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardMetaMaimAll, Stats) { return hmsd::MaimSpell(self).Call(v<"GetDrawVar">, self[v<"MetaCard">][v<"Maim">]); }
ZVS_METHOD(CardMetaMaimAll, TextStats) { return hmsd::MaimSpell(self).Call(v<"Text">); }
ZVS_METHOD(CardMetaMaimAll, Play) {
    const Value maim = hmsd::MaimSpell(self);
    const Value amount = self[v<"MetaCard">][v<"Maim">];
    const Value enemies = self[v<"Hero">].Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) maim.Call(v<"Play">, enemy, amount);
    self[v<"MetaCard">][v<"Maim">] += 1;
}

// --- CardAttackWhenTakeDamage: for Time seconds every hit the hero takes is answered with one
// attack on its target, once between two of its updates ---

ZVS_FUNCTION_OF(CardAttackWhenTakeDamageBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubUpdate">);
    self[v<"CanAttack">] = true;
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// Only hits that got through (the damage event); never at the hero itself.
ZVS_FUNCTION_OF(CardAttackWhenTakeDamageBuff, GetDamage) {
    const Value owner = self[v<"Owner">];
    const Value target = owner[v<"Target">];
    if (target == owner || !Value(self[v<"CanAttack">]).AsBool()) return;
    self[v<"CanAttack">] = false;
    owner[v<"Spell">][v<"Attack">].Call(v<"Play">, target, 1, false);
}
ZVS_FUNCTION_OF(CardAttackWhenTakeDamageBuff, Update) { self[v<"CanAttack">] = true; }
ZVS_FUNCTION_OF(CardAttackWhenTakeDamageBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), hmsd::kCounterBuffIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttackWhenTakeDamage) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4;
}
ZVS_METHOD(CardAttackWhenTakeDamage, GetNum) { return Value(self[v<"Time">]); }
// Each play a buff of its own; the card keeps only the latest.
ZVS_METHOD(CardAttackWhenTakeDamage, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttackWhenTakeDamage";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttackWhenTakeDamageBuff::Activate, buff.Object());
    buff[v<"GetDamage">] = Method(m::CardAttackWhenTakeDamageBuff::GetDamage, buff.Object());
    buff[v<"Update">] = Method(m::CardAttackWhenTakeDamageBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttackWhenTakeDamageBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardAttackSpeedForMaim: BaseSpeedUp plus SpeedUp per maim stack on the enemies, for Time
// seconds, fixed at the play ---

ZVS_CONSTRUCTOR(CardAttackSpeedForMaim) {
    Inherit(script<"StructCard">);
    self[v<"BaseSpeedUp">] = 0.4;
    self[v<"SpeedUp">] = 0.2;
    self[v<"Time">] = 5;
}
ZVS_METHOD(CardAttackSpeedForMaim, AttackCoef) {
    return self[v<"BaseSpeedUp">] + hmsd::MaimSpell(self).Call(v<"Count">) * self[v<"SpeedUp">];
}
ZVS_METHOD(CardAttackSpeedForMaim, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self.Call(v<"AttackCoef">));
}
ZVS_METHOD(CardAttackSpeedForMaim, TextStats) { return hmsd::MaimSpell(self).Call(v<"Text">); }
ZVS_METHOD(CardAttackSpeedForMaim, GetNum) {
    return kit::Numbers(*this, {Call(script<"get_percent_spd">, self[v<"BaseSpeedUp">]), Call(script<"get_percent">, self[v<"SpeedUp">]),
                                self[v<"Time">]});
}
ZVS_METHOD(CardAttackSpeedForMaim, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self.Call(v<"AttackCoef">), self[v<"Time">], false);
}

// --- CardRegenForMaim: a heal every second, Time times, of BaseRegen plus RegenUp per maim
// stack on the enemies at that second ---

ZVS_FUNCTION_OF(CardRegenForMaimBuff, Activate) {
    self[v<"FullTime">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, 1);
}
ZVS_FUNCTION_OF(CardRegenForMaimBuff, TimeEnd) {
    self[v<"Owner">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Creator">].Call(v<"HpRegen">));
    self[v<"FullTime">] -= 1;
    if (Value(self[v<"FullTime">]) <= 0) self.Call(v<"End">);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
ZVS_FUNCTION_OF(CardRegenForMaimBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), hmsd::kRegenBuffIcon, self[v<"Creator">].Call(v<"HpRegen">));
}

ZVS_CONSTRUCTOR(CardRegenForMaim) {
    Inherit(script<"StructCard">);
    self[v<"BaseRegen">] = 1;
    self[v<"RegenUp">] = 1;
    self[v<"Time">] = 6;
}
ZVS_METHOD(CardRegenForMaim, HpRegen) { return self[v<"BaseRegen">] + hmsd::MaimSpell(self).Call(v<"Count">) * self[v<"RegenUp">]; }
ZVS_METHOD(CardRegenForMaim, Stats) { return self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"GetDrawVar">, self.Call(v<"HpRegen">)); }
ZVS_METHOD(CardRegenForMaim, TextStats) { return hmsd::MaimSpell(self).Call(v<"Text">); }
ZVS_METHOD(CardRegenForMaim, GetNum) { return kit::Numbers(*this, {self[v<"BaseRegen">], self[v<"RegenUp">], self[v<"Time">]}); }
ZVS_METHOD(CardRegenForMaim, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "Regen";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardRegenForMaimBuff::Activate, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CardRegenForMaimBuff::TimeEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardRegenForMaimBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardMaimSelfHeal: Maim stacks on the hero itself, then Heal ---

ZVS_CONSTRUCTOR(CardMaimSelfHeal) {
    Inherit(script<"StructCard">);
    self[v<"Maim">] = 1;
    self[v<"Heal">] = 20;
}
ZVS_METHOD(CardMaimSelfHeal, Stats) {
    return Call(script<"array_add">, kit::Then(Call(fn<"array_create">, 0), hmsd::kSelfMaimFace, self[v<"Maim">]),
                self[v<"Hero">][v<"Spell">][v<"Heal">].Call(v<"GetDrawVar">, self[v<"Heal">]));
}
ZVS_METHOD(CardMaimSelfHeal, TextStats) { return hmsd::MaimSpell(self).Call(v<"Text">); }
ZVS_METHOD(CardMaimSelfHeal, Play) {
    const Value hero = self[v<"Hero">];
    hero[v<"Spell">][v<"Maim">].Call(v<"Play">, hero, self[v<"Maim">]);
    hero[v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Heal">]);
}

}  // namespace card
