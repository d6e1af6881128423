// The swamp's top-level code: every constructor of the area reachable by its own name, in the
// asset's order. The allied copies of the coffee machine and the three gobbos join when their
// parents are written.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemySwamp) {
    Obj global = Global();
    global[v<"EnemyGift">] = Method(script<"EnemyGift">, Obj());
    global[v<"EnemyGiftGood">] = Method(script<"EnemyGiftGood">, Obj());
    global[v<"EnemyAttackTotem">] = Method(script<"EnemyAttackTotem">, Obj());
    global[v<"EnemyAttackTotemGood">] = Method(script<"EnemyAttackTotemGood">, Obj());
    global[v<"EnemyDynamiteTotem">] = Method(script<"EnemyDynamiteTotem">, Obj());
    global[v<"EnemyCastTotem">] = Method(script<"EnemyCastTotem">, Obj());
    global[v<"EnemyCursorTotem">] = Method(script<"EnemyCursorTotem">, Obj());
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
