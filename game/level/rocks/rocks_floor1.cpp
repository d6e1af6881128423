// The rock level's first floor: eight groups of the cave's fighters (a flower with its dynamite
// totem, plague doctors, a gobbo gang with its bombs, tombstones, demons, bombers, healers behind
// a satyr). Every value is fixed; each enemy still has a record of its own.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

// FirstFloorPool(): the pool in building order; each group's records are all made before its
// enemies.
ZVS_FUNCTION_OF(LevelRocks, FirstFloorPool) {
    using encounter_pools::Array;
    using encounter_pools::Foe;
    using encounter_pools::Pool;
    // Builds only the record and pairs it with the constructor's name; the enemy itself is made
    // later, by Pool.
    auto demon1 = [&](double hp, double attack, double speedUp) {
        return Foe{&script<"EnemyDemon1">, Struct({{v<"hp">, hp}, {v<"at_time">, 2}, {v<"attack">, attack}, {v<"speed_up">, speedUp}})};
    };
    // The healer's record carries heal where the fighters' carry attack.
    auto healer = [&](double hp, double atTime) {
        return Foe{&script<"EnemyGobboHealer">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"heal">, 5}})};
    };
    // No at_time here: a tombstone's record is hit points and attack alone.
    auto tombstone = [&](double hp) { return Foe{&script<"EnemyTombstone">, Struct({{v<"hp">, hp}, {v<"attack">, 2}})}; };
    // Hit points are fixed at 15, so the arguments are attack time, then attack. The second
    // floor's helper of the same name takes hit points first, so calls can't be moved between the
    // two unchanged.
    auto doctor = [&](double atTime, double attack) {
        return Foe{&script<"EnemyGigaPlagueDoctor">, Struct({{v<"hp">, 15}, {v<"at_time">, atTime}, {v<"attack">, attack}})};
    };
    // The braces are evaluated before Pool is entered, which is why both records exist before
    // either enemy does. The next group's records start only once this statement is done.
    const Value flower = Pool(*this, {
        Foe{&script<"EnemyFlower">, Struct({{v<"hp">, 70}, {v<"at_time">, 4}, {v<"attack">, 4}, {v<"attack_up">, 10}})},
        Foe{&script<"EnemyDynamiteTotem">, Struct({{v<"hp">, 30}})},
    });
    const Value doctors = Pool(*this, {doctor(2.3, 1), doctor(1.5, 1), doctor(3, 2)});
    // Each record has its own set of keys: the confusion dynamite has no hit points, and the
    // reborn bomb has a time instead of an at_time.
    const Value gobbos = Pool(*this, {
        Foe{&script<"EnemyGobbo">, Struct({{v<"hp">, 10}, {v<"at_time">, 1}, {v<"attack">, 1}, {v<"attack_max_range">, 5}})},
        Foe{&script<"EnemyGobboAxe">, Struct({{v<"hp">, 15}, {v<"at_time">, 3}, {v<"attack">, 3}})},
        Foe{&script<"EnemyDynamiteConfusion">, Struct({{v<"confusion">, 3}})},
        Foe{&script<"EnemyGobboPickaxe">, Struct({{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 2}, {v<"stun">, 1}})},
        Foe{&script<"EnemyRebornBomb">, Struct({{v<"hp">, 30}, {v<"time">, 7}})},
    });
    const Value tombstones = Pool(*this, {tombstone(5), tombstone(10), tombstone(15)});
    // The two equal demon1 calls are deliberate repeats: each makes a record of its own, so the
    // demons share no struct.
    const Value demons = Pool(*this, {
        healer(20, 2),
        Foe{&script<"EnemyDynamiteConfusion">, Struct({{v<"confusion">, 5}})},
        demon1(40, 2, 0.3),
        demon1(40, 2, 0.3),
    });
    const Value bombs = Pool(*this, {
        Foe{&script<"EnemyBomb">, Struct({{v<"hp">, 20}})},
        Foe{&script<"EnemyBomb">, Struct({{v<"hp">, 20}})},
        Foe{&script<"EnemyDetonatorBomb">, Struct({{v<"hp">, 15}, {v<"attack">, 10}})},
    });
    // Three demons, one of each kind, plus a stun dynamite, so the group has four members.
    const Value demonTrio = Pool(*this, {
        demon1(50, 3, 0.5),
        Foe{&script<"EnemyDemon2">, Struct({{v<"hp">, 10}, {v<"at_time">, 2}, {v<"attack">, 2}})},
        Foe{&script<"EnemyDemon3">, Struct({{v<"hp">, 12}, {v<"at_time">, 3}, {v<"attack">, 4}})},
        Foe{&script<"EnemyDynamiteStun">, Struct({{v<"stun">, 6}})},
    });
    const Value healers = Pool(*this, {
        Foe{&script<"EnemySatyrArtifact">, Struct({{v<"hp">, 25}, {v<"at_time">, 2.5}, {v<"attack">, 1}})},
        healer(5, 1),
        healer(5, 1),
        healer(5, 1),
        Foe{&script<"EnemyGobboAxe">, Struct({{v<"hp">, 15}, {v<"at_time">, 1}, {v<"attack">, 5}})},
    });
    // Only gathers groups whose enemies are already made. Create stores the result as pool 0 and
    // shuffles it afterwards, so this order is the shuffle's starting point and changing it
    // changes what a seed gives.
    return Array(*this, {flower, doctors, gobbos, tombstones, demons, bombs, demonTrio, healers});
}

}  // namespace level
