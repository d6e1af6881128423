// The hungry hero's boots: a radiance that hurts every enemy every few seconds, maim on every
// enemy before each fight, and a heal before each fight.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearBootsRadiance: Damage to every enemy every Time seconds of fighting ---

ZVS_FUNCTION_OF(GearBootsRadianceBuff, Activate) { self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]); }
// A hit of its own on each enemy, with no attacker; the period restarts even with no enemy.
ZVS_FUNCTION_OF(GearBootsRadianceBuff, TimeEnd) {
    const Value enemies = self[v<"Owner">].Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (int32_t i = 0; i < enemies.Length(); ++i) enemies[i].Call(v<"GetDamage">, self[v<"Creator">][v<"Damage">]);
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
// Lives on from fight to fight, and so does its countdown.
ZVS_FUNCTION_OF(GearBootsRadianceBuff, FightEnd) {}
ZVS_CONSTRUCTOR(GearBootsRadiance) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsRadianceBuff::Activate, buff.Object());
    buff[v<"TimeEnd">] = Method(m::GearBootsRadianceBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearBootsRadianceBuff::FightEnd, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsRadiance, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Time">] = 2 - self[v<"Rarity">] * 0.5;
    self[v<"Damage">] = 2;
    self[v<"Dps">] = self[v<"Damage">] / self[v<"Time">];
}
ZVS_METHOD(GearBootsRadiance, GetNum) { return Value(self[v<"Dps">]); }
ZVS_METHOD(GearBootsRadiance, Stat) { return Value(self[v<"Dps">]); }

// --- GearBootsStartApplyMaim: Maim stacks on every enemy before each fight ---

ZVS_FUNCTION_OF(GearBootsStartApplyMaimBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(GearBootsStartApplyMaimBuff, PreFightStart) {
    const Value owner = self[v<"Owner">];
    const Value enemies = owner.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (int32_t i = 0; i < enemies.Length(); ++i)
        owner[v<"Spell">][v<"Maim">].Call(v<"Play">, enemies[i], self[v<"Creator">][v<"Maim">]);
}
ZVS_CONSTRUCTOR(GearBootsStartApplyMaim) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsStartApplyMaimBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsStartApplyMaimBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsStartApplyMaim, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Maim">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsStartApplyMaim, GetNum) { return Value(self[v<"Maim">]); }
ZVS_METHOD(GearBootsStartApplyMaim, Stat) { return Value(self[v<"Maim">]); }
ZVS_METHOD(GearBootsStartApplyMaim, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Maim">].Call(v<"Text">); }

// --- GearBootsHeal: a heal of Heal before each fight ---

ZVS_FUNCTION_OF(GearBootsHealBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(GearBootsHealBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Creator">][v<"Heal">]);
}
ZVS_CONSTRUCTOR(GearBootsHeal) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsHealBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsHealBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsHeal, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Heal">] = self[v<"Rarity">] * 2 + 2;
}
ZVS_METHOD(GearBootsHeal, GetNum) { return Value(self[v<"Heal">]); }
ZVS_METHOD(GearBootsHeal, Stat) { return Value(self[v<"Heal">]); }

}  // namespace gear
