// The exhaust hero's weapons: an exhausted card back every few attacks, attack while anyone in
// the fight is stunned, and faster attacks for a self-stun at every fight start.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

// --- GearWeaponUnexhaust: an exhausted card back every AttackNumberToProc attacks ---

ZVS_FUNCTION_OF(GearWeaponUnexhaustBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
// The count restarts whether or not a card came back.
ZVS_FUNCTION_OF(GearWeaponUnexhaustBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] < self[v<"Creator">][v<"AttackNumberToProc">]) return;
    self[v<"Owner">][v<"Spell">][v<"Unexhaust">].Call(v<"Play">);
    self[v<"AttackNum">] = 0;
}
ZVS_CONSTRUCTOR(GearWeaponUnexhaust) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponUnexhaustBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponUnexhaustBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponUnexhaust, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNumberToProc">] = 7 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponUnexhaust, Text) {
    return Call(script<"GetTextGear">, "Weapon", "Unexhaust", self[v<"AttackNumberToProc">]);
}
ZVS_METHOD(GearWeaponUnexhaust, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Unexhaust">].Call(v<"Text">); }
ZVS_METHOD(GearWeaponUnexhaust, Stat) {
    return Value(self[v<"GearBuff">][v<"AttackNum">]).String() + Value("/") +
           Value(self[v<"AttackNumberToProc">]).String();
}
ZVS_METHOD(GearWeaponUnexhaust, Play) { self[v<"GearBuff">].Call(v<"Init">, self, self[v<"Hero">]); }
// The effect stops; the item stays in its slot until another takes it.
ZVS_METHOD(GearWeaponUnexhaust, TakeOff) { self[v<"GearBuff">].Call(v<"End">); }

// --- GearWeaponAttackUpIfStunned: Attack more while any fighter of the fight is stunned ---

ZVS_FUNCTION_OF(GearWeaponAttackUpIfStunnedBuff, Activate) { self.Call(v<"SubUpdate">); }
// Once however many are stunned; the wearer counts too.
ZVS_FUNCTION_OF(GearWeaponAttackUpIfStunnedBuff, Update) {
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; fighters.Call(v<"Length">) > i; ++i) {
        if (fighters.Call(v<"Find">, i)[v<"Buffs">].Call(v<"FindByName">, "Stun") == noone) continue;
        self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">][v<"Attack">];
        return;
    }
}
ZVS_CONSTRUCTOR(GearWeaponAttackUpIfStunned) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackUpIfStunnedBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponAttackUpIfStunnedBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackUpIfStunned, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Attack">] = self[v<"Rarity">] + 2;
}
ZVS_METHOD(GearWeaponAttackUpIfStunned, GetNum) { return Value(self[v<"Attack">]); }
ZVS_METHOD(GearWeaponAttackUpIfStunned, Stat) { return Value(self[v<"Attack">]); }

// --- GearWeaponSpeedUpStunSelf: SpeedUp on the attack time's divisor, a Stun-second self-stun at every fight start ---

ZVS_FUNCTION_OF(GearWeaponSpeedUpStunSelfBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightStart">);
}
ZVS_FUNCTION_OF(GearWeaponSpeedUpStunSelfBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"Creator">][v<"SpeedUp">];
}
ZVS_FUNCTION_OF(GearWeaponSpeedUpStunSelfBuff, FightStart) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Bash">].Call(v<"Play">, owner, self[v<"Creator">][v<"Stun">]);
}
ZVS_CONSTRUCTOR(GearWeaponSpeedUpStunSelf) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponSpeedUpStunSelfBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponSpeedUpStunSelfBuff::Update, buff.Object());
    buff[v<"FightStart">] = Method(m::GearWeaponSpeedUpStunSelfBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponSpeedUpStunSelf, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpeedUp">] = Call(fn<"power">, 2, self[v<"Rarity">]) * 0.25;
    self[v<"Stun">] = Value(self[v<"Rarity">]);
}
ZVS_METHOD(GearWeaponSpeedUpStunSelf, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"Stun">]);
    numbers.Push(Call(script<"get_percent_spd">, self[v<"SpeedUp">]));
    return numbers;
}
ZVS_METHOD(GearWeaponSpeedUpStunSelf, Stat) { return Call(script<"get_percent_spd_string">, self[v<"SpeedUp">]); }

}  // namespace gear
