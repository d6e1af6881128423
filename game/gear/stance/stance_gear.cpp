// Gear that answers its wearer's stances: attack, parry charges, healing or damage to every enemy
// when it enters one; longer stances; parry charges for attacks in the cool stance; a chance of a
// second attack in the attack stance; and damage to every enemy at each parried hit.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

namespace stance_gear_cpp {
enum Stance { kAttack = 0, kDefense = 1, kCool = 2 };
// Every enemy of the wearer, in list order (a copy: hits may change the list).
Value EnemiesOf(const Value& fighter) { return fighter.Call(v<"GetEnemies">).Call(v<"GetArray">); }
}  // namespace stance_gear_cpp

ZVS_FUNCTION_OF(GearStanceEntryBuff, Activate) { self.Call(v<"SubSpellStance">); }

// --- GearWeaponAttackUpForAttackStance: AttackUp attack for Time seconds per attack-stance entry ---

ZVS_FUNCTION_OF(GearWeaponAttackUpForAttackStanceBuff, SpellStance) {
    if (Arg(1) != stance_gear_cpp::kAttack) return;
    const Value item = self[v<"Creator">];
    self[v<"Owner">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, item[v<"AttackUp">], item[v<"Time">], true);
}
ZVS_CONSTRUCTOR(GearWeaponAttackUpForAttackStance) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearStanceEntryBuff::Activate, buff.Object());
    buff[v<"SpellStance">] = Method(m::GearWeaponAttackUpForAttackStanceBuff::SpellStance, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackUpForAttackStance, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackUp">] = self[v<"Rarity">] + 1;
    self[v<"Time">] = 3;
}
ZVS_METHOD(GearWeaponAttackUpForAttackStance, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"AttackUp">]);
    numbers.Push(self[v<"Time">]);
    return numbers;
}
ZVS_METHOD(GearWeaponAttackUpForAttackStance, Stat) { return Value(self[v<"AttackUp">]); }

// --- GearWeaponAttackGetParryInCoolioStance: a parry charge every AttackNeed attacks in the cool stance ---

ZVS_FUNCTION_OF(GearWeaponAttackGetParryInCoolioStanceBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
// Attacks outside the cool stance neither count nor reset the count.
ZVS_FUNCTION_OF(GearWeaponAttackGetParryInCoolioStanceBuff, PreAttack) {
    const Value spells = self[v<"Owner">][v<"Spell">];
    if (spells[v<"Stance">].Call(v<"Get">) != stance_gear_cpp::kCool) return;
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] >= self[v<"Creator">][v<"AttackNeed">]) {
        self[v<"AttackNum">] = 0;
        spells[v<"Parry">].Call(v<"Play">);
    }
}
ZVS_CONSTRUCTOR(GearWeaponAttackGetParryInCoolioStance) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponAttackGetParryInCoolioStanceBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponAttackGetParryInCoolioStanceBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackGetParryInCoolioStance, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNeed">] = 6 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponAttackGetParryInCoolioStance, GetNum) { return Value(self[v<"AttackNeed">]); }
ZVS_METHOD(GearWeaponAttackGetParryInCoolioStance, TextStats) {
    return self[v<"Hero">][v<"Spell">][v<"Parry">].Call(v<"Text">);
}
ZVS_METHOD(GearWeaponAttackGetParryInCoolioStance, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNeed">]);
}

// --- GearHeadGetParryInDefense: Parry parry charges per defense-stance entry ---

ZVS_FUNCTION_OF(GearHeadGetParryInDefenseBuff, SpellStance) {
    if (Arg(1) != stance_gear_cpp::kDefense) return;
    self[v<"Owner">][v<"Spell">][v<"Parry">].Call(v<"Play">, self[v<"Creator">][v<"Parry">]);
}
ZVS_CONSTRUCTOR(GearHeadGetParryInDefense) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearStanceEntryBuff::Activate, buff.Object());
    buff[v<"SpellStance">] = Method(m::GearHeadGetParryInDefenseBuff::SpellStance, buff.Object());
    self[v<"GearBuff">] = buff;
}
// In whole numbers: levels 0 and 1 give 1, 2 and 3 give 2.
ZVS_METHOD(GearHeadGetParryInDefense, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Parry">] = Value(self[v<"Rarity">]).AsInt64() / 2 + 1;
}
ZVS_METHOD(GearHeadGetParryInDefense, GetNum) { return Value(self[v<"Parry">]); }
ZVS_METHOD(GearHeadGetParryInDefense, Stat) { return Value(self[v<"Parry">]); }

// --- GearHeadIncreaseCoolioDuration: DurationUp seconds more for every stance entered ---

// The stance has set its own time already: both the countdown and the ring's total grow.
ZVS_FUNCTION_OF(GearHeadIncreaseCoolioDurationBuff, SpellStance) {
    Value stance = Arg(0);
    const Value more = self[v<"Creator">][v<"DurationUp">];
    stance[v<"Time">] += more;
    stance[v<"SetTime">] += more;
}
ZVS_CONSTRUCTOR(GearHeadIncreaseCoolioDuration) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearStanceEntryBuff::Activate, buff.Object());
    buff[v<"SpellStance">] = Method(m::GearHeadIncreaseCoolioDurationBuff::SpellStance, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadIncreaseCoolioDuration, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"DurationUp">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearHeadIncreaseCoolioDuration, GetNum) { return Value(self[v<"DurationUp">]); }
