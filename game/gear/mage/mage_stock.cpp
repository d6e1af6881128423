// The mage's gear stock, top-level code run once at start-up: the nine constructors reachable by
// their own names, in source order.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearMageStock) {
    Obj global = Global();
    global[v<"GearWeaponCast">] = Method(script<"GearWeaponCast">, Obj());
    global[v<"GearWeaponSpdUpForCast">] = Method(script<"GearWeaponSpdUpForCast">, Obj());
    global[v<"GearWeaponNothingDealDamage">] = Method(script<"GearWeaponNothingDealDamage">, Obj());
    global[v<"GearHeadTimeNothing">] = Method(script<"GearHeadTimeNothing">, Obj());
    global[v<"GearHeadPlayNothingCast">] = Method(script<"GearHeadPlayNothingCast">, Obj());
    global[v<"GearHeadReduceTargetCast">] = Method(script<"GearHeadReduceTargetCast">, Obj());
    global[v<"GearBootsDrawNothing">] = Method(script<"GearBootsDrawNothing">, Obj());
    global[v<"GearBootsPlayCardScarecrow">] = Method(script<"GearBootsPlayCardScarecrow">, Obj());
    global[v<"GearBootsPlayNothingStun">] = Method(script<"GearBootsPlayNothingStun">, Obj());
}

}  // namespace gear
