// The engineer hero's artifacts: armour for the damage it and its summons deal, draining steadily
// (its starting one) or not, blasts through the ranks of the fallen, Accurate spread by its kills,
// larger armour gains after a block, and doubled attack for the hero's first artifact.
#include "game/artifact/artifact_kit.h"

namespace artifact {

using namespace zvs;
using namespace objects;

namespace engineer_artifacts_cpp {
// The explosion the meteorite and the bombs make.
constexpr int32_t kExplosionSound = 205;
constexpr double kArmorUpTime = 2;
constexpr double kDrainShare = 5;

// The owner, or one of the owner's summons.
inline bool ByOwner(const Value& attacker, const Value& owner) {
    if (attacker == Value(noone)) return false;
    return attacker == owner || Value(attacker[v<"Creator">]) == owner;
}
}  // namespace engineer_artifacts_cpp

// --- ArtifactRally: ArmorGain armour for every hit the owner deals; armour drains all the time ---

ZVS_FUNCTION_OF(ArtifactRallyBuff, Activate) {
    self[v<"ArmorReduce">] = 0;
    self.Call(v<"SubTakeDamage">);
    self.Call(v<"SubUpdate">);
    self[v<"ArmorGain">] = Value(self[v<"Creator">][v<"ArmorGain">]);
}
ZVS_FUNCTION_OF(ArtifactRallyBuff, TakeDamage) {
    const Value owner = self[v<"Owner">];
    if (engineer_artifacts_cpp::ByOwner(Arg(2), owner)) owner[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, self[v<"ArmorGain">]);
}
// A fifth of the armour a second, at least a point; whole points go, the fraction carries over.
ZVS_FUNCTION_OF(ArtifactRallyBuff, Update) {
    const Value armor = self[v<"Owner">][v<"Stat">][v<"Armor">];
    self[v<"ArmorReduce">] += Call(fn<"max">, 1, armor.Call(v<"Get">) / engineer_artifacts_cpp::kDrainShare) *
                              Global()[v<"TimeCoefficient">] / 60;
    armor.Call(v<"Reduce">, Call(fn<"floor">, self[v<"ArmorReduce">]));
    self[v<"ArmorReduce">] = Call(fn<"frac">, self[v<"ArmorReduce">]);
}

ZVS_CONSTRUCTOR(ArtifactRally) {
    Inherit(script<"StructArtifact">);
    self[v<"ArmorGain">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Name">] = "Rally";
    ARTIFACT_HANDLER(buff, ArtifactRallyBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactRallyBuff, TakeDamage);
    ARTIFACT_HANDLER(buff, ArtifactRallyBuff, Update);
}
ZVS_METHOD(ArtifactRally, GetNum) { return self[v<"ArmorGain">]; }

// --- ArtifactEnemiesGetBombDeathrattle: a fallen enemy's allies each take the owner's attack ---

ZVS_FUNCTION_OF(ArtifactEnemiesGetBombDeathrattleBuff, Activate) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(ArtifactEnemiesGetBombDeathrattleBuff, DeadInBattle) {
    const Value owner = self[v<"Owner">];
    const Value dead = Arg(0);
    if (Value(dead[v<"Side">]) == Value(owner[v<"Side">])) return;
    const Value allies = dead.Call(v<"GetBuddies">).Call(v<"GetArray">);
    for (Value fighter : allies.Elements()) fighter.Call(v<"GetDamage">, owner[v<"Stat">][v<"Attack">].Call(v<"Get">), owner);
    oSound.Call(v<"Play">, engineer_artifacts_cpp::kExplosionSound);
}

ZVS_CONSTRUCTOR(ArtifactEnemiesGetBombDeathrattle) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactEnemiesGetBombDeathrattleBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactEnemiesGetBombDeathrattleBuff, DeadInBattle);
}

// --- ArtifactKillApplyAccurate: the owner's kill puts Accurate on each of the victim's allies ---

ZVS_FUNCTION_OF(ArtifactKillApplyAccurateBuff, Activate) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(ArtifactKillApplyAccurateBuff, DeadInBattle) {
    const Value owner = self[v<"Owner">];
    const Value dead = Arg(0);
    if (Value(dead[v<"killedBy">]) != owner) return;
    const Value accurate = owner[v<"Spell">][v<"Accurate">];
    const Value allies = dead.Call(v<"GetBuddies">).Call(v<"GetArray">);
    for (Value fighter : allies.Elements()) accurate.Call(v<"Play">, fighter);
}

