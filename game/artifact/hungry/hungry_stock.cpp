// The hungry hero's artifact stock, top-level code run once at start-up: its six artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactHungryStock) {
    Obj global = Global();
    global[v<"ArtifactAttackSpeedForHp">] = Method(script<"ArtifactAttackSpeedForHp">, Obj());
    global[v<"ArtifactIncreaseMaxHp">] = Method(script<"ArtifactIncreaseMaxHp">, Obj());
    global[v<"ArtifactDrawWhenHpChange">] = Method(script<"ArtifactDrawWhenHpChange">, Obj());
    global[v<"ArtifactAttacksMaim">] = Method(script<"ArtifactAttacksMaim">, Obj());
    global[v<"ArtifactHealDealDamage">] = Method(script<"ArtifactHealDealDamage">, Obj());
    global[v<"ArtifactChanceExtraAttack">] = Method(script<"ArtifactChanceExtraAttack">, Obj());
}

}  // namespace artifact
