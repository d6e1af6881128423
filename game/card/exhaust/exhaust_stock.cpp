// The exhaust hero's card stock, top-level code run once at start-up: its twenty-six card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Wraps each constructor script in a method value with an empty Obj in place of an instance, and
// stores it in the global struct under the script's own name. No constructor runs here, so fields
// such as Count or Time get their starting values only when a card is later constructed. The
// entries do not read one another, but the key and the script name on a line have to agree: a
// lookup by name gets whatever script was stored under that key.
ZVS_GLOBAL_SCRIPT(CardExhaustStock) {
    Obj global = Global();
    global[v<"CardBaseAttackExhaust">] = Method(script<"CardBaseAttackExhaust">, Obj());
    global[v<"CardBaseArmorExhaust">] = Method(script<"CardBaseArmorExhaust">, Obj());
    global[v<"CardBaseDrawExhaust">] = Method(script<"CardBaseDrawExhaust">, Obj());
    global[v<"CardExhaustGuyAttack">] = Method(script<"CardExhaustGuyAttack">, Obj());
    global[v<"CardExhaustGuyArmor">] = Method(script<"CardExhaustGuyArmor">, Obj());
    // Count starts at 1, so a play calls the Unexhaust spell once; a fractional Count is
    // truncated, 2.9 giving two calls, and anything below 1 gives none.
    global[v<"CardUnexhaust">] = Method(script<"CardUnexhaust">, Obj());
    global[v<"CardAttackAndBashExhaust">] = Method(script<"CardAttackAndBashExhaust">, Obj());
    global[v<"CardAttackUnexhaust">] = Method(script<"CardAttackUnexhaust">, Obj());
    global[v<"CardArmorAndUpForExhaustExhaust">] = Method(script<"CardArmorAndUpForExhaustExhaust">, Obj());
    global[v<"CardArmorEqualHeroAttackExhaust">] = Method(script<"CardArmorEqualHeroAttackExhaust">, Obj());
    global[v<"CardBashExhaust">] = Method(script<"CardBashExhaust">, Obj());
    global[v<"CardAttackSpeedExhaust">] = Method(script<"CardAttackSpeedExhaust">, Obj());
    global[v<"CardAttackAndUpForExhaustExhaust">] = Method(script<"CardAttackAndUpForExhaustExhaust">, Obj());
    // Exhaust here names the cards drawn: this constructor, unlike that of CardBashExhaust, makes
    // no SubExhaust call of its own.
    global[v<"CardDrawExhaustAndStunHero">] = Method(script<"CardDrawExhaustAndStunHero">, Obj());
    global[v<"CardAttackDoubleExhaust">] = Method(script<"CardAttackDoubleExhaust">, Obj());
    global[v<"CardAttackUpBashSelfExhaust">] = Method(script<"CardAttackUpBashSelfExhaust">, Obj());
    global[v<"CardHealExhaust">] = Method(script<"CardHealExhaust">, Obj());
    global[v<"CardArmorExhaust">] = Method(script<"CardArmorExhaust">, Obj());
    global[v<"CardDrawExhausted">] = Method(script<"CardDrawExhausted">, Obj());
    global[v<"CardBashAllExhaust">] = Method(script<"CardBashAllExhaust">, Obj());
    global[v<"CardUnexhaustExhaust">] = Method(script<"CardUnexhaustExhaust">, Obj());
    global[v<"CardAttackFourTimesHyperexhaust">] = Method(script<"CardAttackFourTimesHyperexhaust">, Obj());
    global[v<"CardAttackSpeedForExhaustedExhaust">] = Method(script<"CardAttackSpeedForExhaustedExhaust">, Obj());
    global[v<"CardHyperexhaustNextCard">] = Method(script<"CardHyperexhaustNextCard">, Obj());
    global[v<"CardArmorAndBashSelfExhaust">] = Method(script<"CardArmorAndBashSelfExhaust">, Obj());
    global[v<"CardDrawAndUnexhaustAll">] = Method(script<"CardDrawAndUnexhaustAll">, Obj());
}

}  // namespace card
