// The hungry hero's hit-point and lifesteal cards: a growing hit on the hero for lasting maximum
// health, a hit for two cards, a hit for maim on every enemy, an attack that grows by one blow for
// every few points of health the hero loses or regains, and a while of attacks that heal.
#include <cmath>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace hungry_hp_lifesteal_cards_cpp {
constexpr int32_t kLifestealBuffIcon = 11;
constexpr int64_t kMaxHpFace = 18;
}  // namespace hungry_hp_lifesteal_cards_cpp

namespace hhl = hungry_hp_lifesteal_cards_cpp;

// --- CardAttackSelfIncreaseMaxHp: a hit of the entry's Damage on the hero, MaxHpAdd more
// maximum health for as long as the hero lives; the damage grows by MetaAdd for all copies
// until the next room start ---

// Neither timed nor ended by the fight: the hero keeps it from fight to fight.
ZVS_FUNCTION_OF(CardAttackSelfIncreaseMaxHpBuff, Activate) {
    self[v<"MaxHpAdd">] = Value(self[v<"Creator">][v<"MaxHpAdd">]);
    self.Call(v<"SubPreUpdate">);
}
ZVS_FUNCTION_OF(CardAttackSelfIncreaseMaxHpBuff, PreUpdate) {
    self[v<"Owner">][v<"Stat">][v<"MaxHp">][v<"Extra">] += self[v<"MaxHpAdd">];
}

ZVS_CONSTRUCTOR(CardAttackSelfIncreaseMaxHp) {
    Inherit(script<"StructCard">);
    self[v<"MaxHpAdd">] = 10;
    self[v<"MetaAdd">] = 10;
}
ZVS_METHOD(CardAttackSelfIncreaseMaxHp, Stats) {
    return kit::Then(self[v<"Hero">][v<"Spell">][v<"SelfHurt">].Call(v<"GetDrawVar">, self[v<"MetaCard">][v<"Damage">]), hhl::kMaxHpFace,
                     self[v<"MaxHpAdd">]);
}
ZVS_METHOD(CardAttackSelfIncreaseMaxHp, GetNum) { return kit::Numbers(*this, {self[v<"MaxHpAdd">], self[v<"MetaCard">][v<"Damage">]}); }
// The damage grows whatever the hit did.
ZVS_METHOD(CardAttackSelfIncreaseMaxHp, Play) {
    self[v<"Hero">][v<"Spell">][v<"SelfHurt">].Call(v<"Play">, self[v<"MetaCard">][v<"Damage">]);
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardAttackSelfIncreaseMaxHpBuff::Activate, buff.Object());
    buff[v<"PreUpdate">] = Method(m::CardAttackSelfIncreaseMaxHpBuff::PreUpdate, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
    self[v<"MetaCard">][v<"Damage">] += self[v<"MetaAdd">];
}

// --- CardDamagedSelfDraw: a hit of Damage on the hero, then Count cards ---

ZVS_CONSTRUCTOR(CardDamagedSelfDraw) {
    Inherit(script<"StructCard">);
    self[v<"Damage">] = 5;
    self[v<"Count">] = 2;
}
ZVS_METHOD(CardDamagedSelfDraw, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"SelfHurt">].Call(v<"GetDrawVar">, self[v<"Damage">]),
                spell[v<"Draw">].Call(v<"GetDrawVar">, self[v<"Count">]));
}
ZVS_METHOD(CardDamagedSelfDraw, GetNum) { return kit::Numbers(*this, {self[v<"Count">], self[v<"Damage">]}); }
ZVS_METHOD(CardDamagedSelfDraw, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"SelfHurt">].Call(v<"Play">, self[v<"Damage">]);
    const int64_t count = static_cast<int64_t>(Value(self[v<"Count">]).AsReal());
    for (int64_t i = 0; i < count; ++i) spell[v<"Draw">].Call(v<"Play">);
}

// --- CardDamagedSelfMaim: a hit of Damage on the hero, then Maim stacks on every enemy ---

