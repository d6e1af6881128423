// LevelMaintenance: the service floors under the labs. Two floors of ten stages (fights, two
// neutral events, a boss), every fight dealt from a shuffled pool of its floor, the first from an
// opening pool of its own; two mimics guard the floors. The template's stage walk, rarity shifts
// and room drawing stay.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

ZVS_DECLARE_METHOD(LevelMaintenance, FillPools);

// function LevelMaintenance() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelMaintenance) {
    using encounter_pools::Array;
    Inherit(script<"LevelTemplate">);
    // Each floor: three fights, an event, two fights, an event, two fights, the boss.
    self[v<"StageTypes">] = Array(*this, {Array(*this, {0, 0, 0, 1, 0, 0, 1, 0, 0, 2}), Array(*this, {0, 0, 0, 1, 0, 0, 1, 0, 0, 2})});
    self[v<"spr_wall">] = Array(*this, {1, 588});
    self[v<"spr_floor">] = Array(*this, {428, 226});
    self[v<"spr_bottom">] = Array(*this, {313, 65});
    self[v<"spr_back_door">] = Array(*this, {313, 65});
    self[v<"spr_door">] = Array(*this, {290, 606});
    self[v<"spr_light">] = Array(*this, {771, 771});
    // Calm, transition, then a fight and a boss track per floor.
    self[v<"Music">] = Array(*this, {10, 236, Array(*this, {6, 186}), Array(*this, {97, 19})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    self[v<"events_array">] = Array(*this, {});
}

ZVS_METHOD(LevelMaintenance, toString) { return Value(text<"Maintenance">); }

// Create(): the pools built whole, shuffled, and each floor's candidate events.
ZVS_METHOD(LevelMaintenance, Create) {
    using namespace encounter_pools;
    Call(m::LevelMaintenance::FillPools);
    ShufflePools(*this);
    self[v<"events_array">] = Array(*this, {Ids(*this, {67, 68, 64}), Ids(*this, {64, 65, 69})});
}

ZVS_METHOD(LevelMaintenance, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetBoss(floor): the box mimic below, the package mimic above; each call makes its own.
ZVS_METHOD(LevelMaintenance, SetBoss) {
    const Value enemies = New(script<"List">);
    const Value floor = Arg(0);
    if (floor == 0) enemies.Call(v<"Add">, New(script<"EnemyBoxMimic">));
    if (floor == 1) enemies.Call(v<"Add">, New(script<"EnemyThePackageMimic">));
    return enemies;
}

ZVS_METHOD(LevelMaintenance, SetNeutral) { return encounter_pools::DealEvent(*this, Arg(0)); }

}  // namespace level
