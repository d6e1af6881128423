// The stance hero's gear stocks, top-level code run once at start-up: each names its
// constructors on the global struct.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// The stance-entering items and the parry helmet.
ZVS_GLOBAL_SCRIPT(GearStance2) {
    // The eight writes below go through this handle into the same global struct that GearStance
    // fills. The two blocks share no key, so neither overwrites the other, whichever runs first.
    Obj global = Global();
    // The key and the script name are separate literals and have to match: if they differed,
    // looking up one item's name would yield another item's constructor. The empty Obj() ties the
    // method to no particular object, unlike a buff's callbacks, which are bound to their buff.
    global[v<"GearWeaponAttackEnterAttackStance">] = Method(script<"GearWeaponAttackEnterAttackStance">, Obj());
    global[v<"GearWeaponAttackEnterDefenseStance">] = Method(script<"GearWeaponAttackEnterDefenseStance">, Obj());
    global[v<"GearWeaponAttackEnterCoolioStance">] = Method(script<"GearWeaponAttackEnterCoolioStance">, Obj());
    global[v<"GearHeadStanceParryEnterDefenseStance">] = Method(script<"GearHeadStanceParryEnterDefenseStance">, Obj());
    global[v<"GearHeadGetDamageEnterCoolioStance">] = Method(script<"GearHeadGetDamageEnterCoolioStance">, Obj());
    global[v<"GearBootsGetDamageEnterDefenseStance">] = Method(script<"GearBootsGetDamageEnterDefenseStance">, Obj());
    global[v<"GearBootsStanceExitEnterCoolioStance">] = Method(script<"GearBootsStanceExitEnterCoolioStance">, Obj());
    // A key of its own beside GearHeadGetParryInDefense in the next block; the shorter name does
    // not cover the longer one.
    global[v<"GearHeadGetParry">] = Method(script<"GearHeadGetParry">, Obj());
}

// The items that answer the wearer's stances.
ZVS_GLOBAL_SCRIPT(GearStance) {
    // Fetched again because the handle in GearStance2 is local to that block.
    Obj global = Global();
    global[v<"GearWeaponAttackUpForAttackStance">] = Method(script<"GearWeaponAttackUpForAttackStance">, Obj());
    global[v<"GearWeaponAttackGetParryInCoolioStance">] = Method(script<"GearWeaponAttackGetParryInCoolioStance">, Obj());
    global[v<"GearHeadGetParryInDefense">] = Method(script<"GearHeadGetParryInDefense">, Obj());
    global[v<"GearHeadIncreaseCoolioDuration">] = Method(script<"GearHeadIncreaseCoolioDuration">, Obj());
    global[v<"GearHeadDamageAllStanceChange">] = Method(script<"GearHeadDamageAllStanceChange">, Obj());
    global[v<"GearBootsHealInDefense">] = Method(script<"GearBootsHealInDefense">, Obj());
    global[v<"GearBootsParrySplash">] = Method(script<"GearBootsParrySplash">, Obj());
    global[v<"GearBootsDoubleAttackChanceInAttackStance">] = Method(script<"GearBootsDoubleAttackChanceInAttackStance">, Obj());
}

}  // namespace gear
