// The mage's gear stock, top-level code run once at start-up: the constructors written so far
// reachable by their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearMageStock) {
    Obj global = Global();
    global[v<"GearWeaponCast">] = Method(script<"GearWeaponCast">, Obj());
    global[v<"GearWeaponSpdUpForCast">] = Method(script<"GearWeaponSpdUpForCast">, Obj());
    global[v<"GearHeadReduceTargetCast">] = Method(script<"GearHeadReduceTargetCast">, Obj());
    global[v<"GearBootsPlayCardScarecrow">] = Method(script<"GearBootsPlayCardScarecrow">, Obj());
}

}  // namespace gear
