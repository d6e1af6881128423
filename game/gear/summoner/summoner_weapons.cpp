// The summoner's weapons: attack for every other fighter on the wearer's side, a speed-up for
// each of them after every attack, and a card for every few deaths on the wearer's side.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearWeaponAttackUpForSummon: AttackUp attack per other fighter on the wearer's side ---

ZVS_FUNCTION_OF(GearWeaponAttackUpForSummonBuff, Activate) { self.Call(v<"SubUpdate">); }
// Again every update: the bonus follows the side as it is now.
ZVS_FUNCTION_OF(GearWeaponAttackUpForSummonBuff, Update) {
    const Value owner = self[v<"Owner">];
    const Value others = owner.Call(v<"GetBuddies">).Call(v<"Length">) - 1;
    owner[v<"Stat">][v<"Attack">][v<"Extra">] += others * self[v<"Creator">][v<"AttackUp">];
}
ZVS_CONSTRUCTOR(GearWeaponAttackUpForSummon) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackUpForSummonBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponAttackUpForSummonBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackUpForSummon, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackUp">] = (self[v<"Rarity">] + 1) * 0.5;
}
ZVS_METHOD(GearWeaponAttackUpForSummon, GetNum) { return Value(self[v<"AttackUp">]); }
ZVS_METHOD(GearWeaponAttackUpForSummon, Stat) { return Value(self[v<"AttackUp">]); }

// --- GearWeaponAttackSpdUpSummons: after each attack, every other buddy sped up by SpdUp for Time seconds ---

ZVS_FUNCTION_OF(GearWeaponAttackSpdUpSummonsBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(GearWeaponAttackSpdUpSummonsBuff, PostAttack) {
    const Value item = self[v<"Creator">];
    const Value others = self[v<"Owner">].Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">);
    for (int32_t i = 0; i < others.Length(); ++i)
        others[i][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, item[v<"SpdUp">], item[v<"Time">], true);
}
ZVS_CONSTRUCTOR(GearWeaponAttackSpdUpSummons) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackSpdUpSummonsBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponAttackSpdUpSummonsBuff::PostAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
// In this order: at level 2 the sum is a little above 0.3.
ZVS_METHOD(GearWeaponAttackSpdUpSummons, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpdUp">] = self[v<"Rarity">] * 0.1 + 0.1;
    self[v<"Time">] = 3;
}
ZVS_METHOD(GearWeaponAttackSpdUpSummons, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(Call(script<"get_percent">, self[v<"SpdUp">]));
    numbers.Push(self[v<"Time">]);
    return numbers;
}
ZVS_METHOD(GearWeaponAttackSpdUpSummons, Stat) { return Call(script<"get_percent_string">, self[v<"SpdUp">]); }

// --- GearWeaponSummonDieDrawCard: a card drawn for every DieGoal fighters of the wearer's side killed ---

ZVS_FUNCTION_OF(GearWeaponSummonDieDrawCardBuff, Activate) {
    self.Call(v<"SubDeadInBattle">);
    self[v<"DieNum">] = 0;
}
// Only a fighter of the wearer's side killed by a hit counts; the count outlives the fight.
ZVS_FUNCTION_OF(GearWeaponSummonDieDrawCardBuff, DeadInBattle) {
    const Value dead = Arg(0);
    const Value owner = self[v<"Owner">];
    if (dead[v<"Side">] != owner[v<"Side">]) return;
    if (dead[v<"killedBy">] == noone) return;
    self[v<"DieNum">] += 1;
    if (self[v<"DieNum">] >= self[v<"Creator">][v<"DieGoal">]) {
        self[v<"DieNum">] = 0;
        owner[v<"Spell">][v<"Draw">].Call(v<"Play">);
    }
}
ZVS_CONSTRUCTOR(GearWeaponSummonDieDrawCard) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"DieNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponSummonDieDrawCardBuff::Activate, buff.Object());
    buff[v<"DeadInBattle">] = Method(m::GearWeaponSummonDieDrawCardBuff::DeadInBattle, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponSummonDieDrawCard, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"DieGoal">] = 9 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponSummonDieDrawCard, GetNum) { return Value(self[v<"DieGoal">]); }
ZVS_METHOD(GearWeaponSummonDieDrawCard, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"DieNum">], self[v<"DieGoal">]);
}

}  // namespace gear
