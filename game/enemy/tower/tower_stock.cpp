// The tower's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

// Stores a callable for each of the tower's enemy constructors in the global object, keyed by the
// name of the script it wraps and bound to a default Obj, not to an enemy. The later golem stages
// and the book's illusion, which other enemies summon during a fight, have entries too. Key and
// script name must stay identical.
ZVS_GLOBAL_SCRIPT(EnemyTower) {
    Obj global = Global();
    global[v<"EnemyGobboReborn">] = Method(script<"EnemyGobboReborn">, Obj());
    global[v<"EnemyGobboHex">] = Method(script<"EnemyGobboHex">, Obj());
    global[v<"EnemyLivingArmor">] = Method(script<"EnemyLivingArmor">, Obj());
    global[v<"EnemyGhost">] = Method(script<"EnemyGhost">, Obj());
    global[v<"EnemyDeath">] = Method(script<"EnemyDeath">, Obj());
    global[v<"EnemyStoneGolem1">] = Method(script<"EnemyStoneGolem1">, Obj());
    global[v<"EnemyStoneGolem2">] = Method(script<"EnemyStoneGolem2">, Obj());
    global[v<"EnemyStoneGolem3">] = Method(script<"EnemyStoneGolem3">, Obj());
    global[v<"EnemyMagicBook">] = Method(script<"EnemyMagicBook">, Obj());
    global[v<"EnemyMagicBookIllusion">] = Method(script<"EnemyMagicBookIllusion">, Obj());
    global[v<"EnemyMegaMirror">] = Method(script<"EnemyMegaMirror">, Obj());
    global[v<"EnemyFrog">] = Method(script<"EnemyFrog">, Obj());
}

}  // namespace enemy
