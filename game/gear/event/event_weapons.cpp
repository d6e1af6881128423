// The weapons that events hand out: the shovel's chance to stun before an attack, at most once
// every two seconds of fighting; the turtle weapon's one trick by level (a stun on the first
// attack of each fight, a chance of a crit, a chance of a quick dodge, or much faster attacks);
// and Excalibur, the attack weapon with twice the level as its bonus.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearWeaponShowel: a ChanceToStun to stun the target before an attack, then 2 seconds of rest ---

namespace event_weapons_cpp {
constexpr int32_t kShovelRest = 2;
// The turtle weapon's quick dodge, in seconds.
constexpr double kQuickDodge = 0.1;
}  // namespace event_weapons_cpp

ZVS_FUNCTION_OF(GearWeaponShowelBuff, Activate) {
    self.Call(v<"SubPreAttack">);
    self.Call(v<"SubTime">, event_weapons_cpp::kShovelRest);
    self[v<"CanBash">] = true;
}
// The chance is drawn only while the stun is ready.
ZVS_FUNCTION_OF(GearWeaponShowelBuff, PreAttack) {
    if (!Value(self[v<"CanBash">]).AsBool()) return;
    const Value item = self[v<"Creator">];
    if (!Call(script<"check_chance">, item[v<"ChanceToStun">]).AsBool()) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Bash">].Call(v<"Play">, owner[v<"Target">], item[v<"Stun">]);
    self[v<"CanBash">] = false;
    self[v<"Time">] = Value(self[v<"SetTime">]);
}
ZVS_FUNCTION_OF(GearWeaponShowelBuff, TimeEnd) { self[v<"CanBash">] = true; }
// The rest pauses between fights; the buff lives on.
ZVS_FUNCTION_OF(GearWeaponShowelBuff, FightEnd) {}
ZVS_CONSTRUCTOR(GearWeaponShowel) {
    Inherit(script<"StructGear">);
    self[v<"ChanceToStun">] = 0.2;
    self[v<"Stun">] = 1;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponShowelBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponShowelBuff::PreAttack, buff.Object());
    buff[v<"TimeEnd">] = Method(m::GearWeaponShowelBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearWeaponShowelBuff::FightEnd, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponShowel, GetNum) { return Call(script<"get_percent">, self[v<"ChanceToStun">]); }
ZVS_METHOD(GearWeaponShowel, Stat) { return Call(script<"get_percent_string">, self[v<"ChanceToStun">]); }

// --- GearWeaponNinjaTurtle: one trick, picked by the level at every equip ---

// Any other level subscribes to nothing: the weapon does nothing.
ZVS_FUNCTION_OF(GearWeaponNinjaTurtleBuff, Activate) {
    self[v<"Stunned">] = false;
    const Value rarity = self[v<"Creator">][v<"Rarity">];
    if (rarity == 1) {
        self.Call(v<"SubPostAttack">);
        self.Call(v<"SubFightStart">);
    } else if (rarity == 2) {
        self.Call(v<"SubPreAttack">);
    } else if (rarity == 3) {
        self.Call(v<"SubPreGetDamage">);
    } else if (rarity == 4) {
        self.Call(v<"SubUpdate">);
    }
}
// Common: the first attack of each fight stuns the target.
ZVS_FUNCTION_OF(GearWeaponNinjaTurtleBuff, PostAttack) {
    if (Value(self[v<"Stunned">]).AsBool()) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Bash">].Call(v<"Play">, owner[v<"Target">], self[v<"Creator">][v<"Stun">]);
    self[v<"Stunned">] = true;
}
ZVS_FUNCTION_OF(GearWeaponNinjaTurtleBuff, FightStart) { self[v<"Stunned">] = false; }
// Rare: a chance that the attack about to be made is critical.
ZVS_FUNCTION_OF(GearWeaponNinjaTurtleBuff, PreAttack) {
    if (Call(script<"check_chance">, self[v<"Creator">][v<"ChanceToCrit">]).AsBool())
        self[v<"Owner">][v<"Stat">][v<"Crit">].Call(v<"Add">, 1);
}
// Mythical: a chance, drawn on every hit, of a quick dodge that takes this very hit.
ZVS_FUNCTION_OF(GearWeaponNinjaTurtleBuff, PreGetDamage) {
    const Value owner = self[v<"Owner">];
    if (Call(script<"check_chance">, self[v<"Creator">][v<"ChanceToDodge">]).AsBool() &&
        owner[v<"Stat">][v<"Dodge">].Call(v<"Get">) == 0)
        owner[v<"Spell">][v<"Dodge">].Call(v<"Play">, event_weapons_cpp::kQuickDodge);
}
// Epic: much faster attacks.
ZVS_FUNCTION_OF(GearWeaponNinjaTurtleBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"Creator">][v<"AttackSpeedUp">];
}
ZVS_CONSTRUCTOR(GearWeaponNinjaTurtle) {
    Inherit(script<"StructGear">);
    self[v<"Stun">] = 1;
    self[v<"ChanceToCrit">] = 0.3;
    self[v<"ChanceToDodge">] = 0.2;
    self[v<"AttackSpeedUp">] = 1.5;
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponNinjaTurtleBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponNinjaTurtleBuff::PostAttack, buff.Object());
    buff[v<"FightStart">] = Method(m::GearWeaponNinjaTurtleBuff::FightStart, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponNinjaTurtleBuff::PreAttack, buff.Object());
    buff[v<"PreGetDamage">] = Method(m::GearWeaponNinjaTurtleBuff::PreGetDamage, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponNinjaTurtleBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
// One whole text per level, with no number.
ZVS_METHOD(GearWeaponNinjaTurtle, Text) {
    return Call(script<"GetTextGear">, self[v<"TextType">], self[v<"Name">] + Value(self[v<"Rarity">]).String());
}

// --- GearWeaponExcalibur: the attack weapon with twice the level as its value ---

ZVS_CONSTRUCTOR(GearWeaponExcalibur) { Inherit(script<"GearWeaponAttackUp">); }
ZVS_METHOD(GearWeaponExcalibur, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackValue">] = self[v<"Rarity">] * 2;
}

}  // namespace gear
