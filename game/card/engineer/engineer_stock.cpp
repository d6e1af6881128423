// The engineer's card stock, top-level code run once at start-up: its twenty-five card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Fills the global struct with the engineer's card constructors, each stored as a method value
// under the constructor's own name, so a card can be looked up by name and built later. No
// constructor runs here, and no assignment reads what an earlier one stored.
ZVS_GLOBAL_SCRIPT(CardEngineer2) {
    Obj global = Global();
    // The name is written twice, as the field and as the script, and both must change together: a
    // mismatch would file one card's constructor under another's name. The method gets an empty
    // Obj() where the buffs' handlers get the buff's own object, since no card exists yet.
    global[v<"CardEngineerBaseAttack">] = Method(script<"CardEngineerBaseAttack">, Obj());
    global[v<"CardEngineerBaseArmor">] = Method(script<"CardEngineerBaseArmor">, Obj());
    global[v<"CardSummonMicrobot">] = Method(script<"CardSummonMicrobot">, Obj());
    global[v<"CardSummonBombs">] = Method(script<"CardSummonBombs">, Obj());
    global[v<"CardArmorUpIncrease">] = Method(script<"CardArmorUpIncrease">, Obj());
    global[v<"CardAccurate">] = Method(script<"CardAccurate">, Obj());
    global[v<"CardArmorApplyAccurate">] = Method(script<"CardArmorApplyAccurate">, Obj());
    global[v<"CardAttackUpSummonBomb">] = Method(script<"CardAttackUpSummonBomb">, Obj());
    global[v<"CardEngineerAttackUp">] = Method(script<"CardEngineerAttackUp">, Obj());
    global[v<"CardApplyAccurateReduceArmorUp">] = Method(script<"CardApplyAccurateReduceArmorUp">, Obj());
    global[v<"CardArmorUpIncreaseByAccurate">] = Method(script<"CardArmorUpIncreaseByAccurate">, Obj());
    global[v<"CardSummonEngineerTurret">] = Method(script<"CardSummonEngineerTurret">, Obj());
    // Only the constructor is stored: its Armor of 15 is set when a card is built, after it
    // inherits from CardBaseArmor.
    global[v<"CardEngineerArmor">] = Method(script<"CardEngineerArmor">, Obj());
    global[v<"CardAttackBoomIfKillhit">] = Method(script<"CardAttackBoomIfKillhit">, Obj());
    global[v<"CardAccurateSelfSummonMicrobots">] = Method(script<"CardAccurateSelfSummonMicrobots">, Obj());
    global[v<"CardDrawSummonAnotherIfArmor">] = Method(script<"CardDrawSummonAnotherIfArmor">, Obj());
    global[v<"CardArmorForEnemies">] = Method(script<"CardArmorForEnemies">, Obj());
    global[v<"CardArmorForEnemyHp">] = Method(script<"CardArmorForEnemyHp">, Obj());
    global[v<"CardAccurateForEnemies">] = Method(script<"CardAccurateForEnemies">, Obj());
    global[v<"CardReduceHalfArmorDrawCardCanBack">] = Method(script<"CardReduceHalfArmorDrawCardCanBack">, Obj());
    global[v<"CardGiveDeathrattleBomb">] = Method(script<"CardGiveDeathrattleBomb">, Obj());
    global[v<"CardSummonSuperBot">] = Method(script<"CardSummonSuperBot">, Obj());
    global[v<"CardAttackUpForArmor">] = Method(script<"CardAttackUpForArmor">, Obj());
    global[v<"CardPlayCardSummonBot">] = Method(script<"CardPlayCardSummonBot">, Obj());
    // Differs from CardGiveDeathrattleBomb above by its last letters only; under the same field
    // name, this later assignment would replace the earlier one.
    global[v<"CardGiveDeathrattleBoom">] = Method(script<"CardGiveDeathrattleBoom">, Obj());
}

}  // namespace card
