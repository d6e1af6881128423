// The chad hero's card stock, top-level code run once at start-up: the twenty-three card
// constructors of its block, combo and trade-off cards reachable by their own names from the
// global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Binds each card's constructor to a global field spelt like its script name, so script code
// holding the global struct can reach it from there. No card is built here: the lines store method
// values and do not depend on one another, so a new card needs just one more line of the same
// form.
ZVS_GLOBAL_SCRIPT(CardChadStock) {
    Obj global = Global();
    // The bound self is a fresh empty Obj, as no card exists yet; the buffs' methods, by contrast,
    // are bound to their own buff.
    global[v<"CardChadBaseAttack">] = Method(script<"CardChadBaseAttack">, Obj());
    global[v<"CardBaseBlock">] = Method(script<"CardBaseBlock">, Obj());
    global[v<"CardBaseCombo">] = Method(script<"CardBaseCombo">, Obj());
    global[v<"CardBlock">] = Method(script<"CardBlock">, Obj());
    global[v<"CardChadAttackUp">] = Method(script<"CardChadAttackUp">, Obj());
    global[v<"CardChadAttackSpeed">] = Method(script<"CardChadAttackSpeed">, Obj());
    global[v<"CardCombo">] = Method(script<"CardCombo">, Obj());
    global[v<"CardAttackBlock">] = Method(script<"CardAttackBlock">, Obj());
    global[v<"CardStun">] = Method(script<"CardStun">, Obj());
    global[v<"CardAttackUpAttackDown">] = Method(script<"CardAttackUpAttackDown">, Obj());
    global[v<"CardAttackForType">] = Method(script<"CardAttackForType">, Obj());
    global[v<"CardMetaCombo">] = Method(script<"CardMetaCombo">, Obj());
    global[v<"CardSpdUpForBlock">] = Method(script<"CardSpdUpForBlock">, Obj());
    global[v<"CardBlockForCombo">] = Method(script<"CardBlockForCombo">, Obj());
    global[v<"CardDrawReduceCardTake">] = Method(script<"CardDrawReduceCardTake">, Obj());
    // From here to the end come the eight trade-off cards.
    global[v<"CardRarityUpLeftCard">] = Method(script<"CardRarityUpLeftCard">, Obj());
    global[v<"CardAttackDoubleUniversal">] = Method(script<"CardAttackDoubleUniversal">, Obj());
    global[v<"CardNextCardTripleNextNoPlay">] = Method(script<"CardNextCardTripleNextNoPlay">, Obj());
    // The double d is also in the constructor's declaration, so both names here must keep it to
    // match.
    global[v<"CarddDispelling">] = Method(script<"CarddDispelling">, Obj());
    global[v<"CardAttacksGetBlock">] = Method(script<"CardAttacksGetBlock">, Obj());
    global[v<"CardDrawForCombo">] = Method(script<"CardDrawForCombo">, Obj());
    global[v<"CardAttackUpForType">] = Method(script<"CardAttackUpForType">, Obj());
    // The card alone is registered: its buff and debuff are plain Buff objects given their methods
    // in Play.
    global[v<"CardSteroids">] = Method(script<"CardSteroids">, Obj());
}

}  // namespace card
