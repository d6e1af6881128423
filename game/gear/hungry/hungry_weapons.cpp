// The hungry hero's weapons: a chance to maim the target after each attack, speed-ups for every
// ten points of hp lost or healed, and more attack for attacks that may hurt the wearer.
#include <cmath>

#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearWeaponAttackChanceMaim: a Chance after each attack to maim the wearer's target ---

ZVS_FUNCTION_OF(GearWeaponAttackChanceMaimBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(GearWeaponAttackChanceMaimBuff, PostAttack) {
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Maim">].Call(v<"Play">, owner[v<"Target">], 1);
}
ZVS_CONSTRUCTOR(GearWeaponAttackChanceMaim) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackChanceMaimBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponAttackChanceMaimBuff::PostAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackChanceMaim, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Chance">] = self[v<"Rarity">] * 0.1 + 0.1;
}
ZVS_METHOD(GearWeaponAttackChanceMaim, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(GearWeaponAttackChanceMaim, Stat) { return Call(script<"get_percent_string">, self[v<"Chance">]); }

// --- GearWeaponAttackSpeedIfHpChange: a speed-up for every HpChangeTrigger hp lost or healed ---

// The count starts at a whole step: the first change after an equip gives a speed-up.
ZVS_FUNCTION_OF(GearWeaponAttackSpeedIfHpChangeBuff, Activate) {
    self[v<"HpChange">] = 10;
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubHeal">);
}
ZVS_FUNCTION_OF(GearWeaponAttackSpeedIfHpChangeBuff, GetDamage) {
    self.Call(v<"ChangeHp">, self[v<"Owner">][v<"getDamage">]);
}
ZVS_FUNCTION_OF(GearWeaponAttackSpeedIfHpChangeBuff, Heal) { self.Call(v<"ChangeHp">, Arg(0)); }
// Whole steps give speed-ups; the remainder, fractions too, carries over.
ZVS_FUNCTION_OF(GearWeaponAttackSpeedIfHpChangeBuff, ChangeHp) {
    self[v<"HpChange">] += Arg(0);
    const Value item = self[v<"Creator">];
    const int64_t step = static_cast<int64_t>(std::trunc(Value(item[v<"HpChangeTrigger">]).AsReal()));
    const int64_t steps = static_cast<int64_t>(std::trunc(Value(self[v<"HpChange">]).AsReal())) / step;
    for (int64_t i = 0; i < steps; ++i)
        self[v<"Owner">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, item[v<"AttackSpeed">], item[v<"Time">], true);
    self[v<"HpChange">] = std::fmod(Value(self[v<"HpChange">]).AsReal(), Value(item[v<"HpChangeTrigger">]).AsReal());
}
ZVS_CONSTRUCTOR(GearWeaponAttackSpeedIfHpChange) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackSpeedIfHpChangeBuff::Activate, buff.Object());
    buff[v<"GetDamage">] = Method(m::GearWeaponAttackSpeedIfHpChangeBuff::GetDamage, buff.Object());
    buff[v<"Heal">] = Method(m::GearWeaponAttackSpeedIfHpChangeBuff::Heal, buff.Object());
    buff[v<"ChangeHp">] = Method(m::GearWeaponAttackSpeedIfHpChangeBuff::ChangeHp, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackSpeedIfHpChange, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackSpeed">] = self[v<"Rarity">] * 0.5;
    self[v<"Time">] = 3;
    self[v<"HpChangeTrigger">] = 10;
}
ZVS_METHOD(GearWeaponAttackSpeedIfHpChange, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(Call(script<"get_percent">, self[v<"AttackSpeed">]));
    numbers.Push(self[v<"Time">]);
    numbers.Push(self[v<"HpChangeTrigger">]);
    return numbers;
}
ZVS_METHOD(GearWeaponAttackSpeedIfHpChange, Stat) { return Call(script<"get_percent_string">, self[v<"AttackSpeed">]); }

// --- GearWeaponAttackUpDamageSelf: AttackUp attack; each attack a chance to hurt the wearer ---

ZVS_FUNCTION_OF(GearWeaponAttackUpDamageSelfBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPostAttack">);
}
ZVS_FUNCTION_OF(GearWeaponAttackUpDamageSelfBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"AttackUp">];
}
// An attack on the wearer itself never hurts it through this item; the hurt has no attacker.
ZVS_FUNCTION_OF(GearWeaponAttackUpDamageSelfBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    if (Arg(0) == owner) return;
    const Value item = self[v<"Creator">];
    if (Call(script<"check_chance">, item[v<"ChanceToAttackSelf">]).AsBool()) owner.Call(v<"GetDamage">, item[v<"Damage">]);
}
ZVS_CONSTRUCTOR(GearWeaponAttackUpDamageSelf) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackUpDamageSelfBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponAttackUpDamageSelfBuff::Update, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponAttackUpDamageSelfBuff::PostAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackUpDamageSelf, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackUp">] = self[v<"Rarity">] + 3;
    self[v<"ChanceToAttackSelf">] = 0.2;
    self[v<"Damage">] = 5;
}
ZVS_METHOD(GearWeaponAttackUpDamageSelf, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"AttackUp">]);
    numbers.Push(Call(script<"get_percent">, self[v<"ChanceToAttackSelf">]));
    numbers.Push(self[v<"Damage">]);
    return numbers;
}
ZVS_METHOD(GearWeaponAttackUpDamageSelf, Stat) { return Value(self[v<"AttackUp">]); }

}  // namespace gear
