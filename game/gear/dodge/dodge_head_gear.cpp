// The dodge hero's head gear: a short speed-up for every card played, poison on whoever's hit
// was dodged, and stronger critical hits.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearHeadCardPlaySpeedUp: every card played, SpeedUp attack speed for Time seconds ---

ZVS_FUNCTION_OF(GearHeadCardPlaySpeedUpBuff, Activate) { self.Call(v<"SubCardPlay">); }
ZVS_FUNCTION_OF(GearHeadCardPlaySpeedUpBuff, CardPlay) {
    const Value item = self[v<"Creator">];
    self[v<"Owner">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, item[v<"SpeedUp">], item[v<"Time">], false);
}
ZVS_CONSTRUCTOR(GearHeadCardPlaySpeedUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadCardPlaySpeedUpBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearHeadCardPlaySpeedUpBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadCardPlaySpeedUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpeedUp">] = self[v<"Rarity">] * 0.25 + 0.5;
    self[v<"Time">] = 2;
}
ZVS_METHOD(GearHeadCardPlaySpeedUp, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(Call(script<"get_percent_spd">, self[v<"SpeedUp">]));
    numbers.Push(self[v<"Time">]);
    return numbers;
}
ZVS_METHOD(GearHeadCardPlaySpeedUp, Stat) { return Call(script<"get_percent_spd_string">, self[v<"SpeedUp">]); }

// --- GearHeadDodgeProcPoison: Poison on the source of every dodged hit ---

ZVS_FUNCTION_OF(GearHeadDodgeProcPoisonBuff, Activate) { self.Call(v<"SubDodgeProc">); }
// A hit with no source poisons nobody.
ZVS_FUNCTION_OF(GearHeadDodgeProcPoisonBuff, DodgeProc) {
    const Value owner = self[v<"Owner">];
    const Value source = owner[v<"attacker">];
    if (source == noone) return;
    owner[v<"Spell">][v<"Poison">].Call(v<"Play">, source, self[v<"Creator">][v<"Poison">]);
}
ZVS_CONSTRUCTOR(GearHeadDodgeProcPoison) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadDodgeProcPoisonBuff::Activate, buff.Object());
    buff[v<"DodgeProc">] = Method(m::GearHeadDodgeProcPoisonBuff::DodgeProc, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadDodgeProcPoison, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Poison">] = Value(self[v<"Rarity">]);
}
// The amount after the wearer's poison-gain modifiers, as the spell will give it.
ZVS_METHOD(GearHeadDodgeProcPoison, GetNum) {
    return self[v<"Hero">][v<"Stat">][v<"Poisonous">].Call(v<"ColculateAdd">, self[v<"Poison">]);
}
ZVS_METHOD(GearHeadDodgeProcPoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }
ZVS_METHOD(GearHeadDodgeProcPoison, Stat) { return self.Call(v<"GetNum">); }

// --- GearHeadIncreaseCritDamage: crit charges count Increase more ---

ZVS_FUNCTION_OF(GearHeadIncreaseCritDamageBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadIncreaseCritDamageBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Crit">][v<"Percent">] += self[v<"Creator">][v<"Increase">];
}
ZVS_CONSTRUCTOR(GearHeadIncreaseCritDamage) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadIncreaseCritDamageBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadIncreaseCritDamageBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
// Doubling per level, but Legendary is held at 2.
ZVS_METHOD(GearHeadIncreaseCritDamage, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Increase">] = self[v<"Rarity">] == 5 ? Value(2.0) : Call(fn<"power">, 2, self[v<"Rarity">]) * 0.25;
}
ZVS_METHOD(GearHeadIncreaseCritDamage, Text) {
    return Call(script<"GetTextGear">, "Head", "IncreaseCritDamage", Call(fn<"round">, self[v<"Increase">] * 100));
}
ZVS_METHOD(GearHeadIncreaseCritDamage, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">); }
ZVS_METHOD(GearHeadIncreaseCritDamage, Stat) { return Call(script<"get_percent_string">, self[v<"Increase">]); }
ZVS_METHOD(GearHeadIncreaseCritDamage, Play) { self[v<"GearBuff">].Call(v<"Init">, self, self[v<"Hero">]); }
// The effect stops; the item stays in its slot until another takes it.
ZVS_METHOD(GearHeadIncreaseCritDamage, TakeOff) { self[v<"GearBuff">].Call(v<"End">); }

}  // namespace gear
