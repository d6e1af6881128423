// The graveyard's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyGraveyard) {
    Obj global = Global();
    global[v<"EnemySkeleton">] = Method(script<"EnemySkeleton">, Obj());
    global[v<"EnemyBat">] = Method(script<"EnemyBat">, Obj());
    global[v<"EnemyTombstone">] = Method(script<"EnemyTombstone">, Obj());
    global[v<"EnemyCoffin">] = Method(script<"EnemyCoffin">, Obj());
    global[v<"EnemyVampire">] = Method(script<"EnemyVampire">, Obj());
    global[v<"EnemyGraveyardKeeper">] = Method(script<"EnemyGraveyardKeeper">, Obj());
    global[v<"EnemyTripleZombie">] = Method(script<"EnemyTripleZombie">, Obj());
    global[v<"EnemyPlagueDoctor">] = Method(script<"EnemyPlagueDoctor">, Obj());
    global[v<"EnemyGargoyleBoss">] = Method(script<"EnemyGargoyleBoss">, Obj());
    global[v<"EnemyDeadWolf">] = Method(script<"EnemyDeadWolf">, Obj());
    global[v<"EnemyZombie">] = Method(script<"EnemyZombie">, Obj());
}

}  // namespace enemy
