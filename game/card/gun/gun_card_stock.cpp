// The gun hero's card stock, top-level code run once at start-up: its thirty-two card
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Fills the global struct with method values over the gun cards' constructor scripts, each holding
// an empty Obj where the buff methods of these cards hold the buff's own struct. Running it
// creates no card; starting numbers such as Bullet are set when a constructor runs. The writes are
// independent of one another, so adding a card takes one line whose key and script name both match
// its constructor.
ZVS_GLOBAL_SCRIPT(CardGunStock) {
    Obj global = Global();
    global[v<"CardBaseFastBullet">] = Method(script<"CardBaseFastBullet">, Obj());
    global[v<"CardBaseCrappyBullet">] = Method(script<"CardBaseCrappyBullet">, Obj());
    global[v<"CardCrappyBullets">] = Method(script<"CardCrappyBullets">, Obj());
    global[v<"CardAttackAndCrappy">] = Method(script<"CardAttackAndCrappy">, Obj());
    global[v<"CardGunAttackUp">] = Method(script<"CardGunAttackUp">, Obj());
    global[v<"CardSummonDynamite">] = Method(script<"CardSummonDynamite">, Obj());
    global[v<"CardCrappyIntoCrit">] = Method(script<"CardCrappyIntoCrit">, Obj());
    // Sets no numbers beyond what it inherits from CardAttackSpeed, so a change to that base
    // reaches this card too, while CardGunAttackUp keeps its own Time and AttackUp.
    global[v<"CardGunAttackSpeed">] = Method(script<"CardGunAttackSpeed">, Obj());
    global[v<"CardSummonStunBomb">] = Method(script<"CardSummonStunBomb">, Obj());
    global[v<"CardSlowdown">] = Method(script<"CardSlowdown">, Obj());
    global[v<"CardCrappyIntoFast">] = Method(script<"CardCrappyIntoFast">, Obj());
    global[v<"CardAttackLoadCritIfKillhit">] = Method(script<"CardAttackLoadCritIfKillhit">, Obj());
    // Seven bullets with Devider at 2 give 3 attack points. Devider is truncated before the
    // integer division, so it must stay at 1 or more.
    global[v<"CardAttackUpForBullet">] = Method(script<"CardAttackUpForBullet">, Obj());
    global[v<"CardAttackDrawAmmo">] = Method(script<"CardAttackDrawAmmo">, Obj());
    global[v<"CardAttacksSplash">] = Method(script<"CardAttacksSplash">, Obj());
    global[v<"CardUnloadCritBulletsSummonDynamites">] = Method(script<"CardUnloadCritBulletsSummonDynamites">, Obj());
    global[v<"CardUnloadCrappyBulletsSummonStunBombs">] = Method(script<"CardUnloadCrappyBulletsSummonStunBombs">, Obj());
    global[v<"CardGunAttacksLifesteal">] = Method(script<"CardGunAttacksLifesteal">, Obj());
    global[v<"CardUnloadFastBulletsSummonTurret">] = Method(script<"CardUnloadFastBulletsSummonTurret">, Obj());
    global[v<"CardSummonAmmoCrate">] = Method(script<"CardSummonAmmoCrate">, Obj());
    global[v<"CardAttackLoadFastIfKillhit">] = Method(script<"CardAttackLoadFastIfKillhit">, Obj());
    global[v<"CardAttackForCrappy">] = Method(script<"CardAttackForCrappy">, Obj());
    global[v<"CardDrawAllAmmo">] = Method(script<"CardDrawAllAmmo">, Obj());
    // Eight bullets make four fast and four stun; an odd count such as 7 would end on a fast one,
    // which would then fire first.
    global[v<"CardLenegedaryBullets">] = Method(script<"CardLenegedaryBullets">, Obj());
    // Spd starts at 1 because Play divides by it: two fast bullets raise it to 2 and halve the
    // copy's attack time, and one more on a later play of the same card makes it 2.5, for 0.4 of
    // that time.
    global[v<"CardSummonDoppelganger">] = Method(script<"CardSummonDoppelganger">, Obj());
    global[v<"CardFastAmmo">] = Method(script<"CardFastAmmo">, Obj());
    global[v<"CardCritAmmo">] = Method(script<"CardCritAmmo">, Obj());
    global[v<"CardStunAmmo">] = Method(script<"CardStunAmmo">, Obj());
    global[v<"CardCrappyBuffUniq">] = Method(script<"CardCrappyBuffUniq">, Obj());
    global[v<"CardCritBuffUniq">] = Method(script<"CardCritBuffUniq">, Obj());
    global[v<"CardFastBuffUniq">] = Method(script<"CardFastBuffUniq">, Obj());
    global[v<"CardStunBuffUniq">] = Method(script<"CardStunBuffUniq">, Obj());
}

}  // namespace card
