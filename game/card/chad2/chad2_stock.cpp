// The chad hero's second card stock, top-level code run once at start-up: its fourteen card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(CardChadStock2) {
    Obj global = Global();
    global[v<"CardChadDraw">] = Method(script<"CardChadDraw">, Obj());
    global[v<"CardDrawForType">] = Method(script<"CardDrawForType">, Obj());
    global[v<"CardNextCardDoublePlay">] = Method(script<"CardNextCardDoublePlay">, Obj());
    global[v<"CardSpdUpForBlocking">] = Method(script<"CardSpdUpForBlocking">, Obj());
    global[v<"CardBlockForCardType">] = Method(script<"CardBlockForCardType">, Obj());
    global[v<"CardComboX2">] = Method(script<"CardComboX2">, Obj());
    global[v<"CardAtackUpForBlock">] = Method(script<"CardAtackUpForBlock">, Obj());
    global[v<"CardComboForBlock">] = Method(script<"CardComboForBlock">, Obj());
    global[v<"CardChangeLeftCard">] = Method(script<"CardChangeLeftCard">, Obj());
    global[v<"CardBlockIfDontGetDamage">] = Method(script<"CardBlockIfDontGetDamage">, Obj());
    global[v<"CardBlockReduceCardTake">] = Method(script<"CardBlockReduceCardTake">, Obj());
    global[v<"CardReduceHpDrawCards">] = Method(script<"CardReduceHpDrawCards">, Obj());
    global[v<"CardAttackAttackUp">] = Method(script<"CardAttackAttackUp">, Obj());
    global[v<"CardSteroidsTwo">] = Method(script<"CardSteroidsTwo">, Obj());
}

}  // namespace card
