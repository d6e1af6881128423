// The town's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyTown) {
    Obj global = Global();
    global[v<"EnemyMicroTownRat">] = Method(script<"EnemyMicroTownRat">, Obj());
    global[v<"EnemyBalista">] = Method(script<"EnemyBalista">, Obj());
    global[v<"EnemyBarricade">] = Method(script<"EnemyBarricade">, Obj());
    global[v<"EnemySheep">] = Method(script<"EnemySheep">, Obj());
    global[v<"EnemyBandit">] = Method(script<"EnemyBandit">, Obj());
    global[v<"EnemyDoggo">] = Method(script<"EnemyDoggo">, Obj());
    global[v<"EnemyShepHerd">] = Method(script<"EnemyShepHerd">, Obj());
    global[v<"EnemyAmalgam">] = Method(script<"EnemyAmalgam">, Obj());
    global[v<"EnemyMiniganGobbo">] = Method(script<"EnemyMiniganGobbo">, Obj());
    global[v<"EnemyAmmoBoxForGobbo">] = Method(script<"EnemyAmmoBoxForGobbo">, Obj());
    global[v<"EnemyShotgunGuy">] = Method(script<"EnemyShotgunGuy">, Obj());
}

}  // namespace enemy
