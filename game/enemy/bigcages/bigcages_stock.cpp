// The big cages' top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

// Binds fifteen constructors to fields of the global object, so code that looks up a name such as
// EnemyMeatSlime1_2 there gets the matching script. It creates no enemy itself. Each Method takes
// an empty Obj() where the skills pass their own struct, so no particular instance is bound.
ZVS_GLOBAL_SCRIPT(EnemyBigCages) {
    Obj global = Global();
    global[v<"EnemyMutatedSnake">] = Method(script<"EnemyMutatedSnake">, Obj());
    global[v<"EnemyMutatedDog">] = Method(script<"EnemyMutatedDog">, Obj());
    global[v<"EnemyMutatedParrot">] = Method(script<"EnemyMutatedParrot">, Obj());
    global[v<"EnemyDarkness1">] = Method(script<"EnemyDarkness1">, Obj());
    global[v<"EnemyDarkness2">] = Method(script<"EnemyDarkness2">, Obj());
    global[v<"EnemyDarkness3">] = Method(script<"EnemyDarkness3">, Obj());
    global[v<"EnemyDarkness4">] = Method(script<"EnemyDarkness4">, Obj());
    global[v<"EnemySteelSpikes">] = Method(script<"EnemySteelSpikes">, Obj());
    // The meat slime's seven forms are separate constructors, and the suffix carries the path
    // choices: 2_1 is first choice 2, second choice 1.
    global[v<"EnemyMeatSlime">] = Method(script<"EnemyMeatSlime">, Obj());
    global[v<"EnemyMeatSlime1">] = Method(script<"EnemyMeatSlime1">, Obj());
    global[v<"EnemyMeatSlime2">] = Method(script<"EnemyMeatSlime2">, Obj());
    global[v<"EnemyMeatSlime1_1">] = Method(script<"EnemyMeatSlime1_1">, Obj());
    global[v<"EnemyMeatSlime1_2">] = Method(script<"EnemyMeatSlime1_2">, Obj());
    global[v<"EnemyMeatSlime2_1">] = Method(script<"EnemyMeatSlime2_1">, Obj());
    global[v<"EnemyMeatSlime2_2">] = Method(script<"EnemyMeatSlime2_2">, Obj());
}

}  // namespace enemy
