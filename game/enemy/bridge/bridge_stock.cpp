// The bridge's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyBridge) {
    Obj global = Global();
    global[v<"EnemyNoone">] = Method(script<"EnemyNoone">, Obj());
    global[v<"EnemySpider">] = Method(script<"EnemySpider">, Obj());
    global[v<"EnemyFlesh">] = Method(script<"EnemyFlesh">, Obj());
    global[v<"EnemyMeatSpider">] = Method(script<"EnemyMeatSpider">, Obj());
    global[v<"EnemyJucier">] = Method(script<"EnemyJucier">, Obj());
    global[v<"EnemyTentacleThing1">] = Method(script<"EnemyTentacleThing1">, Obj());
    global[v<"EnemyTentacleThing2">] = Method(script<"EnemyTentacleThing2">, Obj());
    global[v<"EnemyTentacleThing3">] = Method(script<"EnemyTentacleThing3">, Obj());
    global[v<"EnemyGiantHand">] = Method(script<"EnemyGiantHand">, Obj());
    global[v<"EnemyGiantHandGun">] = Method(script<"EnemyGiantHandGun">, Obj());
    global[v<"EnemyGiantHandEyes">] = Method(script<"EnemyGiantHandEyes">, Obj());
}

}  // namespace enemy
