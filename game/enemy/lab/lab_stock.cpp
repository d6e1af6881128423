// The lab's top-level code: every constructor of the area reachable by its own name, in the asset's
// order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyLab) {
    // The same global object that holds TimeCoefficient, so these keys share one namespace with
    // the game's other globals, and assigning a key twice keeps only the later value.
    Obj global = Global();
    // Key and script are separate literals that must be kept equal by hand. The default Obj() ties
    // the method to no enemy, unlike the skills' methods, which are given skill.Object().
    global[v<"EnemyMutant1">] = Method(script<"EnemyMutant1">, Obj());
    global[v<"EnemyMutant2">] = Method(script<"EnemyMutant2">, Obj());
    global[v<"EnemyMutant3">] = Method(script<"EnemyMutant3">, Obj());
    // The key keeps the Enemy prefix, while the constructor passes kit::Frame the shorter
    // "RobboTurret".
    global[v<"EnemyRobboTurret">] = Method(script<"EnemyRobboTurret">, Obj());
    global[v<"EnemyRobboChainsaw">] = Method(script<"EnemyRobboChainsaw">, Obj());
    global[v<"EnemyRobboRocket">] = Method(script<"EnemyRobboRocket">, Obj());
    global[v<"EnemyFastBomb">] = Method(script<"EnemyFastBomb">, Obj());
    global[v<"EnemyDetonatorBomb">] = Method(script<"EnemyDetonatorBomb">, Obj());
    global[v<"EnemyHealBomb">] = Method(script<"EnemyHealBomb">, Obj());
    global[v<"EnemyRebornBomb">] = Method(script<"EnemyRebornBomb">, Obj());
    global[v<"EnemyWallOfGuns">] = Method(script<"EnemyWallOfGuns">, Obj());
    global[v<"EnemyDeathBot9000">] = Method(script<"EnemyDeathBot9000">, Obj());
    global[v<"EnemySlimeLag">] = Method(script<"EnemySlimeLag">, Obj());
    global[v<"EnemyOmegamuculous">] = Method(script<"EnemyOmegamuculous">, Obj());
}

}  // namespace enemy
