// The knight's card stock, top-level code run once at start-up: its twenty-five card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Binds constructors without running them: no card exists after this, and a card's fields, such as
// the Armor of 10 in CardGetBerserk, are set only when its constructor runs. Each name is written
// twice, as key and as script, and nothing here checks that the two agree, so change both
// together.
ZVS_GLOBAL_SCRIPT(CardKnightStock) {
    Obj global = Global();
    // The empty Obj() ties the constructor to no instance, unlike the buff callbacks in the card
    // code, which are bound to their own buff's object.
    global[v<"CardBaseAttack">] = Method(script<"CardBaseAttack">, Obj());
    global[v<"CardBaseArmor">] = Method(script<"CardBaseArmor">, Obj());
    global[v<"CardBaseMark">] = Method(script<"CardBaseMark">, Obj());
    global[v<"CardArmor">] = Method(script<"CardArmor">, Obj());
    global[v<"CardAttackArmor">] = Method(script<"CardAttackArmor">, Obj());
    global[v<"CardAttackMark">] = Method(script<"CardAttackMark">, Obj());
    global[v<"CardAttackUp">] = Method(script<"CardAttackUp">, Obj());
    // CardMageAttackSpeed inherits from this constructor through its script reference, so it
    // doesn't depend on this global entry.
    global[v<"CardAttackSpeed">] = Method(script<"CardAttackSpeed">, Obj());
    global[v<"CardArmorCheckMarkArmor">] = Method(script<"CardArmorCheckMarkArmor">, Obj());
    global[v<"CardMetaArmor">] = Method(script<"CardMetaArmor">, Obj());
    global[v<"CardAttackAndDraw">] = Method(script<"CardAttackAndDraw">, Obj());
    global[v<"CardArmorDouble">] = Method(script<"CardArmorDouble">, Obj());
    global[v<"CardAttackCheckMarkAttack">] = Method(script<"CardAttackCheckMarkAttack">, Obj());
    global[v<"CardAttacksGetArmor">] = Method(script<"CardAttacksGetArmor">, Obj());
    global[v<"CardMarkAndDraw">] = Method(script<"CardMarkAndDraw">, Obj());
    global[v<"CardAttackAndBash">] = Method(script<"CardAttackAndBash">, Obj());
    global[v<"CardDrawArmorCheckMarkDraw">] = Method(script<"CardDrawArmorCheckMarkDraw">, Obj());
    global[v<"CardGetBerserk">] = Method(script<"CardGetBerserk">, Obj());
    // Only the card is bound here; its Activate, TimeEnd and GetDrawVar buff callbacks are
    // attached by its Play to each new buff.
    global[v<"CardArmorTrick">] = Method(script<"CardArmorTrick">, Obj());
    global[v<"CardMarkForArmor">] = Method(script<"CardMarkForArmor">, Obj());
    global[v<"CardMetaAttack">] = Method(script<"CardMetaAttack">, Obj());
    global[v<"CardAttackUpDie">] = Method(script<"CardAttackUpDie">, Obj());
    global[v<"CardArmorIfNoArmor">] = Method(script<"CardArmorIfNoArmor">, Obj());
    global[v<"CardNextAttackCardTriple">] = Method(script<"CardNextAttackCardTriple">, Obj());
    global[v<"CardMegaAttackUp">] = Method(script<"CardMegaAttackUp">, Obj());
}

}  // namespace card
