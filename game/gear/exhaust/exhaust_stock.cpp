// The exhaust hero's gear stock, top-level code run once at start-up: the nine constructors
// reachable by their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearExhaustStock) {
    Obj global = Global();
    global[v<"GearWeaponUnexhaust">] = Method(script<"GearWeaponUnexhaust">, Obj());
    global[v<"GearWeaponAttackUpIfStunned">] = Method(script<"GearWeaponAttackUpIfStunned">, Obj());
    global[v<"GearWeaponSpeedUpStunSelf">] = Method(script<"GearWeaponSpeedUpStunSelf">, Obj());
    global[v<"GearHeadAttackUpForUnexhaust">] = Method(script<"GearHeadAttackUpForUnexhaust">, Obj());
    global[v<"GearHeadIncreaseStun">] = Method(script<"GearHeadIncreaseStun">, Obj());
    global[v<"GearHeadArmorUpForStun">] = Method(script<"GearHeadArmorUpForStun">, Obj());
    global[v<"GearBootsUnexhaust">] = Method(script<"GearBootsUnexhaust">, Obj());
    global[v<"GearBootsGetDamageStun">] = Method(script<"GearBootsGetDamageStun">, Obj());
    global[v<"GearBootsExhaustGiveCards">] = Method(script<"GearBootsExhaustGiveCards">, Obj());
}

}  // namespace gear
