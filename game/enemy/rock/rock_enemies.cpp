// The rock area's top-level code: its enemies' constructors reachable by name, in the asset's order.
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

// Stores one method value per enemy constructor in the global struct, under the constructor's own
// name. No enemy is built here. The empty Obj() takes the place where the skills pass the object
// their handlers act on, as a constructor has no instance yet.
ZVS_GLOBAL_SCRIPT(EnemyRock) {
    Obj global = Global();
    global[v<"EnemyGigaPlagueDoctor">] = Method(script<"EnemyGigaPlagueDoctor">, Obj());
    global[v<"EnemyGigaPlagueDoctorGood">] = Method(script<"EnemyGigaPlagueDoctorGood">, Obj());
    global[v<"EnemyBulletTotem">] = Method(script<"EnemyBulletTotem">, Obj());
    global[v<"EnemyDynamite">] = Method(script<"EnemyDynamite">, Obj());
    global[v<"EnemyDynamiteStun">] = Method(script<"EnemyDynamiteStun">, Obj());
    global[v<"EnemyDynamiteConfusion">] = Method(script<"EnemyDynamiteConfusion">, Obj());
    // The three satyr constructors read hp, at_time and attack from their first argument, so a
    // caller going through these names must pass that struct.
    global[v<"EnemySatyrPoker">] = Method(script<"EnemySatyrPoker">, Obj());
    global[v<"EnemySatyrEquip">] = Method(script<"EnemySatyrEquip">, Obj());
    global[v<"EnemySatyrArtifact">] = Method(script<"EnemySatyrArtifact">, Obj());
    global[v<"EnemyDemonNecromancer">] = Method(script<"EnemyDemonNecromancer">, Obj());
    global[v<"EnemyMrHugglesGood">] = Method(script<"EnemyMrHugglesGood">, Obj());
    global[v<"EnemyClawMachine">] = Method(script<"EnemyClawMachine">, Obj());
    // Takes no parameters: the constructor sets its own stats, 90, 1.5 and 5.
    global[v<"EnemyTorvik">] = Method(script<"EnemyTorvik">, Obj());
    global[v<"EnemyGobboBomb">] = Method(script<"EnemyGobboBomb">, Obj());
    global[v<"EnemyBulletGuy">] = Method(script<"EnemyBulletGuy">, Obj());
    global[v<"EnemyEventDialogue">] = Method(script<"EnemyEventDialogue">, Obj());
}

}  // namespace enemy
