// The negative hero's artifacts: block for every debuff received (its starting one), speed for
// every debuff carried, a random debuff on a random fighter after each attack, debuffs thrown onto
// the target, attack for blocked hits, and one more block from every block gain.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace negative_artifacts_cpp {
constexpr double kDebuff = 2;
constexpr double kSlowTime = 0.5;
inline bool IsDebuff(const Value& buff) { return Value(buff[v<"Type">]) == Value(kDebuff); }
}  // namespace negative_artifacts_cpp

// --- ArtifactBlockForDebuff: a block for every debuff received, stacked again or new ---

ZVS_FUNCTION_OF(ArtifactBlockForDebuffBuff, Activate) { self.Call(v<"SubGetBuff">); }
ZVS_FUNCTION_OF(ArtifactBlockForDebuffBuff, GetBuff) {
    self[v<"Debuff">] = Value(Arg(0));
    if (negative_artifacts_cpp::IsDebuff(self[v<"Debuff">])) self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(ArtifactBlockForDebuff) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactBlockForDebuffBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlockForDebuffBuff, GetBuff);
}

// --- ArtifactSpdUpForDebuff: SpdUp more attack speed per debuff carried, by their stacks ---

ZVS_FUNCTION_OF(ArtifactSpdUpForDebuffBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self[v<"DebuffCount">] = 0;
}
// A debuff counting elsewhere than its Stack (a mark) counts one.
ZVS_FUNCTION_OF(ArtifactSpdUpForDebuffBuff, Update) {
    const Value owner = self[v<"Owner">];
    self[v<"DebuffCount">] = 0;
    const Value active = Value(owner[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">);
    for (Value buff : active.Elements())
        if (negative_artifacts_cpp::IsDebuff(buff)) self[v<"DebuffCount">] += Call(fn<"max">, 1, buff[v<"Stack">]);
    owner[v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"DebuffCount">] * self[v<"Creator">][v<"SpdUp">];
}

ZVS_CONSTRUCTOR(ArtifactSpdUpForDebuff) {
    Inherit(script<"StructArtifact">);
    self[v<"SpdUp">] = 0.15;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactSpdUpForDebuffBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactSpdUpForDebuffBuff, Update);
}
ZVS_METHOD(ArtifactSpdUpForDebuff, GetNum) { return Call(script<"get_percent">, self[v<"SpdUp">]); }

// --- ArtifactAttackApplyRandomDebuff: a random debuff on a random fighter after every attack ---

ZVS_FUNCTION_OF(ArtifactAttackApplyRandomDebuffBuff, Activate) { self.Call(v<"SubPostAttack">); }
// Any fighter of the fight, the owner included; the owner's own spells cast it.
ZVS_FUNCTION_OF(ArtifactAttackApplyRandomDebuffBuff, PostAttack) {
    self[v<"Effect">] = Call(fn<"irandom">, 3);
    const Value victim = Value(Fight[v<"Fighters">]).Call(v<"FindRandom">);
    const Value spells = self[v<"Owner">][v<"Spell">];
    switch (Value(self[v<"Effect">]).AsInt64()) {
        case 0: spells[v<"Poison">].Call(v<"Play">, victim, 1); break;
        case 1: spells[v<"Maim">].Call(v<"Play">, victim, 1); break;
        case 2: spells[v<"Mark">].Call(v<"Play">, victim, 1); break;
        default: spells[v<"AttackSpeedDown">].Call(v<"Play">, victim, 1, negative_artifacts_cpp::kSlowTime, true); break;
    }
}

ZVS_CONSTRUCTOR(ArtifactAttackApplyRandomDebuff) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactAttackApplyRandomDebuffBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttackApplyRandomDebuffBuff, PostAttack);
}

// --- ArtifactReflectDebuff: a debuff received goes, by Chance, onto the owner's target ---

ZVS_FUNCTION_OF(ArtifactReflectDebuffBuff, Activate) {
    self.Call(v<"SubGetBuff">);
    self[v<"Debuff">] = noone;
}
// The same buff moves with all it holds; with no target to throw it at, it stays.
ZVS_FUNCTION_OF(ArtifactReflectDebuffBuff, GetBuff) {
    self[v<"Debuff">] = Value(Arg(0));
    const Value debuff = self[v<"Debuff">];
    if (!negative_artifacts_cpp::IsDebuff(debuff) || !Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) return;
    const Value target = self[v<"Owner">][v<"Target">];
    if (Call(script<"check_noone">, target).AsBool()) return;
    debuff.Call(v<"Clear">);
    debuff.Call(v<"Init">, debuff[v<"Creator">], target);
}

ZVS_CONSTRUCTOR(ArtifactReflectDebuff) {
    Inherit(script<"StructArtifact">);
    self[v<"Chance">] = 0.5;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactReflectDebuffBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactReflectDebuffBuff, GetBuff);
}
ZVS_METHOD(ArtifactReflectDebuff, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }

// --- ArtifactBlockAttackAdd: a blocked hit's damage as attack for Time seconds ---

ZVS_FUNCTION_OF(ArtifactBlockAttackAddBuff, Activate) { self.Call(v<"SubBlockDamage">); }
ZVS_FUNCTION_OF(ArtifactBlockAttackAddBuff, BlockDamage) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"AttackAdd">].Call(v<"Play">, owner[v<"sourceGetDamage">], self[v<"Creator">][v<"Time">], true);
}

ZVS_CONSTRUCTOR(ArtifactBlockAttackAdd) {
    Inherit(script<"StructArtifact">);
    self[v<"Time">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBlockAttackAddBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlockAttackAddBuff, BlockDamage);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBlockAttackAdd, GetNum) { return self[v<"Time">]; }
ZVS_METHOD(ArtifactBlockAttackAdd, TextStats) { return Call(script<"GetTextKeyWord">, "Block"); }

// --- ArtifactIncreaseBlock: BlockAdd more for every block gained ---

ZVS_FUNCTION_OF(ArtifactIncreaseBlockBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ArtifactIncreaseBlockBuff, Update) {
    Value block = self[v<"Owner">][v<"Stat">][v<"Block">];
    block[v<"ExtraAdd">] += self[v<"Creator">][v<"BlockAdd">];
}

ZVS_CONSTRUCTOR(ArtifactIncreaseBlock) {
    Inherit(script<"StructArtifact">);
    self[v<"BlockAdd">] = 1;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseBlockBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseBlockBuff, Update);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactIncreaseBlock, GetNum) { return self[v<"BlockAdd">]; }
ZVS_METHOD(ArtifactIncreaseBlock, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Block">].Call(v<"Text">); }

}  // namespace artifact