ZVS_METHOD(GearHeadIncreaseCoolioDuration, Stat) { return Value(self[v<"DurationUp">]); }

// --- GearHeadDamageAllStanceChange: a share of the wearer's attack to every enemy per stance entry ---

// The share is worked out afresh for each enemy; the hit has no attacker.
ZVS_FUNCTION_OF(GearHeadDamageAllStanceChangeBuff, SpellStance) {
    const Value owner = self[v<"Owner">];
    const Value enemies = stance_gear_cpp::EnemiesOf(owner);
    for (int32_t i = 0; i < enemies.Length(); ++i) {
        const Value damage = owner[v<"Stat">][v<"Attack">].Call(v<"Get">) * self[v<"Creator">][v<"DamagePercent">];
        enemies[i].Call(v<"GetDamage">, Call(fn<"round">, damage));
    }
}
ZVS_CONSTRUCTOR(GearHeadDamageAllStanceChange) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearStanceEntryBuff::Activate, buff.Object());
    buff[v<"SpellStance">] = Method(m::GearHeadDamageAllStanceChangeBuff::SpellStance, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadDamageAllStanceChange, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"DamagePercent">] = self[v<"Rarity">] * 0.25;
}
ZVS_METHOD(GearHeadDamageAllStanceChange, GetNum) { return Call(script<"get_percent">, self[v<"DamagePercent">]); }
ZVS_METHOD(GearHeadDamageAllStanceChange, Stat) {
    return Call(script<"get_percent_string">, self[v<"DamagePercent">]);
}

// --- GearBootsHealInDefense: Heal per defense-stance entry ---

ZVS_FUNCTION_OF(GearBootsHealInDefenseBuff, SpellStance) {
    if (Arg(1) != stance_gear_cpp::kDefense) return;
    self[v<"Owner">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Creator">][v<"Heal">]);
}
ZVS_CONSTRUCTOR(GearBootsHealInDefense) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearStanceEntryBuff::Activate, buff.Object());
    buff[v<"SpellStance">] = Method(m::GearBootsHealInDefenseBuff::SpellStance, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsHealInDefense, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Heal">] = (self[v<"Rarity">] + 1) * 2;
}
ZVS_METHOD(GearBootsHealInDefense, GetNum) { return Value(self[v<"Heal">]); }
ZVS_METHOD(GearBootsHealInDefense, Stat) { return Value(self[v<"Heal">]); }

// --- GearBootsParrySplash: Damage to every enemy, from the wearer, per parried hit ---

ZVS_FUNCTION_OF(GearBootsParrySplashBuff, Activate) { self.Call(v<"SubParry">); }
ZVS_FUNCTION_OF(GearBootsParrySplashBuff, Parry) {
    const Value owner = self[v<"Owner">];
    const Value enemies = stance_gear_cpp::EnemiesOf(owner);
    for (int32_t i = 0; i < enemies.Length(); ++i)
        enemies[i].Call(v<"GetDamage">, self[v<"Creator">][v<"Damage">], owner);
}
ZVS_CONSTRUCTOR(GearBootsParrySplash) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsParrySplashBuff::Activate, buff.Object());
    buff[v<"Parry">] = Method(m::GearBootsParrySplashBuff::Parry, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsParrySplash, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Damage">] = self[v<"Rarity">] == 5 ? Value(8) : self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsParrySplash, GetNum) { return Value(self[v<"Damage">]); }
ZVS_METHOD(GearBootsParrySplash, Stat) { return Value(self[v<"Damage">]); }

// --- GearBootsDoubleAttackChanceInAttackStance: a Chance of one more attack in the attack stance ---

ZVS_FUNCTION_OF(GearBootsDoubleAttackChanceInAttackStanceBuff, Activate) {
    self.Call(v<"SubPostAttack">);
    self[v<"Attacked">] = false;
}
// The extra attack's own post-attack run finds Attacked set: one extra attack at most.
ZVS_FUNCTION_OF(GearBootsDoubleAttackChanceInAttackStanceBuff, PostAttack) {
    const Value spells = self[v<"Owner">][v<"Spell">];
    if (spells[v<"Stance">].Call(v<"Get">) == stance_gear_cpp::kAttack &&
        Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool() && !Value(self[v<"Attacked">]).AsBool()) {
        self[v<"Attacked">] = true;
        spells[v<"Attack">].Call(v<"Play">);
    }
    self[v<"Attacked">] = false;
}
ZVS_CONSTRUCTOR(GearBootsDoubleAttackChanceInAttackStance) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsDoubleAttackChanceInAttackStanceBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearBootsDoubleAttackChanceInAttackStanceBuff::PostAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsDoubleAttackChanceInAttackStance, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Chance">] = self[v<"Rarity">] * 0.2;
}
ZVS_METHOD(GearBootsDoubleAttackChanceInAttackStance, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(GearBootsDoubleAttackChanceInAttackStance, Stat) {
    return Call(script<"get_percent_string">, self[v<"Chance">]);
}

}  // namespace gear
