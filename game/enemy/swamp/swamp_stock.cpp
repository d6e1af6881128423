// The swamp's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

// Fills the global object with one callable for each enemy constructor of the area, under a key
// spelled exactly like the script it wraps, so a lookup by name and a lookup by script lead to the
// same constructor. Each callable is bound to a default Obj instead of an enemy, so the entry
// itself carries no instance. The lines only write and never read one another. A constructor added
// to the area needs its own line here before it can be found in the global object, with key and
// script name kept identical.
ZVS_GLOBAL_SCRIPT(EnemySwamp) {
    Obj global = Global();
    global[v<"EnemyGift">] = Method(script<"EnemyGift">, Obj());
    global[v<"EnemyGiftGood">] = Method(script<"EnemyGiftGood">, Obj());
    global[v<"EnemyAttackTotem">] = Method(script<"EnemyAttackTotem">, Obj());
    global[v<"EnemyAttackTotemGood">] = Method(script<"EnemyAttackTotemGood">, Obj());
    global[v<"EnemyDynamiteTotem">] = Method(script<"EnemyDynamiteTotem">, Obj());
    global[v<"EnemyCastTotem">] = Method(script<"EnemyCastTotem">, Obj());
    global[v<"EnemyCursorTotem">] = Method(script<"EnemyCursorTotem">, Obj());
    global[v<"EnemyCoffeeMachineGood">] = Method(script<"EnemyCoffeeMachineGood">, Obj());
    global[v<"EnemyGobboAxeGood">] = Method(script<"EnemyGobboAxeGood">, Obj());
    global[v<"EnemyGobboPickaxeGood">] = Method(script<"EnemyGobboPickaxeGood">, Obj());
    global[v<"EnemyGobboHealerGood">] = Method(script<"EnemyGobboHealerGood">, Obj());
    global[v<"EnemySummonerBox">] = Method(script<"EnemySummonerBox">, Obj());
    global[v<"EnemyHangedBag">] = Method(script<"EnemyHangedBag">, Obj());
    global[v<"EnemyBagMonster">] = Method(script<"EnemyBagMonster">, Obj());
    global[v<"EnemyHangedTree">] = Method(script<"EnemyHangedTree">, Obj());
    global[v<"EnemyParryMaster">] = Method(script<"EnemyParryMaster">, Obj());
    global[v<"EnemyBag">] = Method(script<"EnemyBag">, Obj());
    global[v<"EnemyInvulnerable">] = Method(script<"EnemyInvulnerable">, Obj());
    global[v<"EnemyInvulnerableTotem">] = Method(script<"EnemyInvulnerableTotem">, Obj());
}

}  // namespace enemy
