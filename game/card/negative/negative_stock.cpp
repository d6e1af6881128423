// The negative hero's card stock, top-level code run once at start-up: its twenty-five card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Fills the global struct with one method value per card constructor, so code that knows only a
// name can look the constructor up at run time. Elsewhere a summon card does such a lookup when it
// is played, passing what it finds in the global struct to NewFrom. No card is made here, and no
// line reads what another has stored.
ZVS_GLOBAL_SCRIPT(CardNegative) {
    Obj global = Global();
    // The name stands twice and both must agree: the key is what a lookup asks for, the script is
    // what it gets. Buff handlers are bound to their own buff; a constructor gets a default Obj()
    // instead, as it belongs to no one instance.
    global[v<"CardNegativeBlock">] = Method(script<"CardNegativeBlock">, Obj());
    global[v<"CardPoisonForAll">] = Method(script<"CardPoisonForAll">, Obj());
    global[v<"CardMaimForAll">] = Method(script<"CardMaimForAll">, Obj());
    global[v<"CardAttackDoubleIfDebuffed">] = Method(script<"CardAttackDoubleIfDebuffed">, Obj());
    global[v<"CardMaimAndPoisonForAll">] = Method(script<"CardMaimAndPoisonForAll">, Obj());
    global[v<"CardAddBlockApplyPoisonToAll">] = Method(script<"CardAddBlockApplyPoisonToAll">, Obj());
    global[v<"CardAttackUpMaimForAll">] = Method(script<"CardAttackUpMaimForAll">, Obj());
    global[v<"CardAttackPoisonous">] = Method(script<"CardAttackPoisonous">, Obj());
    global[v<"CardSpdDownDrawCards">] = Method(script<"CardSpdDownDrawCards">, Obj());
    global[v<"CardNegativeAttackSpeed">] = Method(script<"CardNegativeAttackSpeed">, Obj());
    global[v<"CardCloneDebuffs">] = Method(script<"CardCloneDebuffs">, Obj());
    global[v<"CardIncreaseBlock">] = Method(script<"CardIncreaseBlock">, Obj());
    // Not the same key as CardAddBlockApplyPoisonToAll above: were a key repeated, the later
    // assignment would replace the earlier constructor.
    global[v<"CardBlockPoisonForAll">] = Method(script<"CardBlockPoisonForAll">, Obj());
    global[v<"CardSpdDownBlock">] = Method(script<"CardSpdDownBlock">, Obj());
    global[v<"CardAttackUpForDebuff">] = Method(script<"CardAttackUpForDebuff">, Obj());
    global[v<"CardAttacksApplyMaimForAll">] = Method(script<"CardAttacksApplyMaimForAll">, Obj());
    global[v<"CardSpdUpForHp">] = Method(script<"CardSpdUpForHp">, Obj());
    global[v<"CardSpdUpForSelfMaim">] = Method(script<"CardSpdUpForSelfMaim">, Obj());
    global[v<"CardClearDrawCards">] = Method(script<"CardClearDrawCards">, Obj());
    global[v<"CardMaimForPoisonAndPoisonForMaim">] = Method(script<"CardMaimForPoisonAndPoisonForMaim">, Obj());
    global[v<"CardBlockIfClear">] = Method(script<"CardBlockIfClear">, Obj());
    global[v<"CardAttackForDebuff">] = Method(script<"CardAttackForDebuff">, Obj());
    global[v<"CardDebuffsForAll">] = Method(script<"CardDebuffsForAll">, Obj());
    global[v<"CardDoubleDebuffs">] = Method(script<"CardDoubleDebuffs">, Obj());
    global[v<"CardStealBuffs">] = Method(script<"CardStealBuffs">, Obj());
}

}  // namespace card
