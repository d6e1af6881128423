// The general artifacts, last group: crits for blocked and dodged hits, marks and maims that bring
// each other, poison with every attack, meteorites for shots and stunning bullets for deaths, and a
// companion for playing the hand's first card, which is then exhausted. Each is a StructArtifact
// that replaces only what differs.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace general_artifacts_4_cpp {
constexpr int32_t kStunBullet = 3;
}  // namespace general_artifacts_4_cpp

// --- ArtifactBlockAndDodgeGiveCrit: a crit charge for every blocked or dodged hit ---

ZVS_FUNCTION_OF(ArtifactBlockAndDodgeGiveCritBuff, Activate) {
    self.Call(v<"SubBlockDamage">);
    self.Call(v<"SubDodgeProc">);
}
ZVS_FUNCTION_OF(ArtifactBlockAndDodgeGiveCritBuff, BlockDamage) { self[v<"Owner">][v<"Spell">][v<"Crit">].Call(v<"Play">, 1); }
ZVS_FUNCTION_OF(ArtifactBlockAndDodgeGiveCritBuff, DodgeProc) { self[v<"Owner">][v<"Spell">][v<"Crit">].Call(v<"Play">, 1); }

ZVS_CONSTRUCTOR(ArtifactBlockAndDodgeGiveCrit) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactBlockAndDodgeGiveCritBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactBlockAndDodgeGiveCritBuff, BlockDamage);
    ARTIFACT_HANDLER(buff, ArtifactBlockAndDodgeGiveCritBuff, DodgeProc);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactBlockAndDodgeGiveCrit, TextStats) {
    return Call(script<"GetTextKeyWord">, "Blocking") + self[v<"Hero">][v<"Spell">][v<"Crit">].Call(v<"Text">);
}

// --- ArtifactMarkMaim: a mark brings maim, a maim brings marks, once a frame ---

ZVS_FUNCTION_OF(ArtifactMarkMaimBuff, Activate) {
    self.Call(v<"SubSpellMark">);
    self.Call(v<"SubSpellMaim">);
    self.Call(v<"SubUpdate">);
    self[v<"Proc">] = false;
}
ZVS_FUNCTION_OF(ArtifactMarkMaimBuff, Update) { self[v<"Proc">] = false; }
// As many maims as the fighter's marks, as the other way brings as many marks as its maims (the
// mark buff counts in Number).
ZVS_FUNCTION_OF(ArtifactMarkMaimBuff, SpellMark) {
    if (self[v<"Proc">].AsBool()) return;
    self[v<"Proc">] = true;
    self[v<"Owner">][v<"Spell">][v<"Maim">].Call(v<"Play">, Arg(0), Arg(1)[v<"Number">]);
}
ZVS_FUNCTION_OF(ArtifactMarkMaimBuff, SpellMaim) {
    if (self[v<"Proc">].AsBool()) return;
    self[v<"Proc">] = true;
    const Value maim = Arg(0);
    self[v<"Owner">][v<"Spell">][v<"Mark">].Call(v<"Play">, maim[v<"Owner">], maim[v<"Stack">]);
}

ZVS_CONSTRUCTOR(ArtifactMarkMaim) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactMarkMaimBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactMarkMaimBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactMarkMaimBuff, SpellMark);
    ARTIFACT_HANDLER(buff, ArtifactMarkMaimBuff, SpellMaim);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactMarkMaim, TextStats) {
    const Value spells = self[v<"Hero">][v<"Spell">];
    return spells[v<"Mark">].Call(v<"Text">) + spells[v<"Maim">].Call(v<"Text">);
}

// --- ArtifactAttacksPoison: a poison on the current target after every attack ---

ZVS_FUNCTION_OF(ArtifactAttacksPoisonBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(ArtifactAttacksPoisonBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Poison">].Call(v<"Play">, owner[v<"Target">], 1);
}

ZVS_CONSTRUCTOR(ArtifactAttacksPoison) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactAttacksPoisonBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactAttacksPoisonBuff, PostAttack);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactAttacksPoison, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Poison">].Call(v<"Text">); }

// --- ArtifactShotGainManaKillGainBullet: a meteorite per shot, BulletGain stun bullets per death ---

ZVS_FUNCTION_OF(ArtifactShotGainManaKillGainBulletBuff, Activate) {
    self.Call(v<"SubPreAttack">);
    self.Call(v<"SubDeadInBattle">);
}
// Before the attack: a bullet loaded now is the one this attack shoots.
ZVS_FUNCTION_OF(ArtifactShotGainManaKillGainBulletBuff, PreAttack) {
    const Value owner = self[v<"Owner">];
    if (Value(owner[v<"Stat">][v<"Bullet">][v<"ListBullet">]).Call(v<"Length">) > 0)
        owner[v<"Spell">][v<"Meteorite">].Call(v<"Play">);
}
// Any death, of either side.
ZVS_FUNCTION_OF(ArtifactShotGainManaKillGainBulletBuff, DeadInBattle) {
    const Value bullet = self[v<"Owner">][v<"Spell">][v<"Bullet">];
    const int64_t count = Value(self[v<"Creator">][v<"BulletGain">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) bullet.Call(v<"Play">, general_artifacts_4_cpp::kStunBullet);
}

ZVS_CONSTRUCTOR(ArtifactShotGainManaKillGainBullet) {
    Inherit(script<"StructArtifact">);
    self[v<"BulletGain">] = 3;
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactShotGainManaKillGainBulletBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactShotGainManaKillGainBulletBuff, PreAttack);
    ARTIFACT_HANDLER(buff, ArtifactShotGainManaKillGainBulletBuff, DeadInBattle);
    self[v<"ArtifactBuff">] = buff;
}
ZVS_METHOD(ArtifactShotGainManaKillGainBullet, GetNum) { return self[v<"BulletGain">]; }
ZVS_METHOD(ArtifactShotGainManaKillGainBullet, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Meteorite">].Call(v<"Text">); }

// --- ArtifactLeftCardSummonCompanionExhaust: the hand's first card played brings a companion ---

ZVS_FUNCTION_OF(ArtifactLeftCardSummonCompanionExhaustBuff, Activate) { self.Call(v<"SubCardPlay">); }
// The played card is still on the hand's list (only marked for removal); the two companions not
// chosen are made and dropped.
ZVS_FUNCTION_OF(ArtifactLeftCardSummonCompanionExhaustBuff, CardPlay) {
    const Value card = Arg(0);
    if (oHand[v<"Cards">].Call(v<"Find">, card) != Value(0)) return;
    const Value global = Global();
    const Value spells = self[v<"Owner">][v<"Spell">];
    spells[v<"Summon">].Call(v<"Play">, Call(fn<"choose">, NewFrom(Value(global[v<"MobMisha">])), NewFrom(Value(global[v<"MobWolf">])),
                                             NewFrom(Value(global[v<"MobCoffee">]))));
    spells[v<"Exhaust">].Call(v<"Play">, card);
}

ZVS_CONSTRUCTOR(ArtifactLeftCardSummonCompanionExhaust) {
    Inherit(script<"StructArtifact">);
    Value buff = New(script<"Buff">);
    ARTIFACT_HANDLER(buff, ArtifactLeftCardSummonCompanionExhaustBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactLeftCardSummonCompanionExhaustBuff, CardPlay);
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace artifact
