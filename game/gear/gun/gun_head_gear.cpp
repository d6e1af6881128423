// The gun hero's head gear: a speed-up for the fight for every kill of the wearer, attack for
// every few kills counted, and a target dummy on the wearer's side at every fight start.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

namespace gun_head_gear_cpp {
// A buff time that means "until the fight ends".
constexpr int32_t kUntilFightEnd = 9998;
// The summon spell's own effect.
constexpr int32_t kSummonEffect = 378;
}  // namespace gun_head_gear_cpp

// --- GearHeadKillAttackSpeedUp: SpdUp attack speed until the fight ends, per kill of the wearer ---

ZVS_FUNCTION_OF(GearHeadKillAttackSpeedUpBuff, Activate) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(GearHeadKillAttackSpeedUpBuff, DeadInBattle) {
    const Value owner = self[v<"Owner">];
    if (Value(Arg(0))[v<"killedBy">] != owner) return;
    owner[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"Creator">][v<"SpdUp">],
                                               gun_head_gear_cpp::kUntilFightEnd, true);
}
ZVS_CONSTRUCTOR(GearHeadKillAttackSpeedUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadKillAttackSpeedUpBuff::Activate, buff.Object());
    buff[v<"DeadInBattle">] = Method(m::GearHeadKillAttackSpeedUpBuff::DeadInBattle, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadKillAttackSpeedUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"SpdUp">] = self[v<"Rarity">] * 0.2 + 0.2;
    if (self[v<"Rarity">] == 5) self[v<"SpdUp">] = 2;
}
ZVS_METHOD(GearHeadKillAttackSpeedUp, GetNum) { return Call(script<"get_percent">, self[v<"SpdUp">]); }
ZVS_METHOD(GearHeadKillAttackSpeedUp, Stat) { return Call(script<"get_percent_string">, self[v<"SpdUp">]); }

// --- GearHeadKillStreakAttackUp: AtckUp attack for every KillGoal kills counted ---

ZVS_FUNCTION_OF(GearHeadKillStreakAttackUpBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearHeadKillStreakAttackUpBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"Creator">].Call(v<"AttackUp">);
}
ZVS_CONSTRUCTOR(GearHeadKillStreakAttackUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadKillStreakAttackUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearHeadKillStreakAttackUpBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadKillStreakAttackUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"KillGoal">] = 8 - self[v<"Rarity">];
    self[v<"AtckUp">] = 1;
}
// Whole goals of the kill count, as whole numbers.
ZVS_METHOD(GearHeadKillStreakAttackUp, AttackUp) {
    const int64_t kills = self[v<"Hero">][v<"Stat">][v<"KillStreak">].Call(v<"Get">).AsInt64();
    const int64_t goal = Value(self[v<"KillGoal">]).AsInt64();
    return Value(static_cast<double>(kills / goal)) * self[v<"AtckUp">];
}
ZVS_METHOD(GearHeadKillStreakAttackUp, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"KillGoal">]);
    numbers.Push(self[v<"AtckUp">]);
    return numbers;
}
ZVS_METHOD(GearHeadKillStreakAttackUp, Stat) { return self.Call(v<"AttackUp">); }

// --- GearHeadFightStartSummonTarget: a target dummy of TargetHp on the wearer's side every fight ---

ZVS_FUNCTION_OF(GearHeadFightStartSummonTargetBuff, Activate) { self.Call(v<"SubFightStart">); }
// Straight into the fight, not through the summon spell.
ZVS_FUNCTION_OF(GearHeadFightStartSummonTargetBuff, FightStart) {
    Value dummy = New(script<"MobTarget">, self[v<"Creator">][v<"TargetHp">]);
    dummy[v<"Side">] = Value(self[v<"Owner">][v<"Side">]);
    Call(script<"AddFighter">, dummy);
    New(script<"StructEffect">, dummy, gun_head_gear_cpp::kSummonEffect);
}
ZVS_CONSTRUCTOR(GearHeadFightStartSummonTarget) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadFightStartSummonTargetBuff::Activate, buff.Object());
    buff[v<"FightStart">] = Method(m::GearHeadFightStartSummonTargetBuff::FightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadFightStartSummonTarget, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"TargetHp">] = (self[v<"Rarity">] + 1) * 5;
}
ZVS_METHOD(GearHeadFightStartSummonTarget, GetNum) { return Value(self[v<"TargetHp">]); }
ZVS_METHOD(GearHeadFightStartSummonTarget, Stat) { return Value(self[v<"TargetHp">]); }

}  // namespace gear
