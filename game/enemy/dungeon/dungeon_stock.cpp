// The dungeon's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

// Nothing is built here: each entry only stores a constructor under a global key, to be fetched
// and built from later, as the necromancer's box does with EnemySkeleton through NewFrom.
ZVS_GLOBAL_SCRIPT(EnemyDungeon) {
    Obj global = Global();
    // Bound to a plain Obj(), since no enemy exists yet; the skill and box callbacks are instead
    // bound to the object they serve.
    global[v<"EnemyDumped">] = Method(script<"EnemyDumped">, Obj());
    global[v<"EnemyGobboHealer">] = Method(script<"EnemyGobboHealer">, Obj());
    global[v<"EnemyGobboPickaxe">] = Method(script<"EnemyGobboPickaxe">, Obj());
    global[v<"EnemyGobboAxe">] = Method(script<"EnemyGobboAxe">, Obj());
    global[v<"EnemyPrisonGuard">] = Method(script<"EnemyPrisonGuard">, Obj());
    global[v<"EnemyPrisonDoor">] = Method(script<"EnemyPrisonDoor">, Obj());
    global[v<"EnemyBabyFractal">] = Method(script<"EnemyBabyFractal">, Obj());
    global[v<"EnemyCoffeeMachine">] = Method(script<"EnemyCoffeeMachine">, Obj());
    global[v<"EnemyWitch">] = Method(script<"EnemyWitch">, Obj());
    global[v<"EnemyNecromancer">] = Method(script<"EnemyNecromancer">, Obj());
    global[v<"EnemyWitchHandouts">] = Method(script<"EnemyWitchHandouts">, Obj());
    // This key is separate from the fighter's Name, "Hand", which the handouts' skill matches when
    // it lends its attack.
    global[v<"EnemyHand">] = Method(script<"EnemyHand">, Obj());
    global[v<"EnemyCorpse">] = Method(script<"EnemyCorpse">, Obj());
    global[v<"EnemySlimeX64">] = Method(script<"EnemySlimeX64">, Obj());
    global[v<"EnemyBigFractal">] = Method(script<"EnemyBigFractal">, Obj());
}

}  // namespace enemy
