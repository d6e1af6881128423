// LevelGraveyard: three floors of five stages, fights at 0 and 3, the boss at 4, and one neutral
// event at stage 1 or 2 (drawn per floor as the level is made). Every fight is one enemy taken
// from the end of its floor's shuffled pool: jungle stragglers and the first dead on the first
// floor, coffins, keepers and zombies below. The gargoyle, the dead wolf and the zombie end the
// floors.
#include "game/level/encounter_pools.h"

namespace level {

using namespace zvs;
using namespace objects;

// function LevelGraveyard() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelGraveyard) {
    using namespace encounter_pools;
    Inherit(script<"LevelTemplate">);
    self[v<"StageTypes">] = Layout(*this, {{0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}, {0, 0, 0, 0, 2}});
    PlaceNeutral(*this, {{1, 2}});
    self[v<"spr_wall">] = Array(*this, {297, 625, 346});
    self[v<"spr_floor">] = Array(*this, {614, 1116, 146});
    self[v<"spr_bottom">] = Array(*this, {670, 670, 670});
    self[v<"spr_back_door">] = Array(*this, {670, 670, 670});
    self[v<"spr_door">] = Array(*this, {408, 996, 1170});
    self[v<"spr_light">] = Array(*this, {771, 771, 771});
    self[v<"Music">] = Array(*this, {137, 224, Array(*this, {249, 135}), Array(*this, {168, 132}), Array(*this, {157, 93})});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {}), Array(*this, {})});
}

ZVS_METHOD(LevelGraveyard, toString) { return Value(text<"Graveyard">); }

// Create(): the three floors' pools, then each shuffled, first floor first. The coffins keep
// their vampire's own struct.
ZVS_METHOD(LevelGraveyard, Create) {
    using encounter_pools::Foe;
    using encounter_pools::Pool;
    Value floors = self[v<"enemies_array">];
    floors[0] = Pool(*this, {
        Foe{&script<"EnemyBomb">, Struct({{v<"hp">, 25}})},
        Foe{&script<"EnemyConeGansta">, Struct({{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 2}, {v<"time_bash">, 1}})},
        Foe{&script<"EnemyGobbo">, Struct({{v<"hp">, 25}, {v<"at_time">, 1}, {v<"attack">, 1}, {v<"attack_max_range">, 5}})},
        Foe{&script<"EnemyBigMonkey">, Struct({{v<"hp">, 35}, {v<"at_time">, 3}, {v<"attack">, 6}})},
        Foe{&script<"EnemyFlower">, Struct({{v<"hp">, 20}, {v<"at_time">, 3}, {v<"attack">, 5}, {v<"attack_up">, 3}})},
        Foe{&script<"EnemyBat">, Struct({{v<"hp">, 12}, {v<"at_time">, 1}, {v<"attack">, 1}})},
        Foe{&script<"EnemySkeleton">, Struct({{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 2}})},
    });
    auto vampire = [&] { return Struct({{v<"hp">, 40}, {v<"at_time">, 3}, {v<"attack">, 4}}); };
    floors[1] = Pool(*this, {
        Foe{&script<"EnemyBat">, Struct({{v<"hp">, 25}, {v<"at_time">, 0.75}, {v<"attack">, 1}})},
        Foe{&script<"EnemyTombstone">, Struct({{v<"hp">, 15}, {v<"attack">, 4}})},
        Foe{&script<"EnemyCoffin">, Struct({{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"vampire">, vampire()}})},
        Foe{&script<"EnemyGraveyardKeeper">, Struct({{v<"hp">, 40}, {v<"at_time">, 3}, {v<"attack">, 5}})},
        Foe{&script<"EnemyTripleZombie">, Struct({{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 5}, {v<"hp_reborn">, 10}})},
        Foe{&script<"EnemyPlagueDoctor">, Struct({{v<"hp">, 40}, {v<"at_time">, 1.5}, {v<"attack">, 4}, {v<"ef_power">, 2}})},
    });
    floors[2] = Pool(*this, {
        Foe{&script<"EnemyTombstone">, Struct({{v<"hp">, 25}, {v<"attack">, 5}})},
        Foe{&script<"EnemyCoffin">, Struct({{v<"hp">, 50}, {v<"at_time">, 2.5}, {v<"attack">, 4}, {v<"vampire">, vampire()}})},
        Foe{&script<"EnemyGraveyardKeeper">, Struct({{v<"hp">, 60}, {v<"at_time">, 3}, {v<"attack">, 8}})},
        Foe{&script<"EnemyTripleZombie">, Struct({{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 8}, {v<"hp_reborn">, 20}})},
        Foe{&script<"EnemyPlagueDoctor">, Struct({{v<"hp">, 60}, {v<"at_time">, 1}, {v<"attack">, 4}, {v<"ef_power">, 3}})},
    });
    self[v<"enemies_array">] = floors;
    encounter_pools::ShuffleFloorPools(*this);
}

// SetEnemies(floor, stage): the floor's next pool enemy, whatever the stage. A fight added after
// the pool ran dry holds no enemy and is won at once.
ZVS_METHOD(LevelGraveyard, SetEnemies) { return encounter_pools::DealFloorEncounter(*this, Arg(0)); }

// SetBoss(floor): a new gargoyle, dead wolf or zombie (at its full five lives) by floor.
ZVS_METHOD(LevelGraveyard, SetBoss) {
    const Value floor = Arg(0);
    const Value enemies = New(script<"List">);
    if (floor == 0) enemies.Call(v<"Add">, New(script<"EnemyGargoyleBoss">));
    if (floor == 1) enemies.Call(v<"Add">, New(script<"EnemyDeadWolf">));
    if (floor == 2) enemies.Call(v<"Add">, New(script<"EnemyZombie">));
    return enemies;
}

// SetNeutral(floor, stage): an event of the floor's list, each as likely.
ZVS_METHOD(LevelGraveyard, SetNeutral) {
    const Value floor = Arg(0);
    using encounter_pools::Array;
    Value ids = Array(*this, {});
    if (floor == 0) ids = Array(*this, {3, 8, 5, 12, 11});
    if (floor == 1) ids = Array(*this, {9, 10, 11});
    if (floor == 2) ids = Array(*this, {10, 9, 5});
    return self.Call(v<"GetNeutralEvent">, ids);
}

}  // namespace level
