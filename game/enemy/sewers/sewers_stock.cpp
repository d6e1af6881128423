// The sewers' top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

// Fills the global struct with the area's constructors as method values, key and script name
// matching in each line, so that looking up a name gives the constructor itself and not a finished
// enemy.
ZVS_GLOBAL_SCRIPT(EnemySewers) {
    Obj global = Global();
    global[v<"EnemyToxic">] = Method(script<"EnemyToxic">, Obj());
    global[v<"EnemyMicroRat">] = Method(script<"EnemyMicroRat">, Obj());
    global[v<"EnemyRat">] = Method(script<"EnemyRat">, Obj());
    global[v<"EnemyBum">] = Method(script<"EnemyBum">, Obj());
    global[v<"EnemyTrash">] = Method(script<"EnemyTrash">, Obj());
    global[v<"EnemyTrashSlime">] = Method(script<"EnemyTrashSlime">, Obj());
    global[v<"EnemyMushroomAxe">] = Method(script<"EnemyMushroomAxe">, Obj());
    global[v<"EnemyMushroomHammer">] = Method(script<"EnemyMushroomHammer">, Obj());
    global[v<"EnemyMushroomGun">] = Method(script<"EnemyMushroomGun">, Obj());
    // The key is the script's name; the enemy's own Name is "RatTeacher", so the two can't be
    // swapped in a lookup.
    global[v<"EnemySplinter">] = Method(script<"EnemySplinter">, Obj());
    // Forms 2 to 4 are summoned through their scripts directly, not through these entries.
    global[v<"EnemyTurtle1">] = Method(script<"EnemyTurtle1">, Obj());
    global[v<"EnemyTurtle2">] = Method(script<"EnemyTurtle2">, Obj());
    global[v<"EnemyTurtle3">] = Method(script<"EnemyTurtle3">, Obj());
    global[v<"EnemyTurtle4">] = Method(script<"EnemyTurtle4">, Obj());
    // This boss and the golem below read no parameter struct; their health and attack time are
    // fixed in their constructors.
    global[v<"EnemyNukeBomb">] = Method(script<"EnemyNukeBomb">, Obj());
    global[v<"EnemyTrashGolem">] = Method(script<"EnemyTrashGolem">, Obj());
}

}  // namespace enemy
