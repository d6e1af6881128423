// The knight's gear stock (its weapons, head gear and boots), top-level code run once at
// start-up: the fifteen constructors reachable by their own names from the global struct.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearKnightStock) {
    Obj global = Global();
    global[v<"GearWeaponAttackUp">] = Method(script<"GearWeaponAttackUp">, Obj());
    global[v<"GearWeaponAttackSpeed">] = Method(script<"GearWeaponAttackSpeed">, Obj());
    global[v<"GearWeaponArmor">] = Method(script<"GearWeaponArmor">, Obj());
    global[v<"GearWeaponMark">] = Method(script<"GearWeaponMark">, Obj());
    global[v<"GearWeaponSlowdown">] = Method(script<"GearWeaponSlowdown">, Obj());
    global[v<"GearHeadBlockAttackTime">] = Method(script<"GearHeadBlockAttackTime">, Obj());
    global[v<"GearHeadMaxLives">] = Method(script<"GearHeadMaxLives">, Obj());
    global[v<"GearHeadArmorIncrease">] = Method(script<"GearHeadArmorIncrease">, Obj());
    global[v<"GearHeadCardDrawArmorUp">] = Method(script<"GearHeadCardDrawArmorUp">, Obj());
    global[v<"GearHeadArmorBerserk">] = Method(script<"GearHeadArmorBerserk">, Obj());
    global[v<"GearBootsAddAttack">] = Method(script<"GearBootsAddAttack">, Obj());
    global[v<"GearBootsArmorUp">] = Method(script<"GearBootsArmorUp">, Obj());
    global[v<"GearBootsAttack">] = Method(script<"GearBootsAttack">, Obj());
    global[v<"GearBootsTimeMark">] = Method(script<"GearBootsTimeMark">, Obj());
    global[v<"GearBootsDraw">] = Method(script<"GearBootsDraw">, Obj());
}

}  // namespace gear
