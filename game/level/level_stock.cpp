// The level stock: every level constructor bound once, at start-up, as a global under its own
// name. A level is made with `new` from a script reference, which constructs through the global
// of the script's name, so these bindings are what every level is built from: the catalogue's
// entries, the run's level change, the dark town's event and the test level (reached by its
// global alone).
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(LevelStock) {
    Obj global = Global();
    global[v<"LevelTutorial">] = Method(script<"LevelTutorial">, Obj());
    global[v<"LevelDarkTutorial">] = Method(script<"LevelDarkTutorial">, Obj());
    global[v<"LevelJungle">] = Method(script<"LevelJungle">, Obj());
    global[v<"LevelGraveyard">] = Method(script<"LevelGraveyard">, Obj());
    global[v<"LevelSewers">] = Method(script<"LevelSewers">, Obj());
    global[v<"LevelTown">] = Method(script<"LevelTown">, Obj());
    global[v<"LevelDarkTown">] = Method(script<"LevelDarkTown">, Obj());
    global[v<"LevelChurch">] = Method(script<"LevelChurch">, Obj());
    global[v<"LevelDungeon">] = Method(script<"LevelDungeon">, Obj());
    global[v<"LevelNursery">] = Method(script<"LevelNursery">, Obj());
    global[v<"LevelBigCages">] = Method(script<"LevelBigCages">, Obj());
    global[v<"LevelMaintenance">] = Method(script<"LevelMaintenance">, Obj());
    global[v<"LevelLab">] = Method(script<"LevelLab">, Obj());
    global[v<"LevelBridge">] = Method(script<"LevelBridge">, Obj());
    global[v<"LevelTower">] = Method(script<"LevelTower">, Obj());
    global[v<"LevelSwamp">] = Method(script<"LevelSwamp">, Obj());
    global[v<"LevelRocks">] = Method(script<"LevelRocks">, Obj());
    global[v<"LevelMeatPit">] = Method(script<"LevelMeatPit">, Obj());
    global[v<"LevelTest">] = Method(script<"LevelTest">, Obj());
}

}  // namespace level