ZVS_CONSTRUCTOR(ArtifactKillApplyAccurate) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactKillApplyAccurateBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactKillApplyAccurateBuff, DeadInBattle);
}

// --- ArtifactRallyUp: armour equal to the damage the owner deals ---

ZVS_FUNCTION_OF(ArtifactRallyUpBuff, Activate) { self.Call(v<"SubTakeDamage">); }
ZVS_FUNCTION_OF(ArtifactRallyUpBuff, TakeDamage) {
    const Value owner = self[v<"Owner">];
    if (engineer_artifacts_cpp::ByOwner(Arg(2), owner)) owner[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, Arg(0));
}

ZVS_CONSTRUCTOR(ArtifactRallyUp) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactRallyUpBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactRallyUpBuff, TakeDamage);
}

// --- ArtifactIncreaseArmorUpForBlock: armour gains ArmorPercent larger for a while after a block ---

ZVS_FUNCTION_OF(ArtifactIncreaseArmorUpBuff, Activate) {
    self[v<"ArmorPercent">] = Value(self[v<"Creator">][v<"Creator">][v<"ArmorPercent">]);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, engineer_artifacts_cpp::kArmorUpTime);
}
ZVS_FUNCTION_OF(ArtifactIncreaseArmorUpBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Armor">][v<"PercentAdd">] += self[v<"ArmorPercent">];
}

ZVS_FUNCTION_OF(ArtifactIncreaseArmorUpForBlockBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubBlockDamage">);
}
// Each block its own timed boost; boosts alive together add up.
ZVS_FUNCTION_OF(ArtifactIncreaseArmorUpForBlockBuff, BlockDamage) {
    Value boost = New(script<"Buff">);
    boost[v<"Name">] = "IncreaseArmorUp";
    ARTIFACT_HANDLER(boost, ArtifactIncreaseArmorUpBuff, Activate);
    ARTIFACT_HANDLER(boost, ArtifactIncreaseArmorUpBuff, Update);
    boost.Call(v<"Init">, self, self[v<"Owner">]);
}

ZVS_CONSTRUCTOR(ArtifactIncreaseArmorUpForBlock) {
    Inherit(script<"StructArtifact">);
    self[v<"Time">] = 2;
    self[v<"ArmorPercent">] = 0.5;
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactIncreaseArmorUpForBlockBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactIncreaseArmorUpForBlockBuff, BlockDamage);
}
ZVS_METHOD(ArtifactIncreaseArmorUpForBlock, GetNum) {
    return kit::Numbers(Call(fn<"array_create">, 0), {Call(script<"get_percent">, self[v<"ArmorPercent">]), self[v<"Time">]});
}

// --- ArtifactDoubleDamageDeleteFirstArt: double attack; the hero's first artifact off meanwhile ---

// Played before it joins the list: the first of those held before it goes.
ZVS_FUNCTION_OF(ArtifactDoubleDamageDeleteFirstArtBuff, Activate) {
    self[v<"FisrtArt">] = noone;
    const Value held = self[v<"Owner">][v<"ListArtifacts">];
    if (held.Call(v<"Length">) > 0) {
        self[v<"FisrtArt">] = held.Call(v<"Find">, 0);
        const Value first = self[v<"FisrtArt">];
        if (first.IsInstanceof(script<"StructArtifact">)) first.Call(v<"TakeOff">);
    }
    self.Call(v<"SubUpdate">);
}
ZVS_FUNCTION_OF(ArtifactDoubleDamageDeleteFirstArtBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"PercentUp">] += 1;
}
// Given back at the end of the list, not in its old place.
ZVS_FUNCTION_OF(ArtifactDoubleDamageDeleteFirstArtBuff, PreClear) {
    const Value first = self[v<"FisrtArt">];
    if (first.IsInstanceof(script<"StructArtifact">)) first.Call(v<"Equip">);
}

ZVS_CONSTRUCTOR(ArtifactDoubleDamageDeleteFirstArt) {
    Inherit(script<"StructArtifact">);
    Value buff = self[v<"ArtifactBuff">];
    ARTIFACT_HANDLER(buff, ArtifactDoubleDamageDeleteFirstArtBuff, Activate);
    ARTIFACT_HANDLER(buff, ArtifactDoubleDamageDeleteFirstArtBuff, Update);
    ARTIFACT_HANDLER(buff, ArtifactDoubleDamageDeleteFirstArtBuff, PreClear);
}

}  // namespace artifact
