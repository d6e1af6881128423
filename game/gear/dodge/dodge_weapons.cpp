// The dodge hero's weapons: poison on the target every third attack, a critical hit every few
// attacks, and a speed-up for each critical attack up to a cap per fight.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearWeaponPoison: Poison on the wearer's target every AttackNeed attacks ---

ZVS_FUNCTION_OF(GearWeaponPoisonBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
ZVS_FUNCTION_OF(GearWeaponPoisonBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    const Value item = self[v<"Creator">];
    if (self[v<"AttackNum">] < item[v<"AttackNeed">]) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Poison">].Call(v<"Play">, owner[v<"Target">], item[v<"Poison">]);
    self[v<"AttackNum">] = 0;
}
ZVS_CONSTRUCTOR(GearWeaponPoison) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponPoisonBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponPoisonBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponPoison, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Poison">] = self[v<"Rarity">] + 1;
    self[v<"AttackNeed">] = 3;
}
ZVS_METHOD(GearWeaponPoison, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"AttackNeed">]);
    numbers.Push(self[v<"Poison">]);
    return numbers;
}
ZVS_METHOD(GearWeaponPoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(GearWeaponPoison, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNeed">]);
}

// --- GearWeaponCrit: a crit charge on every AttackNumberToProc-th attack, that very attack ---

ZVS_FUNCTION_OF(GearWeaponCritBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
// Before the attack reads its damage: the attack that fills the count is the critical one.
ZVS_FUNCTION_OF(GearWeaponCritBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] < self[v<"Creator">][v<"AttackNumberToProc">]) return;
    self[v<"Owner">][v<"Spell">][v<"Crit">].Call(v<"Play">, 1);
    self[v<"AttackNum">] = 0;
}
ZVS_CONSTRUCTOR(GearWeaponCrit) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponCritBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponCritBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponCrit, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNumberToProc">] = 5 - Arg(0);
}
ZVS_METHOD(GearWeaponCrit, Text) { return Call(script<"GetTextGear">, "Weapon", "Crit", self[v<"AttackNumberToProc">]); }
ZVS_METHOD(GearWeaponCrit, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">); }
ZVS_METHOD(GearWeaponCrit, Stat) {
    return Value(self[v<"GearBuff">][v<"AttackNum">]).String() + Value("/") +
           Value(self[v<"AttackNumberToProc">]).String();
}

// --- GearWeaponSpeedUpByCrit: a 10-second speed-up per critical attack, MaxStack per fight ---

namespace dodge_weapons_cpp {
constexpr int32_t kSpeedUpSeconds = 10;
}  // namespace dodge_weapons_cpp

ZVS_FUNCTION_OF(GearWeaponSpeedUpByCritBuff, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(GearWeaponSpeedUpByCritBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    const Value item = self[v<"Creator">];
    if (!Value(owner[v<"attack_crit">]).AsBool() || !(self[v<"Stack">] < item[v<"MaxStack">])) return;
    owner[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, item[v<"SpeedUp">], dodge_weapons_cpp::kSpeedUpSeconds, true);
    self[v<"Stack">] += 1;
}
// The cap is per fight; the buff lives on.
ZVS_FUNCTION_OF(GearWeaponSpeedUpByCritBuff, FightEnd) { self[v<"Stack">] = 0; }
ZVS_CONSTRUCTOR(GearWeaponSpeedUpByCrit) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Stack">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponSpeedUpByCritBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponSpeedUpByCritBuff::PostAttack, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearWeaponSpeedUpByCritBuff::FightEnd, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponSpeedUpByCrit, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpeedUp">] = 0.4;
    self[v<"MaxStack">] = self[v<"Rarity">] * 2;
}
ZVS_METHOD(GearWeaponSpeedUpByCrit, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(Call(script<"get_percent_spd">, self[v<"SpeedUp">]));
    numbers.Push(self[v<"MaxStack">]);
    return numbers;
}
ZVS_METHOD(GearWeaponSpeedUpByCrit, Stat) { return Value(self[v<"MaxStack">]); }

}  // namespace gear
