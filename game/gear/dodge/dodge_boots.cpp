// The dodge hero's boots: dodging or crit charges at every fight start, and poison on every
// opposing fighter at each critical attack.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_FUNCTION_OF(GearDodgeFightStartBuff, Activate) { self.Call(v<"SubFightStart">); }

// --- GearBootsDodge: DodgeTime seconds of dodging at every fight start ---

ZVS_FUNCTION_OF(GearBootsDodgeBuff, FightStart) {
    self[v<"Owner">][v<"Spell">][v<"Dodge">].Call(v<"Play">, self[v<"Creator">][v<"DodgeTime">]);
}
ZVS_CONSTRUCTOR(GearBootsDodge) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearDodgeFightStartBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsDodgeBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsDodge, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"DodgeTime">] = self[v<"Rarity">] + 2;
}
// The seconds after the wearer's dodge-gain modifiers.
ZVS_METHOD(GearBootsDodge, Text) {
    return Call(script<"GetTextGear">, "Boots", "Dodge",
                self[v<"Hero">][v<"Stat">][v<"Dodge">].Call(v<"ColculateAdd">, self[v<"DodgeTime">]));
}
ZVS_METHOD(GearBootsDodge, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Dodge">].Call(v<"Text">); }
ZVS_METHOD(GearBootsDodge, Stat) {
    return Call(script<"get_time_string">, self[v<"Hero">][v<"Stat">][v<"Dodge">].Call(v<"ColculateAdd">, self[v<"DodgeTime">]));
}
ZVS_METHOD(GearBootsDodge, Play) { self[v<"GearBuff">].Call(v<"Init">, self, self[v<"Hero">]); }
// The effect stops; the item stays in its slot until another takes it.
ZVS_METHOD(GearBootsDodge, TakeOff) { self[v<"GearBuff">].Call(v<"End">); }

// --- GearBootsCrit: Crit crit charges at every fight start ---

ZVS_FUNCTION_OF(GearBootsCritBuff, FightStart) {
    self[v<"Owner">][v<"Stat">][v<"Crit">].Call(v<"Add">, self[v<"Creator">][v<"Crit">]);
}
ZVS_CONSTRUCTOR(GearBootsCrit) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearDodgeFightStartBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearBootsCritBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsCrit, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Crit">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsCrit, Text) { return Call(script<"GetTextGear">, "Boots", "Crit", self[v<"Crit">]); }
ZVS_METHOD(GearBootsCrit, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">); }
ZVS_METHOD(GearBootsCrit, Stat) { return Value(self[v<"Crit">]); }
ZVS_METHOD(GearBootsCrit, Play) { self[v<"GearBuff">].Call(v<"Init">, self, self[v<"Hero">]); }
// The effect stops; the item stays in its slot until another takes it.
ZVS_METHOD(GearBootsCrit, TakeOff) { self[v<"GearBuff">].Call(v<"End">); }

// --- GearBootsCritApplyPoison: Poison on every opposing fighter at each critical attack ---

ZVS_FUNCTION_OF(GearBootsCritApplyPoisonBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(GearBootsCritApplyPoisonBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    if (!Value(owner[v<"attack_crit">]).AsBool()) return;
    const Value enemies = owner.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (int32_t i = 0; i < enemies.Length(); ++i)
        owner[v<"Spell">][v<"Poison">].Call(v<"Play">, enemies[i], self[v<"Creator">][v<"Poison">]);
}
ZVS_CONSTRUCTOR(GearBootsCritApplyPoison) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsCritApplyPoisonBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearBootsCritApplyPoisonBuff::PostAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsCritApplyPoison, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Poison">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearBootsCritApplyPoison, GetNum) { return Value(self[v<"Poison">]); }
ZVS_METHOD(GearBootsCritApplyPoison, Stat) { return Value(self[v<"Poison">]); }

}  // namespace gear
