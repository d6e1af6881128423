// The rock area's top-level code: its enemies' constructors reachable by name.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyRock) {
    Obj global = Global();
    global[v<"EnemyBulletTotem">] = Method(script<"EnemyBulletTotem">, Obj());
    global[v<"EnemyDynamite">] = Method(script<"EnemyDynamite">, Obj());
    global[v<"EnemyDynamiteStun">] = Method(script<"EnemyDynamiteStun">, Obj());
    global[v<"EnemyDynamiteConfusion">] = Method(script<"EnemyDynamiteConfusion">, Obj());
}

}  // namespace enemy
