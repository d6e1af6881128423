// The summon stock's top-level code, run once at start-up: the summon template and its
// twenty-four mobs reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace summon {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(SummonStock) {
    Obj global = Global();
    global[v<"SummonTemplate">] = Method(script<"SummonTemplate">, Obj());
    global[v<"MobSkeleton">] = Method(script<"MobSkeleton">, Obj());
    global[v<"MobTarget">] = Method(script<"MobTarget">, Obj());
    global[v<"MobAmmoCrate">] = Method(script<"MobAmmoCrate">, Obj());
    global[v<"MobDynamite">] = Method(script<"MobDynamite">, Obj());
    global[v<"MobBomb">] = Method(script<"MobBomb">, Obj());
    global[v<"MobStunBomb">] = Method(script<"MobStunBomb">, Obj());
    global[v<"MobMicrobot">] = Method(script<"MobMicrobot">, Obj());
    global[v<"MobSmokeBombDraft">] = Method(script<"MobSmokeBombDraft">, Obj());
    global[v<"MobTurret">] = Method(script<"MobTurret">, Obj());
    global[v<"MobEngineerTurret">] = Method(script<"MobEngineerTurret">, Obj());
    global[v<"MobSuperBot">] = Method(script<"MobSuperBot">, Obj());
    global[v<"MobTankRobot">] = Method(script<"MobTankRobot">, Obj());
    global[v<"MobTreasureChest">] = Method(script<"MobTreasureChest">, Obj());
    global[v<"MobStool">] = Method(script<"MobStool">, Obj());
    global[v<"MobScarecrow">] = Method(script<"MobScarecrow">, Obj());
    global[v<"MobMisha">] = Method(script<"MobMisha">, Obj());
    global[v<"MobWolf">] = Method(script<"MobWolf">, Obj());
    global[v<"MobAttackWolf">] = Method(script<"MobAttackWolf">, Obj());
    global[v<"MobSmokeBomb">] = Method(script<"MobSmokeBomb">, Obj());
    global[v<"MobSquirrel">] = Method(script<"MobSquirrel">, Obj());
    global[v<"MobCoffee">] = Method(script<"MobCoffee">, Obj());
    global[v<"MobCoffeeSlime">] = Method(script<"MobCoffeeSlime">, Obj());
    global[v<"MobCardRat">] = Method(script<"MobCardRat">, Obj());
    global[v<"MobDynamiteCart">] = Method(script<"MobDynamiteCart">, Obj());
}

}  // namespace summon
