// The hungry hero's gear stock, top-level code run once at start-up: the nine constructors
// reachable by their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearHungryStock) {
    Obj global = Global();
    global[v<"GearWeaponAttackChanceMaim">] = Method(script<"GearWeaponAttackChanceMaim">, Obj());
    global[v<"GearWeaponAttackSpeedIfHpChange">] = Method(script<"GearWeaponAttackSpeedIfHpChange">, Obj());
    global[v<"GearWeaponAttackUpDamageSelf">] = Method(script<"GearWeaponAttackUpDamageSelf">, Obj());
    global[v<"GearHeadDoubleHealCard">] = Method(script<"GearHeadDoubleHealCard">, Obj());
    global[v<"GearHeadIncreaseMaim">] = Method(script<"GearHeadIncreaseMaim">, Obj());
    global[v<"GearHeadDamageSelfDuplicateCard">] = Method(script<"GearHeadDamageSelfDuplicateCard">, Obj());
    global[v<"GearBootsRadiance">] = Method(script<"GearBootsRadiance">, Obj());
    global[v<"GearBootsStartApplyMaim">] = Method(script<"GearBootsStartApplyMaim">, Obj());
    global[v<"GearBootsHeal">] = Method(script<"GearBootsHeal">, Obj());
}

}  // namespace gear
