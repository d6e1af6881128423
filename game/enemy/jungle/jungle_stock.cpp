// The jungle's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

// Stores one method value per enemy constructor in the global object, each bound to a default
// Obj() instead of to the global itself. Nothing is constructed here; the key and the script name
// on a line must stay the same.
ZVS_GLOBAL_SCRIPT(EnemyJungle) {
    Obj global = Global();
    global[v<"EnemyFire">] = Method(script<"EnemyFire">, Obj());
    global[v<"EnemyBomb">] = Method(script<"EnemyBomb">, Obj());
    global[v<"EnemyBananaMonkey">] = Method(script<"EnemyBananaMonkey">, Obj());
    global[v<"EnemyBigMonkey">] = Method(script<"EnemyBigMonkey">, Obj());
    // From here to EnemyConeGansta, the constructors read their stats from a struct passed as the
    // first argument; EnemyGobbo2 takes no at_time, its pace being fixed at 5.
    global[v<"EnemyGobbo">] = Method(script<"EnemyGobbo">, Obj());
    global[v<"EnemyGobbo2">] = Method(script<"EnemyGobbo2">, Obj());
    global[v<"EnemyCone">] = Method(script<"EnemyCone">, Obj());
    global[v<"EnemyConeBuff">] = Method(script<"EnemyConeBuff">, Obj());
    global[v<"EnemyConeGansta">] = Method(script<"EnemyConeGansta">, Obj());
    global[v<"EnemyFlower">] = Method(script<"EnemyFlower">, Obj());
    global[v<"EnemyBulldog">] = Method(script<"EnemyBulldog">, Obj());
    global[v<"EnemyCellBowGuy">] = Method(script<"EnemyCellBowGuy">, Obj());
    global[v<"EnemyBigBomb">] = Method(script<"EnemyBigBomb">, Obj());
    global[v<"EnemyBox">] = Method(script<"EnemyBox">, Obj());
    global[v<"EnemyThePackage">] = Method(script<"EnemyThePackage">, Obj());
}

}  // namespace enemy
