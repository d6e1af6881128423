// The engineer's gear stock, top-level code run once at start-up: the nine constructors reachable
// by their own names; the older asset of the stock names nothing.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearEngineer2) {
    Obj global = Global();
    global[v<"GearWeaponAttackTurretBuffed">] = Method(script<"GearWeaponAttackTurretBuffed">, Obj());
    global[v<"GearWeaponAttackUpForEnemies">] = Method(script<"GearWeaponAttackUpForEnemies">, Obj());
    global[v<"GearWeaponAccurate">] = Method(script<"GearWeaponAccurate">, Obj());
    global[v<"GearHeadAttackUpTurret">] = Method(script<"GearHeadAttackUpTurret">, Obj());
    global[v<"GearHeadPlayCardIncreaseArmorUp">] = Method(script<"GearHeadPlayCardIncreaseArmorUp">, Obj());
    global[v<"GearHeadBlockApplyAccurate">] = Method(script<"GearHeadBlockApplyAccurate">, Obj());
    global[v<"GearBootsBuffAccurate">] = Method(script<"GearBootsBuffAccurate">, Obj());
    global[v<"GearBootsSummonMicrobots">] = Method(script<"GearBootsSummonMicrobots">, Obj());
    global[v<"GearBootsSummonIncreaseArmor">] = Method(script<"GearBootsSummonIncreaseArmor">, Obj());
}

ZVS_GLOBAL_SCRIPT(GearEngineer) {}

}  // namespace gear
