// The summoner hero's artifact stock, top-level code run once at start-up: its six artifact
// constructors reachable by their own names from the global struct, in the stock's order.
#include "runner/script/game_api/game_api.h"

namespace artifact {

using namespace zvs;

ZVS_GLOBAL_SCRIPT(ArtifactSummonerStock) {
    Obj global = Global();
    global[v<"ArtifactFightStartCompanion">] = Method(script<"ArtifactFightStartCompanion">, Obj());
    global[v<"ArtifactIncreaseSummonStat">] = Method(script<"ArtifactIncreaseSummonStat">, Obj());
    global[v<"ArtifactSpellSummonSpdUp">] = Method(script<"ArtifactSpellSummonSpdUp">, Obj());
    global[v<"ArtifactSummonAttackAttack">] = Method(script<"ArtifactSummonAttackAttack">, Obj());
    global[v<"ArtifactDieSummonGiveStat">] = Method(script<"ArtifactDieSummonGiveStat">, Obj());
    global[v<"ArtifactTauntHero">] = Method(script<"ArtifactTauntHero">, Obj());
}

}  // namespace artifact
