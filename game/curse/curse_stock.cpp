// The curse stock's top-level code, run once at start-up: the base and the twenty curses
// reachable by their own names from the global struct, in the catalogue's order.
#include "runner/script/game_api/game_api.h"

namespace curse {

using namespace zvs;

// Stores each curse constructor, bound to an empty object, in the global struct under its script's
// name; no curse is built or equipped by this. The base has an entry too, but a curse such as
// CurseDiscardCards inherits it through the script reference in its own constructor, so that link
// does not depend on the order of these lines.
ZVS_GLOBAL_SCRIPT(CurseStock) {
    Obj global = Global();
    global[v<"StructCurse">] = Method(script<"StructCurse">, Obj());
    global[v<"CurseReduceDefense">] = Method(script<"CurseReduceDefense">, Obj());
    // The share is rounded down: a hand of 7 at level 2 loses floor(7 * 0.5) = 3 cards.
    global[v<"CurseDiscardCards">] = Method(script<"CurseDiscardCards">, Obj());
    global[v<"CurseCardBlock">] = Method(script<"CurseCardBlock">, Obj());
    global[v<"CurseWinOrDie">] = Method(script<"CurseWinOrDie">, Obj());
    global[v<"CurseDeleteArtifact">] = Method(script<"CurseDeleteArtifact">, Obj());
    global[v<"CurseReduceCardTake">] = Method(script<"CurseReduceCardTake">, Obj());
    // Rounded down as well, so 4 cards at level 1 give floor(4 * 0.2) = 0 and none goes, while
    // level 3 takes the whole deck.
    global[v<"CurseExhaustDeck">] = Method(script<"CurseExhaustDeck">, Obj());
    global[v<"CurseReduceAttack">] = Method(script<"CurseReduceAttack">, Obj());
    global[v<"CurseDegradeEquip">] = Method(script<"CurseDegradeEquip">, Obj());
    global[v<"CurseRadiation">] = Method(script<"CurseRadiation">, Obj());
    global[v<"CurseBulletTimeOff">] = Method(script<"CurseBulletTimeOff">, Obj());
    global[v<"CurseReduceMaxHp">] = Method(script<"CurseReduceMaxHp">, Obj());
    global[v<"CurseSetAttackSpeed">] = Method(script<"CurseSetAttackSpeed">, Obj());
    global[v<"CurseFpsDown">] = Method(script<"CurseFpsDown">, Obj());
    global[v<"CurseEnemiesSpdUp">] = Method(script<"CurseEnemiesSpdUp">, Obj());
    global[v<"CurseEnemiesDoubleSkill">] = Method(script<"CurseEnemiesDoubleSkill">, Obj());
    // Spelled with one r in both the key and the script name; the two have to change together.
    global[v<"CurseEnemiesResurect">] = Method(script<"CurseEnemiesResurect">, Obj());
    global[v<"CurseEnemiesCardPlay">] = Method(script<"CurseEnemiesCardPlay">, Obj());
    global[v<"CurseEnemiesTimeIncreasePower">] = Method(script<"CurseEnemiesTimeIncreasePower">, Obj());
    global[v<"CurseEnemiesLoadBullets">] = Method(script<"CurseEnemiesLoadBullets">, Obj());
}

}  // namespace curse
