// The hungry hero's card stock, top-level code run once at start-up: its card constructors
// reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// Binds the hungry hero's card constructors into fields of the global struct and runs none of
// them. A card's own fields, such as the dodge's Time of 4, are set only when its constructor is
// called later.
ZVS_GLOBAL_SCRIPT(CardHungryStock) {
    Obj global = Global();
    // The empty Obj ties the constructor to no instance, where the buff callbacks bind
    // buff.Object(). Key and script name are separate literals, so a rename has to change both,
    // and a repeated key would keep only the later assignment.
    global[v<"CardBaseHeal">] = Method(script<"CardBaseHeal">, Obj());
    global[v<"CardBaseMaim">] = Method(script<"CardBaseMaim">, Obj());
    global[v<"CardAttackHeal">] = Method(script<"CardAttackHeal">, Obj());
    global[v<"CardHungryDoubleAttack">] = Method(script<"CardHungryDoubleAttack">, Obj());
    global[v<"CardHeal">] = Method(script<"CardHeal">, Obj());
    global[v<"CardDamagedSelfAttackUp">] = Method(script<"CardDamagedSelfAttackUp">, Obj());
    global[v<"CardHungryAttackSpeed">] = Method(script<"CardHungryAttackSpeed">, Obj());
    global[v<"CardMaim">] = Method(script<"CardMaim">, Obj());
    global[v<"CardDamagedSelfTripleAttack">] = Method(script<"CardDamagedSelfTripleAttack">, Obj());
    global[v<"CardMetaMaimAll">] = Method(script<"CardMetaMaimAll">, Obj());
    global[v<"CardAttackWhenTakeDamage">] = Method(script<"CardAttackWhenTakeDamage">, Obj());
    global[v<"CardAttackSpeedForMaim">] = Method(script<"CardAttackSpeedForMaim">, Obj());
    global[v<"CardRegenForMaim">] = Method(script<"CardRegenForMaim">, Obj());
    global[v<"CardMaimSelfHeal">] = Method(script<"CardMaimSelfHeal">, Obj());
    global[v<"CardAttackSelfIncreaseMaxHp">] = Method(script<"CardAttackSelfIncreaseMaxHp">, Obj());
    global[v<"CardDamagedSelfDraw">] = Method(script<"CardDamagedSelfDraw">, Obj());
    global[v<"CardDamagedSelfMaim">] = Method(script<"CardDamagedSelfMaim">, Obj());
    global[v<"CardAttackUpgradeForHpChange">] = Method(script<"CardAttackUpgradeForHpChange">, Obj());
    global[v<"CardAttacksLifesteal">] = Method(script<"CardAttacksLifesteal">, Obj());
    // Its constructor inherits through script<"CardDodge"> directly, so the base needs no entry in
    // this list.
    global[v<"CardHungryDodge">] = Method(script<"CardHungryDodge">, Obj());
    global[v<"CardMegaAttackSpeedReduceAttack">] = Method(script<"CardMegaAttackSpeedReduceAttack">, Obj());
    global[v<"CardFlipHpApplyRot">] = Method(script<"CardFlipHpApplyRot">, Obj());
    // The key matches the constructor's name; the "HpUp" that Play gives its buff is a separate
    // name.
    global[v<"CardHpUp">] = Method(script<"CardHpUp">, Obj());
    global[v<"CardEatEnemy">] = Method(script<"CardEatEnemy">, Obj());
}

}  // namespace card
