// The general artifact stock, top-level code run once at start-up: the artifact base and the
// stock's forty-nine artifact constructors reachable by their own names from the global struct,
// in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

// Nothing is constructed while this runs: each statement stores a callable under a name, so no
// artifact, buff or subscription exists yet. No statement reads a slot that another one fills.
ZVS_GLOBAL_SCRIPT(ArtifactStock) {
    Obj global = Global();
    // The empty Obj() ties the callable to no instance, whereas the artifacts' own handlers are
    // bound to their buff. The third and fourth groups inherit through script StructArtifact
    // directly, so reassigning this slot would not change their base.
    global[v<"StructArtifact">] = Method(script<"StructArtifact">, Obj());
    // From here on, key and script carry the same spelling. They are separate literals, so a
    // rename has to change both, along with whatever looks the key up.
    global[v<"ArtifactHpRegenMore">] = Method(script<"ArtifactHpRegenMore">, Obj());
    global[v<"ArtifactDrawMore">] = Method(script<"ArtifactDrawMore">, Obj());
    global[v<"ArtifactBlockAttack">] = Method(script<"ArtifactBlockAttack">, Obj());
    global[v<"ArtifactDrawCardForPlay">] = Method(script<"ArtifactDrawCardForPlay">, Obj());
    global[v<"ArtifactAllMarks">] = Method(script<"ArtifactAllMarks">, Obj());
    global[v<"ArtifactRebirthPerFight">] = Method(script<"ArtifactRebirthPerFight">, Obj());
    global[v<"ArtifactHalfHpAttacksHeal">] = Method(script<"ArtifactHalfHpAttacksHeal">, Obj());
    global[v<"ArtifactDoubleAttackForFloor">] = Method(script<"ArtifactDoubleAttackForFloor">, Obj());
    global[v<"ArtifactAttackForRadiation">] = Method(script<"ArtifactAttackForRadiation">, Obj());
    global[v<"ArtifactGoldEarnUp">] = Method(script<"ArtifactGoldEarnUp">, Obj());
    global[v<"ArtifactRandomCardChance">] = Method(script<"ArtifactRandomCardChance">, Obj());
    global[v<"ArtifactGetDamageDraw">] = Method(script<"ArtifactGetDamageDraw">, Obj());
    global[v<"ArtifactPetArmor">] = Method(script<"ArtifactPetArmor">, Obj());
    global[v<"ArtifactPetPlayCard">] = Method(script<"ArtifactPetPlayCard">, Obj());
    global[v<"ArtifactPetPetlvlUp">] = Method(script<"ArtifactPetPetlvlUp">, Obj());
    global[v<"ArtifactMythCardsDrawLess">] = Method(script<"ArtifactMythCardsDrawLess">, Obj());
    global[v<"ArtifactGetDamageArmorMextFight">] = Method(script<"ArtifactGetDamageArmorMextFight">, Obj());
    global[v<"ArtifactDoublePlayCardStunSelf">] = Method(script<"ArtifactDoublePlayCardStunSelf">, Obj());
    global[v<"ArtifactAttacksSplash">] = Method(script<"ArtifactAttacksSplash">, Obj());
    global[v<"ArtifactPlayLeftCard">] = Method(script<"ArtifactPlayLeftCard">, Obj());
    global[v<"ArtifactFightStartDefendBuff">] = Method(script<"ArtifactFightStartDefendBuff">, Obj());
    global[v<"ArtifactAttackSpeedUntilGetDamage">] = Method(script<"ArtifactAttackSpeedUntilGetDamage">, Obj());
    global[v<"ArtifactReroll">] = Method(script<"ArtifactReroll">, Obj());
    global[v<"ArtifactFirstPartAttackUp">] = Method(script<"ArtifactFirstPartAttackUp">, Obj());
    global[v<"ArtifactSecondPartAttackUp">] = Method(script<"ArtifactSecondPartAttackUp">, Obj());
    global[v<"ArtifactBlaster">] = Method(script<"ArtifactBlaster">, Obj());
    global[v<"ArtifactOneshotGobbo">] = Method(script<"ArtifactOneshotGobbo">, Obj());
    global[v<"ArtifactBladeMail">] = Method(script<"ArtifactBladeMail">, Obj());
    global[v<"ArtifactPetBullet">] = Method(script<"ArtifactPetBullet">, Obj());
    global[v<"ArtifactAttackAttackUpAll">] = Method(script<"ArtifactAttackAttackUpAll">, Obj());
    global[v<"ArtifactCardForKill">] = Method(script<"ArtifactCardForKill">, Obj());
    // irandom_range includes both ends, so with the defaults 0 and 8 a roll can set CardTake to 0.
    global[v<"ArtifactRandomCardTake">] = Method(script<"ArtifactRandomCardTake">, Obj());
    // The chance lives on the instance, which starts at 1: after two used revivals the next roll
    // is at 0.8. A failed roll makes no Rebirth buff, so no PostClear follows to roll again; that
    // takes another activation.
    global[v<"ArtifactChanceReborn">] = Method(script<"ArtifactChanceReborn">, Obj());
    // The win parts bring each other in through the entries SecondPartWin and ThirdPartWin of
    // Meta's Artifacts, not by reading these slots.
    global[v<"ArtifactFirstPartWin">] = Method(script<"ArtifactFirstPartWin">, Obj());
    global[v<"ArtifactSecondPartWin">] = Method(script<"ArtifactSecondPartWin">, Obj());
    global[v<"ArtifactThirdPartWin">] = Method(script<"ArtifactThirdPartWin">, Obj());
    // The division is between integers: at 10 armour a point, 37 armour gives 3 attack and 9 gives
    // none.
    global[v<"ArtifactAttackForArmor">] = Method(script<"ArtifactAttackForArmor">, Obj());
    // The bonus is 25 times 2 to the power of the floor: 25 on floor 0, 50 on floor 1, 200 on
    // floor 3.
    global[v<"ArtifactHpUp">] = Method(script<"ArtifactHpUp">, Obj());
    global[v<"ArtifactGetDamageGiveDodge">] = Method(script<"ArtifactGetDamageGiveDodge">, Obj());
    global[v<"ArtifactPlayCardSummonSquirrel">] = Method(script<"ArtifactPlayCardSummonSquirrel">, Obj());
    global[v<"ArtifactPlayCardSummonStunBomb">] = Method(script<"ArtifactPlayCardSummonStunBomb">, Obj());
    global[v<"ArtifactPoisonUp">] = Method(script<"ArtifactPoisonUp">, Obj());
    // Accurate gets at least 1: a mark with Stack 0 still gives 1, one with Stack 3 gives 3.
    global[v<"ArtifactMarkApplyAccurate">] = Method(script<"ArtifactMarkApplyAccurate">, Obj());
    global[v<"ArtifactFightStartBlockForExhaust">] = Method(script<"ArtifactFightStartBlockForExhaust">, Obj());
    global[v<"ArtifactBlockAndDodgeGiveCrit">] = Method(script<"ArtifactBlockAndDodgeGiveCrit">, Obj());
    // Proc is set before the other spell is played, so a maim caused by a mark finds it set and
    // brings no further mark; otherwise the two could feed each other endlessly.
    global[v<"ArtifactMarkMaim">] = Method(script<"ArtifactMarkMaim">, Obj());
    global[v<"ArtifactAttacksPoison">] = Method(script<"ArtifactAttacksPoison">, Obj());
    global[v<"ArtifactShotGainManaKillGainBullet">] = Method(script<"ArtifactShotGainManaKillGainBullet">, Obj());
    // Only index 0 of the hand counts: with cards A, B and C, playing B returns early, with no
    // summon and no exhaust.
    global[v<"ArtifactLeftCardSummonCompanionExhaust">] = Method(script<"ArtifactLeftCardSummonCompanionExhaust">, Obj());
}

}  // namespace artifact
