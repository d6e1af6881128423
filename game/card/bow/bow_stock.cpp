// The bow hero's card stock, top-level code run once at start-up: its twenty-four card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Binds script constructors as methods and stores each in the global struct under a key spelled
// like the script itself. Nothing is built here: StructCard's part and the card's own fields are
// set only when a stored constructor runs. No entry reads another, so a new card needs just its
// own line, with key and script name matching.
ZVS_GLOBAL_SCRIPT(CardDodgeStock) {
    Obj global = Global();
    // The empty Obj ties the constructor to no instance, unlike the buff handlers, which are bound
    // to one buff's object.
    global[v<"CardBaseCrit">] = Method(script<"CardBaseCrit">, Obj());
    global[v<"CardBaseDodge">] = Method(script<"CardBaseDodge">, Obj());
    global[v<"CardBasePoison">] = Method(script<"CardBasePoison">, Obj());
    global[v<"CardAttackAndCrit">] = Method(script<"CardAttackAndCrit">, Obj());
    global[v<"CardDraw">] = Method(script<"CardDraw">, Obj());
    global[v<"CardAttackAndDodge">] = Method(script<"CardAttackAndDodge">, Obj());
    global[v<"CardAttackAndPoison">] = Method(script<"CardAttackAndPoison">, Obj());
    global[v<"CardAttackUp2">] = Method(script<"CardAttackUp2">, Obj());
    global[v<"CardPoison">] = Method(script<"CardPoison">, Obj());
    // Storing it starts no crit counting; that begins when Init runs on a built card.
    global[v<"CardPoisonForCrit">] = Method(script<"CardPoisonForCrit">, Obj());
    global[v<"CardAttacksGetDodge">] = Method(script<"CardAttacksGetDodge">, Obj());
    global[v<"CardDodge">] = Method(script<"CardDodge">, Obj());
    global[v<"CardAttackUpMultipleHits">] = Method(script<"CardAttackUpMultipleHits">, Obj());
    global[v<"CardMetaPoison">] = Method(script<"CardMetaPoison">, Obj());
    global[v<"CardAttackAndDrawPoison">] = Method(script<"CardAttackAndDrawPoison">, Obj());
    global[v<"CardAttacksAreCritical">] = Method(script<"CardAttacksAreCritical">, Obj());
    // The constructor sets Chance to 1.0; after the first successful return, the played card and
    // its copy both hold 0.9.
    global[v<"CardPoisonChanceToBack">] = Method(script<"CardPoisonChanceToBack">, Obj());
    global[v<"CardMegaCrit">] = Method(script<"CardMegaCrit">, Obj());
    global[v<"CardAttackUpTime">] = Method(script<"CardAttackUpTime">, Obj());
    global[v<"CardDodgeForCrit">] = Method(script<"CardDodgeForCrit">, Obj());
    // With the constructor's PoisonNeed of 3, a total of 8 poison gives 2 draws.
    global[v<"CardDrawForPoison">] = Method(script<"CardDrawForPoison">, Obj());
    global[v<"CardDrawAttackPoisonDodge">] = Method(script<"CardDrawAttackPoisonDodge">, Obj());
    global[v<"CardAttackUpRemoveDodge">] = Method(script<"CardAttackUpRemoveDodge">, Obj());
    global[v<"CardSwapAttackToPoison">] = Method(script<"CardSwapAttackToPoison">, Obj());
}

}  // namespace card
