// Gear that puts its wearer into a stance each time a count of its events reaches the goal. The
// attack-stance weapon is the base: it counts attacks; its children change the stance entered
// and, some of them, the event counted. The parry helmet gives parry charges before each fight.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

namespace stance_entering_cpp {
enum Stance { kAttack = 0, kDefense = 1, kCool = 2 };
// The stance spell compares types as whole numbers.
Value Type(int32_t stance) {
    Value type;
    type.Raw().InitInt32(stance);
    return type;
}
}  // namespace stance_entering_cpp

// The count restarts at every equip; the buff joins the list its item counts.
ZVS_FUNCTION_OF(GearStanceCountBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"Subcribe">);
}
// The count goes back to 0 before the stance is entered, even when the wearer is already in it.
ZVS_FUNCTION_OF(GearStanceCountBuff, Count) {
    self[v<"AttackNum">] += 1;
    const Value item = self[v<"Creator">];
    if (self[v<"AttackNum">] >= item[v<"AttackNeed">]) {
        self[v<"AttackNum">] = 0;
        self[v<"Owner">][v<"Spell">][v<"Stance">].Call(v<"Play">, item[v<"Stance">]);
    }
}

namespace stance_entering_cpp {
// A counting buff that joins the list of `subscribe` and counts through the handler `handler`.
template <typename Subscribe, typename Handler>
Value CountingBuff(ScriptFrame& f, Subscribe subscribe, Handler handler) {
    Value buff = f.New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Subcribe">] = Value(buff[subscribe]);
    buff[v<"Activate">] = f.Method(m::GearStanceCountBuff::Activate, buff.Object());
    buff[handler] = f.Method(m::GearStanceCountBuff::Count, buff.Object());
    return buff;
}
}  // namespace stance_entering_cpp

// --- GearWeaponAttackEnterAttackStance: the attack stance every AttackNeed attacks ---

ZVS_CONSTRUCTOR(GearWeaponAttackEnterAttackStance) {
    Inherit(script<"StructGear">);
    self[v<"Stance">] = stance_entering_cpp::Type(stance_entering_cpp::kAttack);
    self[v<"GearBuff">] = stance_entering_cpp::CountingBuff(*this, v<"SubPreAttack">, v<"PreAttack">);
}
ZVS_METHOD(GearWeaponAttackEnterAttackStance, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNeed">] = 5 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponAttackEnterAttackStance, GetNum) { return Value(self[v<"AttackNeed">]); }
ZVS_METHOD(GearWeaponAttackEnterAttackStance, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNeed">]);
}

// --- The weapons that enter the defense or the cool stance instead ---

ZVS_CONSTRUCTOR(GearWeaponAttackEnterDefenseStance) {
    Inherit(script<"GearWeaponAttackEnterAttackStance">);
    self[v<"Stance">] = stance_entering_cpp::Type(stance_entering_cpp::kDefense);
}
ZVS_CONSTRUCTOR(GearWeaponAttackEnterCoolioStance) {
    Inherit(script<"GearWeaponAttackEnterAttackStance">);
    self[v<"Stance">] = stance_entering_cpp::Type(stance_entering_cpp::kCool);
}

// --- GearHeadStanceParryEnterDefenseStance: the defense stance every AttackNeed parried hits ---

ZVS_CONSTRUCTOR(GearHeadStanceParryEnterDefenseStance) {
    Inherit(script<"GearWeaponAttackEnterAttackStance">);
    self[v<"Stance">] = stance_entering_cpp::Type(stance_entering_cpp::kDefense);
    self[v<"GearBuff">] = stance_entering_cpp::CountingBuff(*this, v<"SubParry">, v<"Parry">);
}

// --- The two that count the hits their wearer takes (hits that land: not dodged nor blocked) ---

ZVS_CONSTRUCTOR(GearHeadGetDamageEnterCoolioStance) {
    Inherit(script<"GearWeaponAttackEnterAttackStance">);
    self[v<"Stance">] = stance_entering_cpp::Type(stance_entering_cpp::kCool);
    self[v<"GearBuff">] = stance_entering_cpp::CountingBuff(*this, v<"SubGetDamage">, v<"GetDamage">);
}
ZVS_CONSTRUCTOR(GearBootsGetDamageEnterDefenseStance) {
    Inherit(script<"GearWeaponAttackEnterAttackStance">);
    self[v<"Stance">] = stance_entering_cpp::Type(stance_entering_cpp::kDefense);
    self[v<"GearBuff">] = stance_entering_cpp::CountingBuff(*this, v<"SubGetDamage">, v<"GetDamage">);
}

// --- GearBootsStanceExitEnterCoolioStance: the cool stance every AttackNeed stances left ---

ZVS_CONSTRUCTOR(GearBootsStanceExitEnterCoolioStance) {
    Inherit(script<"GearWeaponAttackEnterAttackStance">);
    self[v<"Stance">] = stance_entering_cpp::Type(stance_entering_cpp::kCool);
    self[v<"GearBuff">] = stance_entering_cpp::CountingBuff(*this, v<"SubSpellStanceEnd">, v<"SpellStanceEnd">);
}
ZVS_METHOD(GearBootsStanceExitEnterCoolioStance, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNeed">] = 6 - self[v<"Rarity">];
}

// --- GearHeadGetParry: Parry parry charges at the start of every fight ---

ZVS_FUNCTION_OF(GearHeadGetParryBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(GearHeadGetParryBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"Parry">].Call(v<"Play">, self[v<"Creator">][v<"Parry">]);
}

ZVS_CONSTRUCTOR(GearHeadGetParry) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadGetParryBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearHeadGetParryBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadGetParry, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Parry">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearHeadGetParry, GetNum) { return Value(self[v<"Parry">]); }
ZVS_METHOD(GearHeadGetParry, Stat) { return Value(self[v<"Parry">]); }

}  // namespace gear
