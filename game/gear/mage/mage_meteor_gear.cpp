// The mage's meteorite gear: a cast every few attacks, attack speed for every cast stored, and
// fewer casts needed for each meteorite.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearWeaponCast: a meteorite cast every AttackNeed attacks ---

ZVS_FUNCTION_OF(GearWeaponCastBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
ZVS_FUNCTION_OF(GearWeaponCastBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] < self[v<"Creator">][v<"AttackNeed">]) return;
    self[v<"AttackNum">] = 0;
    self[v<"Owner">][v<"Spell">][v<"Meteorite">].Call(v<"Play">);
}
ZVS_CONSTRUCTOR(GearWeaponCast) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponCastBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponCastBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponCast, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNeed">] = 5 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponCast, GetNum) { return Value(self[v<"AttackNeed">]); }
ZVS_METHOD(GearWeaponCast, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNeed">]);
}
ZVS_METHOD(GearWeaponCast, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Text">); }

// --- GearWeaponSpdUpForCast: SpdUp on the attack time's divisor per meteorite cast stored ---

ZVS_FUNCTION_OF(GearWeaponSpdUpForCastBuff, Activate) { self.Call(v<"SubUpdate">); }
// Follows the stack as it is now: it falls when a meteorite uses the casts.
ZVS_FUNCTION_OF(GearWeaponSpdUpForCastBuff, Update) {
    const Value owner = self[v<"Owner">];
    owner[v<"Stat">][v<"AttackTime">][v<"PercentDown">] +=
        owner[v<"Spell">][v<"Meteorite">].Call(v<"Count">) * self[v<"Creator">][v<"SpdUp">];
}
ZVS_CONSTRUCTOR(GearWeaponSpdUpForCast) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponSpdUpForCastBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponSpdUpForCastBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponSpdUpForCast, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpdUp">] = self[v<"Rarity">] * 0.05;
}
ZVS_METHOD(GearWeaponSpdUpForCast, GetNum) { return Call(script<"get_percent">, self[v<"SpdUp">]); }
// The bonus of this moment.
ZVS_METHOD(GearWeaponSpdUpForCast, Stat) {
    return Call(script<"get_percent_string">,
                self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Count">) * self[v<"SpdUp">]);
}

// --- GearHeadReduceTargetCast: a meteorite for ReduceCast fewer casts ---

ZVS_FUNCTION_OF(GearHeadReduceTargetCastBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadReduceTargetCastBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"MeteorBoy">][v<"TargetExtra">] -= self[v<"Creator">][v<"ReduceCast">];
}
ZVS_CONSTRUCTOR(GearHeadReduceTargetCast) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadReduceTargetCastBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadReduceTargetCastBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadReduceTargetCast, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ReduceCast">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearHeadReduceTargetCast, GetNum) { return Value(self[v<"ReduceCast">]); }
ZVS_METHOD(GearHeadReduceTargetCast, Stat) { return Value(self[v<"ReduceCast">]); }

}  // namespace gear
