// The potion stock's top-level code, run once at start-up: the base and the potions reachable by
// their own names from the global struct, in the catalogue's order.
#include "runner/script/game_api/game_api.h"

namespace potion {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(PotionStock) {
    Obj global = Global();
    global[v<"StructPotion">] = Method(script<"StructPotion">, Obj());
    global[v<"PotionCard">] = Method(script<"PotionCard">, Obj());
    global[v<"PotionReborn">] = Method(script<"PotionReborn">, Obj());
    global[v<"PotionIncreaseDamage">] = Method(script<"PotionIncreaseDamage">, Obj());
    global[v<"PotionEvent">] = Method(script<"PotionEvent">, Obj());
    global[v<"PotionIncreaseEarn">] = Method(script<"PotionIncreaseEarn">, Obj());
    global[v<"PotionBulletTimeStopGame">] = Method(script<"PotionBulletTimeStopGame">, Obj());
    global[v<"PotionChangeArtifactsPull">] = Method(script<"PotionChangeArtifactsPull">, Obj());
    global[v<"PotionReroll">] = Method(script<"PotionReroll">, Obj());
    global[v<"PotionSummonRobot">] = Method(script<"PotionSummonRobot">, Obj());
    global[v<"PotionSheep">] = Method(script<"PotionSheep">, Obj());
    global[v<"PotionZevivu">] = Method(script<"PotionZevivu">, Obj());
    global[v<"PotionEquip">] = Method(script<"PotionEquip">, Obj());
    global[v<"PotionPet">] = Method(script<"PotionPet">, Obj());
    global[v<"PotionTimeSpeed">] = Method(script<"PotionTimeSpeed">, Obj());
    global[v<"PotionChangeHero">] = Method(script<"PotionChangeHero">, Obj());
    global[v<"PotionLag">] = Method(script<"PotionLag">, Obj());
}

}  // namespace potion
