// The hungry hero's artifacts: attack speed from current health (its starting one), a larger
// maximum, a card for every stretch of health lost or healed, maim with every attack, overhealing
// turned into damage, and a chance of an extra attack.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace hungry_artifacts_cpp {
constexpr double kFullSpeedHp = 25;
constexpr double kFastest = 0.01;
}  // namespace hungry_artifacts_cpp

// --- ArtifactAttackSpeedForHp: attack time times 25 / health, between 1/100 and 1 ---

ZVS_FUNCTION_OF(ArtifactAttackSpeedForHpBuff, Activate) { self.Call(v<"SubUpdate">); }
// No health at all divides by 0: the infinite share is held to 1.
ZVS_FUNCTION_OF(ArtifactAttackSpeedForHpBuff, Update) {
    namespace k = hungry_artifacts_cpp;
    const Value stats = self[v<"Owner">][v<"Stat">];
    Value time = stats[v<"AttackTime">];
    const double hp = Value(stats[v<"Hp">].Call(v<"Get">)).AsReal();
    const double share = hp == 0 ? 1 : Value(Call(fn<"clamp">, k::kFullSpeedHp / hp, k::kFastest, 1)).AsReal();
    self[v<"AttackSpd">] = Value(time[v<"Value">]) * share;
    time[v<"Extra">] -= Value(time[v<"Value">]) - Value(self[v<"AttackSpd">]);
}

ZVS_CONSTRUCTOR(ArtifactAttackSpeedForHp) {
    Inherit(script<"StructArtifact">);
    self[v<"SpdForHp">] = 0.02;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttackSpeedForHpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackSpeedForHpBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAttackSpeedForHp, GetNum) { return Call(script<"get_percent">, self[v<"SpdForHp">]); }

// --- ArtifactIncreaseMaxHp: MaxHpPercent more maximum health, healed at once ---

// The one frame's Extra lets the heal pass the old maximum; the lasting raise is PercentUp.
ZVS_FUNCTION_OF(ArtifactIncreaseMaxHpBuff, Activate) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    Value maxHp = stats[v<"MaxHp">];
    self[v<"MaxHpAdd">] = self[v<"Creator">][v<"MaxHpPercent">] * maxHp[v<"Value">];
    maxHp[v<"Extra">] += self[v<"MaxHpAdd">];
    stats[v<"Hp">].Call(v<"Add">, self[v<"MaxHpAdd">]);
    self.Call(v<"SubPreUpdate">);
}
ZVS_FUNCTION_OF(ArtifactIncreaseMaxHpBuff, PreUpdate) {
    Value maxHp = self[v<"Owner">][v<"Stat">][v<"MaxHp">];
    maxHp[v<"PercentUp">] += self[v<"Creator">][v<"MaxHpPercent">];
}

ZVS_CONSTRUCTOR(ArtifactIncreaseMaxHp) {
    Inherit(script<"StructArtifact">);
    self[v<"MaxHpPercent">] = 0.5;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseMaxHpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseMaxHpBuff, PreUpdate);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactIncreaseMaxHp, GetNum) { return Call(script<"get_percent">, self[v<"MaxHpPercent">]); }

// --- ArtifactDrawWhenHpChange: a card for every HpChangeTrigger health lost or healed ---

ZVS_FUNCTION_OF(ArtifactDrawWhenHpChangeBuff, Activate) {
    self[v<"HpChange">] = 0;
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubHeal">);
}
// More than the trigger draws one card, however much more; the remainder carries over.
ZVS_FUNCTION_OF(ArtifactDrawWhenHpChangeBuff, ChangeHp) {
    const Value trigger = self[v<"Creator">][v<"HpChangeTrigger">];
    self[v<"HpChange">] += Arg(0);
    if (Value(self[v<"HpChange">]) > trigger) self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"Play">);
    self[v<"HpChange">] = Value(self[v<"HpChange">]) % trigger;
}
ZVS_FUNCTION_OF(ArtifactDrawWhenHpChangeBuff, GetDamage) { self.Call(v<"ChangeHp">, self[v<"Owner">][v<"getDamage">]); }
ZVS_FUNCTION_OF(ArtifactDrawWhenHpChangeBuff, Heal) { self.Call(v<"ChangeHp">, Arg(0)); }

ZVS_CONSTRUCTOR(ArtifactDrawWhenHpChange) {
    Inherit(script<"StructArtifact">);
    self[v<"HpChangeTrigger">] = 25;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactDrawWhenHpChangeBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDrawWhenHpChangeBuff, ChangeHp);
    ARTIFACT_HANDLER(buff, ArtifactDrawWhenHpChangeBuff, GetDamage);
    ARTIFACT_HANDLER(buff, ArtifactDrawWhenHpChangeBuff, Heal);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactDrawWhenHpChange, GetNum) { return self[v<"HpChangeTrigger">]; }

// --- ArtifactAttacksMaim: a maim on the current target after every attack ---

ZVS_FUNCTION_OF(ArtifactAttacksMaimBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(ArtifactAttacksMaimBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Maim">].Call(v<"Play">, owner[v<"Target">], 1);
}

ZVS_CONSTRUCTOR(ArtifactAttacksMaim) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttacksMaimBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttacksMaimBuff, PostAttack);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAttacksMaim, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Maim">].Call(v<"Text">); }

// --- ArtifactHealDealDamage: the heal that did not fit hits the target ---

ZVS_FUNCTION_OF(ArtifactHealDealDamageBuff, Activate) { self.Call(v<"SubHeal">); }
// With no target the overheal is lost.
ZVS_FUNCTION_OF(ArtifactHealDealDamageBuff, Heal) {
    const Value gained = Arg(0), wanted = Arg(1);
    if (!(gained < wanted)) return;
    const Value target = self[v<"Owner">][v<"Target">];
    if (Call(script<"check_noone">, target).AsBool()) return;
    target.Call(v<"GetDamage">, wanted - gained);
}

ZVS_CONSTRUCTOR(ArtifactHealDealDamage) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactHealDealDamageBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactHealDealDamageBuff, Heal);
    self[v<"ArtifactBuff">] = buff;
}

// --- ArtifactChanceExtraAttack: a Chance of another attack after every attack ---

ZVS_FUNCTION_OF(ArtifactChanceExtraAttackBuff, Activate) { self.Call(v<"SubPostAttack">); }
// The extra attack raises this again: chains run until the fighter's limit of attacks.
ZVS_FUNCTION_OF(ArtifactChanceExtraAttackBuff, PostAttack) {
    if (Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactChanceExtraAttack) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.33;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactChanceExtraAttackBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactChanceExtraAttackBuff, PostAttack);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactChanceExtraAttack, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }

}  // namespace artifact
