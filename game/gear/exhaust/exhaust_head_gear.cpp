// The exhaust hero's head gear: attack until the fight's end for every card brought back, longer
// stuns, and armour for every stun cast.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearHeadAttackUpForUnexhaust: AttackUp attack until the fight ends per card brought back ---

ZVS_FUNCTION_OF(GearHeadAttackUpForUnexhaustBuff, Activate) { self.Call(v<"SubSpellUnexhaust">); }
ZVS_FUNCTION_OF(GearHeadAttackUpForUnexhaustBuff, SpellUnexhaust) {
    const Value item = self[v<"Creator">];
    self[v<"Owner">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, item[v<"AttackUp">], item[v<"Time">], true);
}
ZVS_CONSTRUCTOR(GearHeadAttackUpForUnexhaust) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadAttackUpForUnexhaustBuff::Activate, buff.Object());
    buff[v<"SpellUnexhaust">] = Method(m::GearHeadAttackUpForUnexhaustBuff::SpellUnexhaust, buff.Object());
    self[v<"GearBuff">] = buff;
}
// 9998 seconds: the bonus ends with the fight.
ZVS_METHOD(GearHeadAttackUpForUnexhaust, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackUp">] = Value(self[v<"Rarity">]);
    self[v<"Time">] = 9998;
}
ZVS_METHOD(GearHeadAttackUpForUnexhaust, GetNum) { return Value(self[v<"AttackUp">]); }
ZVS_METHOD(GearHeadAttackUpForUnexhaust, Stat) { return Value(self[v<"AttackUp">]); }

// --- GearHeadIncreaseStun: every stun the wearer casts Increase seconds longer ---

ZVS_FUNCTION_OF(GearHeadIncreaseStunBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadIncreaseStunBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"StunBoy">][v<"Extra">] += self[v<"Creator">][v<"Increase">];
}
ZVS_CONSTRUCTOR(GearHeadIncreaseStun) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadIncreaseStunBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadIncreaseStunBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadIncreaseStun, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Increase">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearHeadIncreaseStun, GetNum) { return Value(self[v<"Increase">]); }
ZVS_METHOD(GearHeadIncreaseStun, Stat) { return Value(self[v<"Increase">]); }

// --- GearHeadArmorUpForStun: Armor for every stun the wearer casts ---

ZVS_FUNCTION_OF(GearHeadArmorUpForStunBuff, Activate) { self.Call(v<"SubSpellStun">); }
ZVS_FUNCTION_OF(GearHeadArmorUpForStunBuff, SpellStun) {
    self[v<"Owner">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"Creator">][v<"Armor">]);
}
ZVS_CONSTRUCTOR(GearHeadArmorUpForStun) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadArmorUpForStunBuff::Activate, buff.Object());
    buff[v<"SpellStun">] = Method(m::GearHeadArmorUpForStunBuff::SpellStun, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadArmorUpForStun, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Armor">] = self[v<"Rarity">] * 2 + 4;
}
ZVS_METHOD(GearHeadArmorUpForStun, GetNum) { return Value(self[v<"Armor">]); }
ZVS_METHOD(GearHeadArmorUpForStun, Stat) { return Value(self[v<"Armor">]); }

}  // namespace gear
