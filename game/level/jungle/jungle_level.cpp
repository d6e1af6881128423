// LevelJungle: two floors of fight, fight, neutral event, fight and boss, every fight one jungle
// enemy. The level's first fight is one of three weak enemies; every other fight takes the last
// enemy of its floor's shuffled pool, so none fights twice. The box ends the first floor and the
// package the second.
#include "game/level/encounter_pools.h"

namespace level {

using namespace zvs;
using namespace objects;

// function LevelJungle() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelJungle) {
    using namespace encounter_pools;
    Inherit(script<"LevelTemplate">);
    self[v<"StageTypes">] = Layout(*this, {{0, 0, 1, 0, 2}, {0, 0, 1, 0, 2}});
    self[v<"spr_wall">] = Array(*this, {87, 1164});
    self[v<"spr_floor">] = Array(*this, {884, 320});
    self[v<"spr_bottom">] = Array(*this, {266, 1044});
    self[v<"spr_back_door">] = Array(*this, {280, 350});
    self[v<"spr_door">] = Array(*this, {216, 930});
    self[v<"spr_light">] = Array(*this, {771, 771});
    self[v<"Music">] = Array(*this, {162, 91, Array(*this, {27, 89}), Array(*this, {76, 123})});
    self[v<"enemies_start">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
}

ZVS_METHOD(LevelJungle, toString) { return Value(text<"Jungle">); }

// Create(): the three candidates of the first fight and the two floors' pools, then each
// shuffled, the candidates first.
ZVS_METHOD(LevelJungle, Create) {
    using encounter_pools::Foe;
    using encounter_pools::Pool;
    self[v<"enemies_start">] = Pool(*this, {
        Foe{&script<"EnemyFire">, Struct({{v<"hp">, 20}, {v<"at_time">, 6}, {v<"attack">, 1}})},
        Foe{&script<"EnemyCone">, Struct({{v<"hp">, 15}, {v<"at_time">, 2}, {v<"attack">, 1}})},
        Foe{&script<"EnemyBananaMonkey">, Struct({{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 2}, {v<"attack_up">, 1}})},
    });
    Value floors = self[v<"enemies_array">];
    floors[0] = Pool(*this, {
        Foe{&script<"EnemyFire">, Struct({{v<"hp">, 30}, {v<"at_time">, 6}, {v<"attack">, 3}})},
        Foe{&script<"EnemyBomb">, Struct({{v<"hp">, 30}})},
        Foe{&script<"EnemyGobbo2">, Struct({{v<"hp">, 25}, {v<"attack">, 8}, {v<"armor_up">, 15}})},
        Foe{&script<"EnemyGobbo">, Struct({{v<"hp">, 25}, {v<"at_time">, 1}, {v<"attack">, 1}, {v<"attack_max_range">, 5}})},
        Foe{&script<"EnemyBananaMonkey">, Struct({{v<"hp">, 30}, {v<"at_time">, 1.5}, {v<"attack">, 3}, {v<"attack_up">, 1}})},
    });
    floors[1] = Pool(*this, {
        Foe{&script<"EnemyFire">, Struct({{v<"hp">, 50}, {v<"at_time">, 6}, {v<"attack">, 5}})},
        Foe{&script<"EnemyBomb">, Struct({{v<"hp">, 45}})},
        Foe{&script<"EnemyBananaMonkey">, Struct({{v<"hp">, 50}, {v<"at_time">, 1}, {v<"attack">, 4}, {v<"attack_up">, 2}})},
        Foe{&script<"EnemyGobbo">, Struct({{v<"hp">, 40}, {v<"at_time">, 1}, {v<"attack">, 3}, {v<"attack_max_range">, 7}})},
        Foe{&script<"EnemyGobbo2">, Struct({{v<"hp">, 40}, {v<"attack">, 10}, {v<"armor_up">, 15}})},
        Foe{&script<"EnemyBigMonkey">, Struct({{v<"hp">, 50}, {v<"at_time">, 3}, {v<"attack">, 8}})},
        Foe{&script<"EnemyFlower">, Struct({{v<"hp">, 35}, {v<"at_time">, 2.5}, {v<"attack">, 5}, {v<"attack_up">, 5}})},
        Foe{&script<"EnemyBulldog">, Struct({{v<"hp">, 50}, {v<"at_time">, 2}, {v<"attack">, 3}})},
    });
    self[v<"enemies_array">] = floors;
    encounter_pools::ShufflePools(*this, v<"enemies_start">);
}

// SetEnemies(floor, stage): the first candidate for the level's first fight (it stays among the
// candidates), else the floor's next pool enemy. A fight added after the pool ran dry holds no
// enemy and is won at once.
ZVS_METHOD(LevelJungle, SetEnemies) {
    const Value floor = Arg(0), stage = Arg(1);
    if (stage == 0 && floor == 0) return encounter_pools::Fighting(*this, Value(self[v<"enemies_start">])[0]);
    return encounter_pools::DealFloorEncounter(*this, floor);
}

// SetBoss(floor): a new box on the first floor, a new package on the second, nobody elsewhere.
ZVS_METHOD(LevelJungle, SetBoss) {
    const Value floor = Arg(0);
    const Value enemies = New(script<"List">);
    if (floor == 0) enemies.Call(v<"Add">, New(script<"EnemyBox">));
    if (floor == 1) enemies.Call(v<"Add">, New(script<"EnemyThePackage">));
    return enemies;
}

// SetNeutral(floor, stage): an event of the floor's list, each as likely, any number of times.
ZVS_METHOD(LevelJungle, SetNeutral) {
    const Value floor = Arg(0);
    using encounter_pools::Array;
    Value ids = Array(*this, {});
    if (floor == 0) ids = Array(*this, {3, 4, 5});
    if (floor == 1) ids = Array(*this, {5, 2, 6});
    return self.Call(v<"GetNeutralEvent">, ids);
}

}  // namespace level
