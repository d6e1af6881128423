// The maintenance area's top-level code: every constructor of the area reachable by its own name,
// in the asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyMaintenance) {
    Obj global = Global();
    global[v<"EnemyKotleta">] = Method(script<"EnemyKotleta">, Obj());
    global[v<"EnemyPoisonSlime">] = Method(script<"EnemyPoisonSlime">, Obj());
    global[v<"EnemyMaintenanceGuy">] = Method(script<"EnemyMaintenanceGuy">, Obj());
    global[v<"EnemyArmedShotgun">] = Method(script<"EnemyArmedShotgun">, Obj());
    global[v<"EnemyCommonBox">] = Method(script<"EnemyCommonBox">, Obj());
    global[v<"EnemyMutatedCapsule">] = Method(script<"EnemyMutatedCapsule">, Obj());
    global[v<"EnemyBoxMimic">] = Method(script<"EnemyBoxMimic">, Obj());
    global[v<"EnemyThePackageMimic">] = Method(script<"EnemyThePackageMimic">, Obj());
}

}  // namespace enemy
