// The rock level's second floor: nine groups, two of them one enemy alone (Mr Huggles, who does
// not give up here, and a demon necromancer); the satyr pokers' and the healers' values are
// drawn for each record as it is made.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

// SecondFloorPool(): the pool in building order. A lone enemy's record is made in its group's
// turn, the enemy itself only as the pool is put together, after every other group's enemies.
ZVS_FUNCTION_OF(LevelRocks, SecondFloorPool) {
    using encounter_pools::Array;
    using encounter_pools::Foe;
    using encounter_pools::Pool;
    auto confusion = [&] { return Foe{&script<"EnemyDynamiteConfusion">, Struct({{v<"confusion">, 5}})}; };
    auto tombstone = [&](double hp, double attack) { return Foe{&script<"EnemyTombstone">, Struct({{v<"hp">, hp}, {v<"attack">, attack}})}; };
    auto doctor = [&](double hp, double atTime) {
        return Foe{&script<"EnemyGigaPlagueDoctor">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, 4}})};
    };
    auto poker = [&] {
        return Foe{&script<"EnemySatyrPoker">,
                   Struct({{v<"hp">, Call(fn<"irandom_range">, 30, 50)}, {v<"at_time">, Call(fn<"random_range">, 2, 3)}, {v<"attack">, 4}})};
    };
    auto healer = [&] {
        return Foe{&script<"EnemyGobboHealer">, Struct({{v<"hp">, 25}, {v<"at_time">, Call(fn<"random_range">, 1, 3)}, {v<"heal">, 5}})};
    };
    auto equip = [&] { return Foe{&script<"EnemySatyrEquip">, Struct({{v<"hp">, 25}, {v<"at_time">, 2.5}, {v<"attack">, 3}})}; };

    const Value gobbos = Pool(*this, {
        Foe{&script<"EnemyGobbo">, Struct({{v<"hp">, 15}, {v<"at_time">, 0.5}, {v<"attack">, 1}, {v<"attack_max_range">, 15}})},
        Foe{&script<"EnemyGobboAxe">, Struct({{v<"hp">, 125}, {v<"at_time">, 3}, {v<"attack">, 6}})},
        Foe{&script<"EnemyRebornBomb">, Struct({{v<"hp">, 30}, {v<"time">, 6}})},
    });
    const Value huggles = Struct({{v<"hp">, 50}, {v<"at_time">, 2}, {v<"conced">, false}});
    const Value tombstones =
        Pool(*this, {tombstone(75, 5), tombstone(15, 10), tombstone(25, 10), tombstone(45, 7), tombstone(35, 7), confusion()});
    const Value pokers = Pool(*this, {poker(), poker(), confusion()});
    const Value doctors = Pool(*this, {doctor(50, 2), doctor(30, 1.5), doctor(40, 3), healer(), healer()});
    const Value bombs = Pool(*this, {
        Foe{&script<"EnemyRebornBomb">, Struct({{v<"hp">, 35}, {v<"time">, 12}})},
        Foe{&script<"EnemyBomb">, Struct({{v<"hp">, 50}})},
        Foe{&script<"EnemyBomb">, Struct({{v<"hp">, 50}})},
        Foe{&script<"EnemyDetonatorBomb">, Struct({{v<"hp">, 30}, {v<"attack">, 20}})},
    });
    const Value demon = Pool(*this, {
        Foe{&script<"EnemyDemon1">, Struct({{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"speed_up">, 2}})},
        Foe{&script<"EnemySatyrPoker">, Struct({{v<"hp">, 40}, {v<"at_time">, 3}, {v<"attack">, 2}})},
    });
    const Value necromancer = Struct({{v<"hp">, 150}, {v<"at_time">, 3}, {v<"lvl">, 2}, {v<"num">, 5}});
    const Value equips = Pool(*this, {equip(), equip(), equip()});
    return Array(*this, {gobbos, New(script<"EnemyMrHuggles">, huggles), tombstones, pokers, doctors, bombs, demon,
                         New(script<"EnemyDemonNecromancer">, necromancer), equips});
}

}  // namespace level
