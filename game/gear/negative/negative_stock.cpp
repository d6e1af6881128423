// The negative-status hero's gear stock, top-level code run once at start-up: the eight
// constructors reachable by their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearNegative) {
    Obj global = Global();
    global[v<"GearWeaponDebuffAttackUp">] = Method(script<"GearWeaponDebuffAttackUp">, Obj());
    global[v<"GearWeaponPoisonDamage">] = Method(script<"GearWeaponPoisonDamage">, Obj());
    global[v<"GearHeadPoisonAll">] = Method(script<"GearHeadPoisonAll">, Obj());
    global[v<"GearHeadAccurateAll">] = Method(script<"GearHeadAccurateAll">, Obj());
    global[v<"GearHeadReuceHpAddCardTake">] = Method(script<"GearHeadReuceHpAddCardTake">, Obj());
    global[v<"GearBootsMaimAll">] = Method(script<"GearBootsMaimAll">, Obj());
    global[v<"GearBootsCardPlayPoisonAll">] = Method(script<"GearBootsCardPlayPoisonAll">, Obj());
    global[v<"GearBootsHealForDebuff">] = Method(script<"GearBootsHealForDebuff">, Obj());
}

}  // namespace gear
