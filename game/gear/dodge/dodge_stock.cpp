// The dodge hero's gear stock, top-level code run once at start-up: the nine constructors
// reachable by their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearDodgeStock) {
    Obj global = Global();
    global[v<"GearWeaponPoison">] = Method(script<"GearWeaponPoison">, Obj());
    global[v<"GearWeaponCrit">] = Method(script<"GearWeaponCrit">, Obj());
    global[v<"GearWeaponSpeedUpByCrit">] = Method(script<"GearWeaponSpeedUpByCrit">, Obj());
    global[v<"GearHeadCardPlaySpeedUp">] = Method(script<"GearHeadCardPlaySpeedUp">, Obj());
    global[v<"GearHeadDodgeProcPoison">] = Method(script<"GearHeadDodgeProcPoison">, Obj());
    global[v<"GearHeadIncreaseCritDamage">] = Method(script<"GearHeadIncreaseCritDamage">, Obj());
    global[v<"GearBootsDodge">] = Method(script<"GearBootsDodge">, Obj());
    global[v<"GearBootsCrit">] = Method(script<"GearBootsCrit">, Obj());
    global[v<"GearBootsCritApplyPoison">] = Method(script<"GearBootsCritApplyPoison">, Obj());
}

}  // namespace gear