ZVS_CONSTRUCTOR(CardDamagedSelfMaim) {
    Inherit(script<"StructCard">);
    self[v<"Maim">] = 5;
    self[v<"Damage">] = 10;
}
ZVS_METHOD(CardDamagedSelfMaim, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"SelfHurt">].Call(v<"GetDrawVar">, self[v<"Damage">]),
                spell[v<"Maim">].Call(v<"GetDrawVar">, self[v<"Maim">]));
}
ZVS_METHOD(CardDamagedSelfMaim, GetNum) { return Value(self[v<"Damage">]); }
ZVS_METHOD(CardDamagedSelfMaim, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Maim">].Call(v<"Text">); }
ZVS_METHOD(CardDamagedSelfMaim, Play) {
    const Value hero = self[v<"Hero">];
    hero[v<"Spell">][v<"SelfHurt">].Call(v<"Play">, self[v<"Damage">]);
    const Value enemies = hero.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (Value enemy : enemies.Elements()) hero[v<"Spell">][v<"Maim">].Call(v<"Play">, enemy, self[v<"Maim">]);
}

// --- CardAttackUpgradeForHpChange: AttackX attacks; from the moment it is dealt, every HpChange
// points of health the hero loses or regains add one, until the fight ends ---

ZVS_FUNCTION_OF(CardAttackUpgradeForHpChangeBuff, Activate) {
    self[v<"HpChange">] = 0;
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubHeal">);
    self.Call(v<"SubFightEnd">);
}
// Whole steps earn blows; the rest is kept for the next change.
ZVS_FUNCTION_OF(CardAttackUpgradeForHpChangeBuff, ChangeHp) {
    self[v<"HpChange">] += Arg(0);
    const Value creator = self[v<"Creator">];
    const double counted = std::trunc(Value(self[v<"HpChange">]).AsReal());
    const double step = std::trunc(Value(creator[v<"HpChange">]).AsReal());
    creator[v<"AttackX">] += std::trunc(counted / step);
    self[v<"HpChange">] = std::fmod(Value(self[v<"HpChange">]).AsReal(), Value(creator[v<"HpChange">]).AsReal());
}
// The damage as the routine holds it: what got through dodge and block.
ZVS_FUNCTION_OF(CardAttackUpgradeForHpChangeBuff, GetDamage) { self.Call(v<"ChangeHp">, self[v<"Owner">][v<"getDamage">]); }
ZVS_FUNCTION_OF(CardAttackUpgradeForHpChangeBuff, Heal) { self.Call(v<"ChangeHp">, Arg(0)); }
// The blows go back to one; the buff stays and keeps its remainder.
ZVS_FUNCTION_OF(CardAttackUpgradeForHpChangeBuff, FightEnd) { self[v<"Creator">][v<"AttackX">] = 1; }

ZVS_CONSTRUCTOR(CardAttackUpgradeForHpChange) {
    Inherit(script<"StructCard">);
    self[v<"AttackX">] = 1;
    self[v<"HpChange">] = 5;
}
ZVS_METHOD(CardAttackUpgradeForHpChange, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self[v<"AttackX">]);
}
ZVS_METHOD(CardAttackUpgradeForHpChange, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuffPassive">] = buff;
    buff[v<"Activate">] = Method(m::CardAttackUpgradeForHpChangeBuff::Activate, buff.Object());
    buff[v<"ChangeHp">] = Method(m::CardAttackUpgradeForHpChangeBuff::ChangeHp, buff.Object());
    buff[v<"GetDamage">] = Method(m::CardAttackUpgradeForHpChangeBuff::GetDamage, buff.Object());
    buff[v<"Heal">] = Method(m::CardAttackUpgradeForHpChangeBuff::Heal, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardAttackUpgradeForHpChangeBuff::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}
ZVS_METHOD(CardAttackUpgradeForHpChange, GetNum) { return kit::Numbers(*this, {self[v<"AttackX">], self[v<"HpChange">]}); }
ZVS_METHOD(CardAttackUpgradeForHpChange, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"AttackX">], false);
}

// --- CardAttacksLifesteal: for Time seconds every attack of the hero heals it by its damage ---

ZVS_FUNCTION_OF(CardAttacksLifestealBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// The figure before the target's defences.
ZVS_FUNCTION_OF(CardAttacksLifestealBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Heal">].Call(v<"Play">, owner[v<"damageDeal">]);
}
ZVS_FUNCTION_OF(CardAttacksLifestealBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), hhl::kLifestealBuffIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttacksLifesteal) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 4;
}
ZVS_METHOD(CardAttacksLifesteal, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttacksLifesteal, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttacksLifesteal";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksLifestealBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttacksLifestealBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksLifestealBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card
