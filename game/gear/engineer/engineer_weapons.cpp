// The engineer's weapons: hits on a turret (on either side) deal 1 and speed the turret up;
// attack for every fighter in the enemy list; accurate on the target once per cooldown.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearWeaponAttackTurretBuffed: a hit on a turret deals 1 and speeds it up for Time seconds ---

// The attack that follows reads this very stat, with the same random range.
ZVS_FUNCTION_OF(GearWeaponAttackTurretBuffedBuff, Activate) { self.Call(v<"SubPreAttack">); }
ZVS_FUNCTION_OF(GearWeaponAttackTurretBuffedBuff, PreAttack) {
    const Value target = Arg(0);
    if (target[v<"Name">] != text<"Turret">) return;
    Value attack = self[v<"Owner">][v<"Stat">][v<"Attack">];
    attack[v<"Extra">] -= attack.Call(v<"Get">, true) - 1;
    const Value item = self[v<"Creator">];
    target[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, item[v<"SpdUp">], item[v<"Time">], true);
}
ZVS_CONSTRUCTOR(GearWeaponAttackTurretBuffed) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackTurretBuffedBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponAttackTurretBuffedBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackTurretBuffed, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"DamageToTurret">] = 1;
    self[v<"SpdUp">] = (self[v<"Rarity">] + 1) * 0.3;
    self[v<"Time">] = 3;
}
ZVS_METHOD(GearWeaponAttackTurretBuffed, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"DamageToTurret">]);
    numbers.Push(Call(script<"get_percent">, self[v<"SpdUp">]));
    return numbers;
}

// --- GearWeaponAttackUpForEnemies: AttackUp attack per fighter in the enemy list ---

ZVS_FUNCTION_OF(GearUpdateBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearWeaponAttackUpForEnemiesBuff, Update) {
    const Value owner = self[v<"Owner">];
    const Value enemies = owner.Call(v<"GetEnemies">).Call(v<"Length">);
    owner[v<"Stat">][v<"Attack">][v<"Extra">] += enemies * self[v<"Creator">][v<"AttackUp">];
}
ZVS_CONSTRUCTOR(GearWeaponAttackUpForEnemies) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearUpdateBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponAttackUpForEnemiesBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackUpForEnemies, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackUp">] = self[v<"Rarity">] * 0.5;
}
ZVS_METHOD(GearWeaponAttackUpForEnemies, GetNum) { return Value(self[v<"AttackUp">]); }
ZVS_METHOD(GearWeaponAttackUpForEnemies, Stat) { return Value(self[v<"AttackUp">]); }

// --- GearWeaponAccurate: one accurate stack on the target at the first attack after each cooldown ---

// The countdown starts full at every equip, and lives on past its end and the fight's.
ZVS_FUNCTION_OF(GearWeaponAccurateBuff, Activate) {
    self.Call(v<"SubTime">, self[v<"set_time">]);
    self.Call(v<"SubPostAttack">);
}
ZVS_FUNCTION_OF(GearWeaponAccurateBuff, PostAttack) {
    if (self[v<"Time">] != 0) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Accurate">].Call(v<"Play">, owner[v<"Target">]);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
ZVS_FUNCTION_OF(GearWeaponAccurateBuff, Stay) {}
ZVS_CONSTRUCTOR(GearWeaponAccurate) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"set_time">] = 0;
    buff[v<"Time">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponAccurateBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponAccurateBuff::PostAttack, buff.Object());
    buff[v<"TimeEnd">] = Method(m::GearWeaponAccurateBuff::Stay, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearWeaponAccurateBuff::Stay, buff.Object());
    self[v<"GearBuff">] = buff;
}
// The badge shows the whole cooldown before the item is first worn.
ZVS_METHOD(GearWeaponAccurate, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Time">] = 5 - self[v<"Rarity">];
    Value buff = self[v<"GearBuff">];
    buff[v<"Time">] = Value(self[v<"Time">]);
    buff[v<"set_time">] = Value(self[v<"Time">]);
}
ZVS_METHOD(GearWeaponAccurate, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(GearWeaponAccurate, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Accurate">].Call(v<"Text">); }
ZVS_METHOD(GearWeaponAccurate, Stat) { return Call(script<"get_time_string">, self[v<"GearBuff">][v<"Time">]); }

}  // namespace gear
