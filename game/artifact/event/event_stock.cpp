// The event artifact stock, top-level code run once at start-up: its forty-one artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

// Each entry spells the artifact's name twice, once as the global key and once as the script to
// bind, and nothing here compares the two. A mismatch would file one constructor under another's
// name, and a key used twice would keep only the later binding. Change both spellings together.
ZVS_GLOBAL_SCRIPT(ArtifactEventStock) {
    // The handlers read the same struct: ArtifactSummonRobot takes MobTankRobot out of Global()
    // and hands it to NewFrom. An entry stored here can be looked up by name in the same way.
    Obj global = Global();
    // Method only wraps the constructor and does not run it, so no artifact or buff exists after
    // this script. The default-constructed Obj() ties the entry to no particular artifact.
    global[v<"ArtifactChanceToBlockDamage">] = Method(script<"ArtifactChanceToBlockDamage">, Obj());
    global[v<"ArtifactDeleteEvents">] = Method(script<"ArtifactDeleteEvents">, Obj());
    global[v<"ArtifactRadiationProtection">] = Method(script<"ArtifactRadiationProtection">, Obj());
    global[v<"ArtifactBandits">] = Method(script<"ArtifactBandits">, Obj());
    global[v<"ArtifactDamageReflection">] = Method(script<"ArtifactDamageReflection">, Obj());
    global[v<"ArtifactCardBack">] = Method(script<"ArtifactCardBack">, Obj());
    global[v<"ArtifactTripleCardPlay">] = Method(script<"ArtifactTripleCardPlay">, Obj());
    global[v<"ArtifactBlockCardGetting">] = Method(script<"ArtifactBlockCardGetting">, Obj());
    global[v<"ArtifactPetDamageUp">] = Method(script<"ArtifactPetDamageUp">, Obj());
    global[v<"ArtifactPetDamageDown">] = Method(script<"ArtifactPetDamageDown">, Obj());
    global[v<"ArtifactPetCat">] = Method(script<"ArtifactPetCat">, Obj());
    global[v<"ArtifactGetCard">] = Method(script<"ArtifactGetCard">, Obj());
    global[v<"ArtifactDamagePerSecond">] = Method(script<"ArtifactDamagePerSecond">, Obj());
    global[v<"ArtifactTripleOrNonePlayCard">] = Method(script<"ArtifactTripleOrNonePlayCard">, Obj());
    global[v<"ArtifactChanceReflect">] = Method(script<"ArtifactChanceReflect">, Obj());
    global[v<"ArtifactGetDamageAttackUp">] = Method(script<"ArtifactGetDamageAttackUp">, Obj());
    global[v<"ArtifactSpdDownAttackUp">] = Method(script<"ArtifactSpdDownAttackUp">, Obj());
    global[v<"ArtifactAttackUpForCurse">] = Method(script<"ArtifactAttackUpForCurse">, Obj());
    // Not a repeat of ArtifactSpdDownAttackUp above: the same words in another order make a
    // separate key and a separate constructor.
    global[v<"ArtifactAttackUpSpdDown">] = Method(script<"ArtifactAttackUpSpdDown">, Obj());
    global[v<"ArtifactMarkGetCrit">] = Method(script<"ArtifactMarkGetCrit">, Obj());
    global[v<"ArtifactBadPotion">] = Method(script<"ArtifactBadPotion">, Obj());
    global[v<"ArtifactExcaliburHandle">] = Method(script<"ArtifactExcaliburHandle">, Obj());
    global[v<"ArtifactExcalibur">] = Method(script<"ArtifactExcalibur">, Obj());
    // The whole name is the key, so this does not touch the shorter ArtifactBlockCardGetting
    // entry.
    global[v<"ArtifactBlockCardGettingAttackPlayLeftCard">] = Method(script<"ArtifactBlockCardGettingAttackPlayLeftCard">, Obj());
    global[v<"ArtifactBlockForeverAddBlock">] = Method(script<"ArtifactBlockForeverAddBlock">, Obj());
    global[v<"ArtifactCurseCactus">] = Method(script<"ArtifactCurseCactus">, Obj());
    global[v<"ArtifactGoblinSkill">] = Method(script<"ArtifactGoblinSkill">, Obj());
    global[v<"ArtifactAttacksLoadBullet">] = Method(script<"ArtifactAttacksLoadBullet">, Obj());
    global[v<"ArtifactGiveDefenseCard">] = Method(script<"ArtifactGiveDefenseCard">, Obj());
    // From here to the end, the entries follow the order in which event_artifacts_3.cpp defines
    // its constructors.
    global[v<"ArtifactAttackUpForCard">] = Method(script<"ArtifactAttackUpForCard">, Obj());
    global[v<"ArtifactBigHpSlowAttack">] = Method(script<"ArtifactBigHpSlowAttack">, Obj());
    global[v<"ArtifactMeteorLoadBullets">] = Method(script<"ArtifactMeteorLoadBullets">, Obj());
    // "Multy" is part of the name the constructor is defined under, so a respelling has to reach
    // the definition as well as both places here.
    global[v<"ArtifactLeftCardMultyPlayExhaust">] = Method(script<"ArtifactLeftCardMultyPlayExhaust">, Obj());
    global[v<"ArtifactAttackForSound">] = Method(script<"ArtifactAttackForSound">, Obj());
    // The constructor draws RaritySelect when it runs, so the draw belongs to each joker made and
    // not to this binding.
    global[v<"ArtifactJoker">] = Method(script<"ArtifactJoker">, Obj());
    global[v<"ArtifactSummonRobot">] = Method(script<"ArtifactSummonRobot">, Obj());
    global[v<"ArtifactTakeDamageGiveMana">] = Method(script<"ArtifactTakeDamageGiveMana">, Obj());
    global[v<"ArtifactDefenseForCard">] = Method(script<"ArtifactDefenseForCard">, Obj());
    global[v<"ArtifactGetRandomClassCard">] = Method(script<"ArtifactGetRandomClassCard">, Obj());
    global[v<"ArtifactKillConfusion">] = Method(script<"ArtifactKillConfusion">, Obj());
    // The key is separate from the buff's own Name, "C4", which the constructor sets; renaming one
    // leaves the other as it was.
    global[v<"ArtifactC4">] = Method(script<"ArtifactC4">, Obj());
}

}  // namespace artifact
