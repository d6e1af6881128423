// The knight's weapons: more attack, faster attacks, armour or a mark every few attacks, and a
// slow on the target before each attack. Each is a StructGear whose rarity fixes its numbers and
// whose GearBuff does the work; GearWeaponAttackUp is also the base of another weapon, so all of
// it works from AttackValue alone.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

namespace knight_weapons_cpp {
// The equip effects: the attack-up and speed-up spells' own.
constexpr int32_t kAttackUpEffect = 1040;
constexpr int32_t kAttackSpeedEffect = 611;
}  // namespace knight_weapons_cpp

// --- GearWeaponAttackUp: AttackValue (times the wearer's attack percent) added to its attack ---

ZVS_FUNCTION_OF(GearWeaponAttackUpBuff, Activate) {
    self[v<"AttackUp">] = Value(self[v<"Creator">][v<"AttackUp">]);
    self.Call(v<"SubUpdate">);
    self[v<"Owner">][v<"Draw">].Call(v<"AddEffect">, knight_weapons_cpp::kAttackUpEffect);
}
// Again every update, after the reset: it follows the wearer's attack percent.
ZVS_FUNCTION_OF(GearWeaponAttackUpBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self.Call(v<"AttackUp">);
}

ZVS_CONSTRUCTOR(GearWeaponAttackUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponAttackUpBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackValue">] = self[v<"Rarity">] == 5 ? Value(8) : Value(self[v<"Rarity">]);
}
// Read at the call: the wearer's attack percent of this moment.
ZVS_METHOD(GearWeaponAttackUp, AttackUp) {
    return self[v<"AttackValue">] * self[v<"Hero">][v<"Stat">][v<"Attack">][v<"Percent">];
}
ZVS_METHOD(GearWeaponAttackUp, Text) { return Call(script<"GetTextGear">, "Weapon", "AttackUp", self.Call(v<"AttackUp">)); }
ZVS_METHOD(GearWeaponAttackUp, Stat) { return self.Call(v<"AttackUp">); }

// --- GearWeaponAttackSpeed: AttackSpeed added to the divisor of the wearer's attack time ---

ZVS_FUNCTION_OF(GearWeaponAttackSpeedBuff, Activate) {
    New(script<"StructEffect">, self[v<"Owner">], knight_weapons_cpp::kAttackSpeedEffect);
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(GearWeaponAttackSpeedBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"Creator">][v<"AttackSpeed">];
}

ZVS_CONSTRUCTOR(GearWeaponAttackSpeed) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAttackSpeedBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponAttackSpeedBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttackSpeed, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackSpeed">] = self[v<"Rarity">] * 0.25;
}
ZVS_METHOD(GearWeaponAttackSpeed, GetNum) { return Call(script<"get_percent">, self[v<"AttackSpeed">]); }
ZVS_METHOD(GearWeaponAttackSpeed, Stat) { return Call(script<"get_percent_string">, self[v<"AttackSpeed">]); }

// --- GearWeaponArmor: Armor gained on every AttackNumberToProc-th attack ---

// The count starts again at every equip; fights do not touch it.
ZVS_FUNCTION_OF(GearWeaponArmorBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
ZVS_FUNCTION_OF(GearWeaponArmorBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    const Value item = self[v<"Creator">];
    if (self[v<"AttackNum">] >= item[v<"AttackNumberToProc">]) {
        self[v<"Owner">][v<"Spell">][v<"ArmorUp">].Call(v<"Play">, item[v<"Armor">]);
        self[v<"AttackNum">] = 0;
    }
}

ZVS_CONSTRUCTOR(GearWeaponArmor) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponArmorBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponArmorBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponArmor, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNumberToProc">] = 5 - self[v<"Rarity">];
    self[v<"Armor">] = 4;
}
// The armour as the wearer would gain it, after its armour-gain modifiers.
ZVS_METHOD(GearWeaponArmor, Text) {
    return Call(script<"GetTextGear">, "Weapon", "Armor", self[v<"AttackNumberToProc">],
                self[v<"Hero">][v<"Stat">][v<"Armor">].Call(v<"ColculateAdd">, self[v<"Armor">]));
}
ZVS_METHOD(GearWeaponArmor, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNumberToProc">]);
}

// --- GearWeaponMark: one mark on the target on every AttackNumberToProc-th attack ---

ZVS_FUNCTION_OF(GearWeaponMarkBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
ZVS_FUNCTION_OF(GearWeaponMarkBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] >= self[v<"Creator">][v<"AttackNumberToProc">]) {
        const Value owner = self[v<"Owner">];
        owner[v<"Spell">][v<"Mark">].Call(v<"Play">, owner[v<"Target">], 1);
        self[v<"AttackNum">] = 0;
    }
}

ZVS_CONSTRUCTOR(GearWeaponMark) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponMarkBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponMarkBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponMark, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNumberToProc">] = 5 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponMark, Text) { return Call(script<"GetTextGear">, "Weapon", "Mark", self[v<"AttackNumberToProc">]); }
ZVS_METHOD(GearWeaponMark, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Mark">].Call(v<"Text">); }
ZVS_METHOD(GearWeaponMark, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNumberToProc">]);
}

// --- GearWeaponSlowdown: the target slowed by slow for time seconds before every attack ---

ZVS_FUNCTION_OF(GearWeaponSlowdownBuff, Activate) { self.Call(v<"SubPreAttack">); }
// A new slow each attack, without the visual effect.
ZVS_FUNCTION_OF(GearWeaponSlowdownBuff, PreAttack) {
    const Value owner = self[v<"Owner">];
    const Value item = self[v<"Creator">];
    owner[v<"Spell">][v<"AttackSpeedDown">].Call(v<"Play">, owner[v<"Target">], item[v<"slow">], item[v<"time">], false);
}

ZVS_CONSTRUCTOR(GearWeaponSlowdown) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponSlowdownBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponSlowdownBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponSlowdown, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"slow">] = (self[v<"Rarity">] + 1) * 0.1;
    self[v<"time">] = 1;
}
ZVS_METHOD(GearWeaponSlowdown, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(Call(script<"get_percent_spd">, self[v<"slow">]));
    numbers.Push(self[v<"time">]);
    return numbers;
}
ZVS_METHOD(GearWeaponSlowdown, Stat) { return Call(script<"get_percent_spd_string">, self[v<"slow">]); }

}  // namespace gear
