// The engineer's head gear: attack for every turret among the enemies, a timed armour-gain bonus
// after each card play, and a chance of accurate on the target whenever a hit is blocked.
#include "game/gear/engineer/engineer_armour_bonus.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- The armour-gain bonus buff ---

ZVS_FUNCTION_OF(GearArmourBonusBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Armor">][v<"ExtraAdd">] += self[v<"Value">];
}
ZVS_FUNCTION_OF(GearArmourBonusBuff, GetDrawVar) {
    Value shown = Call(fn<"array_create">, 0);
    shown.Push(self[v<"Sprite">]);
    shown.Push(5);
    shown.Push(self[v<"Value">]);
    return shown;
}

namespace engineer {
Value ArmourBonusBuff(ScriptFrame& f) {
    Value buff = f.New(script<"Buff">);
    buff[v<"Name">] = "IncreaseArmorUp";
    buff[v<"Update">] = f.Method(m::GearArmourBonusBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = f.Method(m::GearArmourBonusBuff::GetDrawVar, buff.Object());
    return buff;
}
}  // namespace engineer

// --- GearHeadAttackUpTurret: AttackUp attack to every turret in the enemy list ---

ZVS_FUNCTION_OF(GearHeadAttackUpTurretBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadAttackUpTurretBuff, Update) {
    const Value enemies = self[v<"Owner">].Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (int32_t i = 0; i < enemies.Length(); ++i) {
        const Value fighter = enemies[i];
        if (fighter[v<"Name">] == text<"Turret">)
            fighter[v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"AttackUp">];
    }
}
ZVS_CONSTRUCTOR(GearHeadAttackUpTurret) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadAttackUpTurretBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadAttackUpTurretBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadAttackUpTurret, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackUp">] = (self[v<"Rarity">] + 1) * 2;
}
ZVS_METHOD(GearHeadAttackUpTurret, GetNum) { return Value(self[v<"AttackUp">]); }
ZVS_METHOD(GearHeadAttackUpTurret, Stat) { return Value(self[v<"AttackUp">]); }

// --- GearHeadPlayCardIncreaseArmorUp: every card played, armour gains +IncreaseArmor for Time seconds ---

// Made by the item's gear buff: the item is Creator.Creator.
ZVS_FUNCTION_OF(GearTimedArmourBonus, Activate) {
    const Value item = self[v<"Creator">][v<"Creator">];
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, item[v<"Time">]);
    self[v<"Value">] = Value(item[v<"IncreaseArmor">]);
}
ZVS_FUNCTION_OF(GearHeadPlayCardIncreaseArmorUpBuff, Activate) { self.Call(v<"SubCardPlay">); }
ZVS_FUNCTION_OF(GearHeadPlayCardIncreaseArmorUpBuff, CardPlay) {
    Value bonus = engineer::ArmourBonusBuff(*this);
    bonus[v<"Activate">] = Method(m::GearTimedArmourBonus::Activate, bonus.Object());
    bonus.Call(v<"Init">, self, self[v<"Owner">]);
}
ZVS_CONSTRUCTOR(GearHeadPlayCardIncreaseArmorUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadPlayCardIncreaseArmorUpBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearHeadPlayCardIncreaseArmorUpBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadPlayCardIncreaseArmorUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"IncreaseArmor">] = self[v<"Rarity">] - 1;
    self[v<"Time">] = 4;
}
ZVS_METHOD(GearHeadPlayCardIncreaseArmorUp, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"IncreaseArmor">]);
    numbers.Push(self[v<"Time">]);
    return numbers;
}
ZVS_METHOD(GearHeadPlayCardIncreaseArmorUp, Stat) { return Value(self[v<"IncreaseArmor">]); }

// --- GearHeadBlockApplyAccurate: a Chance of accurate on the wearer's target per blocked hit ---

ZVS_FUNCTION_OF(GearHeadBlockApplyAccurateBuff, Activate) { self.Call(v<"SubBlockDamage">); }
// On the wearer's own target, not on the fighter whose hit was stopped.
ZVS_FUNCTION_OF(GearHeadBlockApplyAccurateBuff, BlockDamage) {
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Accurate">].Call(v<"Play">, owner[v<"Target">]);
}
ZVS_CONSTRUCTOR(GearHeadBlockApplyAccurate) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadBlockApplyAccurateBuff::Activate, buff.Object());
    buff[v<"BlockDamage">] = Method(m::GearHeadBlockApplyAccurateBuff::BlockDamage, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadBlockApplyAccurate, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Chance">] = self[v<"Rarity">] * 0.25;
}
ZVS_METHOD(GearHeadBlockApplyAccurate, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(GearHeadBlockApplyAccurate, Stat) { return Call(script<"get_percent_string">, self[v<"Chance">]); }

}  // namespace gear
