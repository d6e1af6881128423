// The meat pit's top-level code: every constructor of the area reachable by its own name, in the
// asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

// Stores one method value per constructor in the global object and builds no enemy itself. Skill
// and attack box functions have no entry, since the constructors and fight hooks bind those
// straight to their own object.
ZVS_GLOBAL_SCRIPT(EnemyMeatPit) {
    Obj global = Global();
    // The empty Obj binds no instance, unlike the skill callbacks, which are bound to the skill
    // they serve. The name is spelled twice, as key and as script, and the two must agree: a
    // mismatch would file one constructor under another's name.
    global[v<"EnemyCursed">] = Method(script<"EnemyCursed">, Obj());
    global[v<"EnemyCursedGobbo">] = Method(script<"EnemyCursedGobbo">, Obj());
    global[v<"EnemyDoubleCursedDeck">] = Method(script<"EnemyDoubleCursedDeck">, Obj());
    global[v<"EnemyCursedWitch">] = Method(script<"EnemyCursedWitch">, Obj());
    global[v<"EnemyCursedBox">] = Method(script<"EnemyCursedBox">, Obj());
    global[v<"EnemyCursedFire">] = Method(script<"EnemyCursedFire">, Obj());
    global[v<"EnemyCursedMirror">] = Method(script<"EnemyCursedMirror">, Obj());
    global[v<"EnemyCursedBomb">] = Method(script<"EnemyCursedBomb">, Obj());
    global[v<"EnemyCursedPlagueDoctor">] = Method(script<"EnemyCursedPlagueDoctor">, Obj());
    // Inherits from EnemyCursedPlagueDoctor through the script itself, not through the global set
    // above, so it does not depend on that entry.
    global[v<"EnemyCursedPlagueDoctorGood">] = Method(script<"EnemyCursedPlagueDoctorGood">, Obj());
    global[v<"EnemyCardGiver">] = Method(script<"EnemyCardGiver">, Obj());
    global[v<"EnemyCursedScientist">] = Method(script<"EnemyCursedScientist">, Obj());
    global[v<"EnemyArmorGainer">] = Method(script<"EnemyArmorGainer">, Obj());
    global[v<"EnemyDefenseTotem">] = Method(script<"EnemyDefenseTotem">, Obj());
    global[v<"ZadedOdavidToilet">] = Method(script<"ZadedOdavidToilet">, Obj());
    // The key is the constructor's name, not the Name field it sets, which here is
    // ZevivuHiddenCards.
    global[v<"ZadedOdavidHiddenCards">] = Method(script<"ZadedOdavidHiddenCards">, Obj());
    global[v<"ZadedOdavidGPU">] = Method(script<"ZadedOdavidGPU">, Obj());
    global[v<"ZadedOdavidStealHp">] = Method(script<"ZadedOdavidStealHp">, Obj());
    global[v<"ZadedOdavidAccurate">] = Method(script<"ZadedOdavidAccurate">, Obj());
    global[v<"ZadedOdavidClone">] = Method(script<"ZadedOdavidClone">, Obj());
    global[v<"ZadedOdavidGetOneDamage">] = Method(script<"ZadedOdavidGetOneDamage">, Obj());
    global[v<"ZadedOdavidCopyCardEffect">] = Method(script<"ZadedOdavidCopyCardEffect">, Obj());
    // Reads no argument, its stats being fixed, whereas ZadedOdavidGiga takes hp, at_time, attack
    // and reborn from a struct.
    global[v<"ZadedOdavidTime">] = Method(script<"ZadedOdavidTime">, Obj());
    global[v<"ZadedOdavidGiga">] = Method(script<"ZadedOdavidGiga">, Obj());
    global[v<"ZadedOdavidScript">] = Method(script<"ZadedOdavidScript">, Obj());
    global[v<"ZadedOdavidIllusion">] = Method(script<"ZadedOdavidIllusion">, Obj());
}

}  // namespace enemy
