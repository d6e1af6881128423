// The chad's gear stock, top-level code run once at start-up: every constructor of the stock
// reachable by its own name, in source order.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// Puts each constructor of the chad's gear into the global object under its script's own name, so
// that an item can be picked by a name known only at run time. The entries run weapons first, then
// head gear, then boots. Each is bound to an empty Obj instead of an item, as no item exists yet
// at start-up. A new item of this stock needs its own line here, with the key spelled exactly like
// the script, to be found in this way.
ZVS_GLOBAL_SCRIPT(GearChadStock) {
    Obj global = Global();
    global[v<"GearWeaponAttacksAttackUp">] = Method(script<"GearWeaponAttacksAttackUp">, Obj());
    global[v<"GearWeaponCombo">] = Method(script<"GearWeaponCombo">, Obj());
    global[v<"GearWeaponRarityUp">] = Method(script<"GearWeaponRarityUp">, Obj());
    global[v<"GearWeaponAtackUpForType">] = Method(script<"GearWeaponAtackUpForType">, Obj());
    global[v<"GearWeaponReduceBlockAttackUp">] = Method(script<"GearWeaponReduceBlockAttackUp">, Obj());
    global[v<"GearHeadChanceToBlockDamage">] = Method(script<"GearHeadChanceToBlockDamage">, Obj());
    global[v<"GearHeadDoublePlay">] = Method(script<"GearHeadDoublePlay">, Obj());
    global[v<"GearHeadGetDamageGiveBlock">] = Method(script<"GearHeadGetDamageGiveBlock">, Obj());
    global[v<"GearHeadChangeLeftCard">] = Method(script<"GearHeadChangeLeftCard">, Obj());
    global[v<"GearHeadIncreaseCombo">] = Method(script<"GearHeadIncreaseCombo">, Obj());
    global[v<"GearBootsCombo">] = Method(script<"GearBootsCombo">, Obj());
    global[v<"GearBootsBlockChanceAttack">] = Method(script<"GearBootsBlockChanceAttack">, Obj());
    global[v<"GearBootsBlockByNegative">] = Method(script<"GearBootsBlockByNegative">, Obj());
    global[v<"GearBootsBlock">] = Method(script<"GearBootsBlock">, Obj());
}

}  // namespace gear
