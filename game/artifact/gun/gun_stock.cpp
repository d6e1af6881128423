// The gun hero's artifact stock, top-level code run once at start-up: its seven artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactGunStock) {
    Obj global = Global();
    global[v<"ArtifactKillShotHealByDamage">] = Method(script<"ArtifactKillShotHealByDamage">, Obj());
    global[v<"ArtifactShowKillStreak">] = Method(script<"ArtifactShowKillStreak">, Obj());
    global[v<"ArtifactCrappyBulletByCard">] = Method(script<"ArtifactCrappyBulletByCard">, Obj());
    global[v<"ArtifactCrappyIntoGoodBullet">] = Method(script<"ArtifactCrappyIntoGoodBullet">, Obj());
    global[v<"ArtifactSummonTreasureChest">] = Method(script<"ArtifactSummonTreasureChest">, Obj());
    global[v<"ArtifactShuffleBulletBuffInDeck">] = Method(script<"ArtifactShuffleBulletBuffInDeck">, Obj());
    global[v<"ArtifactDynamiteForKill">] = Method(script<"ArtifactDynamiteForKill">, Obj());
}

}  // namespace artifact
