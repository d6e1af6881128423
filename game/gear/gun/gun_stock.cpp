// The gun hero's gear stock, top-level code run once at start-up: the nine constructors reachable by
// their own names.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(GearGunStock) {
    Obj global = Global();
    global[v<"GearWeaponBulletBack">] = Method(script<"GearWeaponBulletBack">, Obj());
    global[v<"GearWeaponLastBulletCrit">] = Method(script<"GearWeaponLastBulletCrit">, Obj());
    global[v<"GearWeaponSplash">] = Method(script<"GearWeaponSplash">, Obj());
    global[v<"GearHeadKillAttackSpeedUp">] = Method(script<"GearHeadKillAttackSpeedUp">, Obj());
    global[v<"GearHeadKillStreakAttackUp">] = Method(script<"GearHeadKillStreakAttackUp">, Obj());
    global[v<"GearHeadFightStartSummonTarget">] = Method(script<"GearHeadFightStartSummonTarget">, Obj());
    global[v<"GearBootsFightStartLoadCrappyBullet">] = Method(script<"GearBootsFightStartLoadCrappyBullet">, Obj());
    global[v<"GearBootsCritHeal">] = Method(script<"GearBootsCritHeal">, Obj());
    global[v<"GearBootsDrawAmmo">] = Method(script<"GearBootsDrawAmmo">, Obj());
}

}  // namespace gear
