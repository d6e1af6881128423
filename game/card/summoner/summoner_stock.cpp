// The summoner's card stock, top-level code run once at start-up: its twenty-four card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Binds each card constructor to an empty object and stores it in the global struct under its
// script's own name, so the name alone is enough to reach it. No card is built here: a card's
// starting numbers are set when its constructor runs. Each line stands alone and reads nothing
// that an earlier one wrote, so the key and the script name on a line have to be spelled alike.
ZVS_GLOBAL_SCRIPT(CardSummonerStock2) {
    Obj global = Global();
    global[v<"CardSummonerBaseAttack">] = Method(script<"CardSummonerBaseAttack">, Obj());
    global[v<"CardArmorUpAllSummons">] = Method(script<"CardArmorUpAllSummons">, Obj());
    global[v<"CardBaseSquirrel">] = Method(script<"CardBaseSquirrel">, Obj());
    // Raises the hero's attack by the size of the side: three fighters give 3 * 1 = 3 for 4
    // seconds, before modifiers. CardAttackUpSummons, close in name, has every fighter of the side
    // cast 3 for 3 seconds on its own.
    global[v<"CardAttackUpForSummons">] = Method(script<"CardAttackUpForSummons">, Obj());
    global[v<"CardAttackSpeedSummons">] = Method(script<"CardAttackSpeedSummons">, Obj());
    global[v<"CardCompanion">] = Method(script<"CardCompanion">, Obj());
    global[v<"CardAttackDrawSummons">] = Method(script<"CardAttackDrawSummons">, Obj());
    global[v<"CardAttackUpAllForHit">] = Method(script<"CardAttackUpAllForHit">, Obj());
    global[v<"CardBuddiesAttack">] = Method(script<"CardBuddiesAttack">, Obj());
    global[v<"CardAttackOtherAttack">] = Method(script<"CardAttackOtherAttack">, Obj());
    global[v<"CardSummonAttacksArmorUp">] = Method(script<"CardSummonAttacksArmorUp">, Obj());
    global[v<"CardResurrectBuddyIncreaseStats">] = Method(script<"CardResurrectBuddyIncreaseStats">, Obj());
    global[v<"CardSummonCompanionIfBuddyDead">] = Method(script<"CardSummonCompanionIfBuddyDead">, Obj());
    global[v<"CardSummonCardRat">] = Method(script<"CardSummonCardRat">, Obj());
    global[v<"CardAttackUpSummons">] = Method(script<"CardAttackUpSummons">, Obj());
    // The side's length counts the hero too, so a length of 1 is what gives two draws.
    global[v<"CardDrawAnotherIfSolo">] = Method(script<"CardDrawAnotherIfSolo">, Obj());
    global[v<"CardCardSummonAttack">] = Method(script<"CardCardSummonAttack">, Obj());
    global[v<"CardParrySummons">] = Method(script<"CardParrySummons">, Obj());
    global[v<"CardSummonCoffeeSlime">] = Method(script<"CardSummonCoffeeSlime">, Obj());
    global[v<"CardSummonHpUp">] = Method(script<"CardSummonHpUp">, Obj());
    global[v<"CardDoubleSummonAttackDeadByHit">] = Method(script<"CardDoubleSummonAttackDeadByHit">, Obj());
    global[v<"CardDeathRattleSummonSquirrels">] = Method(script<"CardDeathRattleSummonSquirrels">, Obj());
    global[v<"CardResurrectBuddies">] = Method(script<"CardResurrectBuddies">, Obj());
    global[v<"CardEnemyIsBro">] = Method(script<"CardEnemyIsBro">, Obj());
}

}  // namespace card
