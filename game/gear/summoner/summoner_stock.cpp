// The summoner's gear stock, top-level code run once at start-up: the ten constructors reachable by
// their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// Publishes the constructors defined in the summoner weapon, head and boots files on the global
// struct, so that an item can be looked up by its name as a key; nothing is built here, and the
// entries do not depend on one another's order.
ZVS_GLOBAL_SCRIPT(GearSummonerStock) {
    Obj global = Global();
    global[v<"GearWeaponAttackUpForSummon">] = Method(script<"GearWeaponAttackUpForSummon">, Obj());
    global[v<"GearWeaponAttackSpdUpSummons">] = Method(script<"GearWeaponAttackSpdUpSummons">, Obj());
    global[v<"GearWeaponSummonDieDrawCard">] = Method(script<"GearWeaponSummonDieDrawCard">, Obj());
    // Both literals repeat the name given to ZVS_CONSTRUCTOR in the head gear file, so renaming an
    // item means changing all three together.
    global[v<"GearHeadArmorUpSummon">] = Method(script<"GearHeadArmorUpSummon">, Obj());
    global[v<"GearHeadAttackSpellParry">] = Method(script<"GearHeadAttackSpellParry">, Obj());
    global[v<"GearHeadHpUpSummons">] = Method(script<"GearHeadHpUpSummons">, Obj());
    global[v<"GearHeadDrawAnySummonCard">] = Method(script<"GearHeadDrawAnySummonCard">, Obj());
    global[v<"GearBootsSquirrelBunchCardToPull">] = Method(script<"GearBootsSquirrelBunchCardToPull">, Obj());
    global[v<"GearBootsSummonsRegen">] = Method(script<"GearBootsSummonsRegen">, Obj());
    global[v<"GearBootsSummonGetCombo">] = Method(script<"GearBootsSummonGetCombo">, Obj());
}

}  // namespace gear
