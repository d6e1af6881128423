// The church's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyChurch) {
    Obj global = Global();
    global[v<"EnemyWeepingAngel">] = Method(script<"EnemyWeepingAngel">, Obj());
    global[v<"EnemyMirror">] = Method(script<"EnemyMirror">, Obj());
    global[v<"EnemyEvilWardrobe">] = Method(script<"EnemyEvilWardrobe">, Obj());
    global[v<"EnemyBattlePope">] = Method(script<"EnemyBattlePope">, Obj());
    global[v<"EnemyConfessionBooth">] = Method(script<"EnemyConfessionBooth">, Obj());
    global[v<"EnemyCultist">] = Method(script<"EnemyCultist">, Obj());
    global[v<"EnemyDemon1">] = Method(script<"EnemyDemon1">, Obj());
    global[v<"EnemyDemon2">] = Method(script<"EnemyDemon2">, Obj());
    global[v<"EnemyDemon3">] = Method(script<"EnemyDemon3">, Obj());
    global[v<"EnemyMegaPope">] = Method(script<"EnemyMegaPope">, Obj());
    global[v<"EnemyGigaWeepingAngel">] = Method(script<"EnemyGigaWeepingAngel">, Obj());
}

}  // namespace enemy
