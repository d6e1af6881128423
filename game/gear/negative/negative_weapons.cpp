// The negative-status hero's weapons: attack for a while for every negative status received, and
// a share of the target's poison dealt after each attack.
#include "game/gear/negative/negative_status.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

namespace negative {
void CastOnEveryone(const Value& wearer, const VarName& spell, const Value& amount) {
    const Value fighters = Value(Fight[v<"Fighters">]).Call(v<"GetArray">);
    const Value cast = wearer[v<"Spell">][spell];
    for (int32_t i = 0; i < fighters.Length(); ++i) cast.Call(v<"Play">, fighters[i], amount);
}
}  // namespace negative

// --- GearWeaponDebuffAttackUp: AttackUp attack for Time seconds per negative status received ---

ZVS_FUNCTION_OF(GearWeaponDebuffAttackUpBuff, Activate) { self.Call(v<"SubGetBuff">); }
ZVS_FUNCTION_OF(GearWeaponDebuffAttackUpBuff, GetBuff) {
    self[v<"Debuff">] = Arg(0);
    if (!negative::IsNegative(self[v<"Debuff">])) return;
    const Value item = self[v<"Creator">];
    self[v<"Owner">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, item[v<"AttackUp">], item[v<"Time">], true);
}
ZVS_CONSTRUCTOR(GearWeaponDebuffAttackUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponDebuffAttackUpBuff::Activate, buff.Object());
    buff[v<"GetBuff">] = Method(m::GearWeaponDebuffAttackUpBuff::GetBuff, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponDebuffAttackUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackUp">] = self[v<"Rarity">] + 1;
    self[v<"Time">] = 3;
}
ZVS_METHOD(GearWeaponDebuffAttackUp, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"AttackUp">]);
    numbers.Push(self[v<"Time">]);
    return numbers;
}
ZVS_METHOD(GearWeaponDebuffAttackUp, Stat) { return Value(self[v<"AttackUp">]); }

// --- GearWeaponPoisonDamage: after each attack, a share of the target's poison stacks as a hit ---

ZVS_FUNCTION_OF(GearWeaponPoisonDamageBuff, Activate) { self.Call(v<"SubPostAttack">); }
// A hit of its own with no attacker, even of 0; the stacks stay.
ZVS_FUNCTION_OF(GearWeaponPoisonDamageBuff, PostAttack) {
    const Value target = Arg(0);
    const Value poison = target[v<"Buffs">].Call(v<"FindByName">, "Poison");
    if (poison == noone) return;
    target.Call(v<"GetDamage">, Call(fn<"round">, poison[v<"Stack">] * self[v<"Creator">][v<"PercentDamage">]));
}
ZVS_CONSTRUCTOR(GearWeaponPoisonDamage) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponPoisonDamageBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponPoisonDamageBuff::PostAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponPoisonDamage, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"PercentDamage">] = self[v<"Rarity">] * 0.25;
}
ZVS_METHOD(GearWeaponPoisonDamage, GetNum) { return Call(script<"get_percent">, self[v<"PercentDamage">]); }
ZVS_METHOD(GearWeaponPoisonDamage, Stat) { return Call(script<"get_percent_string">, self[v<"PercentDamage">]); }

}  // namespace gear
