// The mage hero's card stock, top-level code run once at start-up: its twenty-six card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Stores one method value per card and calls none of them, so no card is built here. Code that
// looks up a constructor through the global struct has to run after this script.
ZVS_GLOBAL_SCRIPT(CardMageStock) {
    Obj global = Global();
    // The name stands twice on the line, as the member's key and as the script it wraps. The two
    // must stay equal, or a different constructor answers to that name. The empty Obj() ties the
    // method to no instance, whereas a buff's handlers are wrapped with buff.Object().
    global[v<"CardMageBaseAttack">] = Method(script<"CardMageBaseAttack">, Obj());
    global[v<"CardBaseScarecrow">] = Method(script<"CardBaseScarecrow">, Obj());
    global[v<"CardNothing">] = Method(script<"CardNothing">, Obj());
    global[v<"CardStool">] = Method(script<"CardStool">, Obj());
    global[v<"CardSpendCastDoubleAttack">] = Method(script<"CardSpendCastDoubleAttack">, Obj());
    global[v<"CardAttackDrawNothing">] = Method(script<"CardAttackDrawNothing">, Obj());
    global[v<"CardMageAttackSpeed">] = Method(script<"CardMageAttackSpeed">, Obj());
    global[v<"CardPlayCardDrawNothing">] = Method(script<"CardPlayCardDrawNothing">, Obj());
    global[v<"CardSummonSmoke">] = Method(script<"CardSummonSmoke">, Obj());
    global[v<"CardSpendCastDrawCard">] = Method(script<"CardSpendCastDrawCard">, Obj());
    // Begins with the whole of CardMageAttackSpeed but is a separate key, so neither entry
    // replaces the other.
    global[v<"CardMageAttackSpeedForCardPlay">] = Method(script<"CardMageAttackSpeedForCardPlay">, Obj());
    global[v<"CardBarricade">] = Method(script<"CardBarricade">, Obj());
    global[v<"CardCastIfSpellCast">] = Method(script<"CardCastIfSpellCast">, Obj());
    global[v<"CardCastDrawSummon">] = Method(script<"CardCastDrawSummon">, Obj());
    global[v<"CardSpendCastAttackForEach">] = Method(script<"CardSpendCastAttackForEach">, Obj());
    global[v<"CardAttackUpForCast">] = Method(script<"CardAttackUpForCast">, Obj());
    global[v<"CardSpdUpForCast">] = Method(script<"CardSpdUpForCast">, Obj());
    global[v<"CardAttackBySpellCast">] = Method(script<"CardAttackBySpellCast">, Obj());
    global[v<"CardSpendCastSummonSmoke">] = Method(script<"CardSpendCastSummonSmoke">, Obj());
    global[v<"CardMeteorDamageUp">] = Method(script<"CardMeteorDamageUp">, Obj());
    // A third member beside CardAttackDrawNothing and CardPlayCardDrawNothing; were a key
    // repeated, the later assignment would replace the earlier method.
    global[v<"CardDrawNothing">] = Method(script<"CardDrawNothing">, Obj());
    global[v<"CardNextSummonCardTriple">] = Method(script<"CardNextSummonCardTriple">, Obj());
    global[v<"CardCastUp">] = Method(script<"CardCastUp">, Obj());
    global[v<"CardSummonCopy">] = Method(script<"CardSummonCopy">, Obj());
    global[v<"CardAttacksSpellMeteor">] = Method(script<"CardAttacksSpellMeteor">, Obj());
    global[v<"CardBunchNothing">] = Method(script<"CardBunchNothing">, Obj());
}

}  // namespace card
