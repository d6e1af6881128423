// The dark tutorial's top-level code: every constructor of the area reachable by its own name, in
// the asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(EnemyDarkTutorial) {
    Obj global = Global();
    global[v<"EnemyMiniCursedDeck">] = Method(script<"EnemyMiniCursedDeck">, Obj());
    global[v<"EnemyDarkArmorRack">] = Method(script<"EnemyDarkArmorRack">, Obj());
    global[v<"EnemyDarkPlagueDoctor">] = Method(script<"EnemyDarkPlagueDoctor">, Obj());
    global[v<"EnemyMirror2">] = Method(script<"EnemyMirror2">, Obj());
    global[v<"EnemyMirrorKing">] = Method(script<"EnemyMirrorKing">, Obj());
    global[v<"ZadedOdavid">] = Method(script<"ZadedOdavid">, Obj());
}

}  // namespace enemy
