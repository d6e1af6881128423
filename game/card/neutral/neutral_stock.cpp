// The neutral card stock, top-level code run once at start-up: its thirty-one card constructors
// reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Only method values are stored here and no constructor runs, so this needs no hero, hand or fight
// to exist. Each line spells a card's name twice, as the key and as the script reference. The two
// must match, or looking up one card by name would yield another's constructor; a repeated key
// would replace the earlier entry.
ZVS_GLOBAL_SCRIPT(CardNeutralStock) {
    Obj global = Global();
    // The empty Obj ties the constructor to no instance, unlike the buff callbacks in the card
    // files, which are bound to the one buff they serve.
    global[v<"CardBanana">] = Method(script<"CardBanana">, Obj());
    global[v<"CardAttackDouble">] = Method(script<"CardAttackDouble">, Obj());
    global[v<"CardKey">] = Method(script<"CardKey">, Obj());
    global[v<"CardAttackTriple">] = Method(script<"CardAttackTriple">, Obj());
    global[v<"CardPure">] = Method(script<"CardPure">, Obj());
    global[v<"CardSummonBat">] = Method(script<"CardSummonBat">, Obj());
    global[v<"CardSummonTrashSlime">] = Method(script<"CardSummonTrashSlime">, Obj());
    global[v<"CardSilverBullet">] = Method(script<"CardSilverBullet">, Obj());
    global[v<"CardSummonGoblin">] = Method(script<"CardSummonGoblin">, Obj());
    global[v<"CardLittlePepsi">] = Method(script<"CardLittlePepsi">, Obj());
    global[v<"CardStrawberry">] = Method(script<"CardStrawberry">, Obj());
    global[v<"CardHitSelf">] = Method(script<"CardHitSelf">, Obj());
    global[v<"CardGearBigPoison">] = Method(script<"CardGearBigPoison">, Obj());
    global[v<"CardAttackSelfKillEnemies">] = Method(script<"CardAttackSelfKillEnemies">, Obj());
    global[v<"CardSquirrelsBunch">] = Method(script<"CardSquirrelsBunch">, Obj());
    global[v<"CardHpUpDiscardAll">] = Method(script<"CardHpUpDiscardAll">, Obj());
    global[v<"CardCursedCardPlayHurt">] = Method(script<"CardCursedCardPlayHurt">, Obj());
    global[v<"CardCursedOneHp">] = Method(script<"CardCursedOneHp">, Obj());
    global[v<"CardCursedVulnerability">] = Method(script<"CardCursedVulnerability">, Obj());
    global[v<"CardCursedPoison">] = Method(script<"CardCursedPoison">, Obj());
    global[v<"CardCursedCombo">] = Method(script<"CardCursedCombo">, Obj());
    global[v<"CardCursedDiscard">] = Method(script<"CardCursedDiscard">, Obj());
    global[v<"CardParasite">] = Method(script<"CardParasite">, Obj());
    global[v<"CardNeutralBerserk">] = Method(script<"CardNeutralBerserk">, Obj());
    // Its constructor inherits CardPoison through a script reference, not through the global
    // struct, so the base needs no entry here for that.
    global[v<"CardNeutralPoison">] = Method(script<"CardNeutralPoison">, Obj());
    global[v<"CardAttackAll">] = Method(script<"CardAttackAll">, Obj());
    global[v<"CardStealSkill">] = Method(script<"CardStealSkill">, Obj());
    // Only the card is entered by name: its Play binds the CardHexBuff functions to each new buff
    // directly, and CardBladeMail does the same with its own.
    global[v<"CardHex">] = Method(script<"CardHex">, Obj());
    global[v<"CardBladeMail">] = Method(script<"CardBladeMail">, Obj());
    global[v<"CardCartSwapSide">] = Method(script<"CardCartSwapSide">, Obj());
    global[v<"CardKillAnybody">] = Method(script<"CardKillAnybody">, Obj());
}

}  // namespace card
