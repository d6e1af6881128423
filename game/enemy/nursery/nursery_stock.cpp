// The nursery's top-level code: every constructor of the area reachable by its own name.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyNursery) {
    Obj global = Global();
    global[v<"EnemyCat">] = Method(script<"EnemyCat">, Obj());
    global[v<"EnemyParrot">] = Method(script<"EnemyParrot">, Obj());
    global[v<"EnemySnake">] = Method(script<"EnemySnake">, Obj());
    global[v<"EnemyScientist">] = Method(script<"EnemyScientist">, Obj());
    global[v<"EnemyCapsule">] = Method(script<"EnemyCapsule">, Obj());
    global[v<"EnemyServer">] = Method(script<"EnemyServer">, Obj());
    global[v<"EnemyOgreCage">] = Method(script<"EnemyOgreCage">, Obj());
    global[v<"EnemyPetCage">] = Method(script<"EnemyPetCage">, Obj());
    global[v<"EnemySacrifice">] = Method(script<"EnemySacrifice">, Obj());
}

}  // namespace enemy
