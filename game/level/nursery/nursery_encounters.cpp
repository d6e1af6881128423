// The nursery's encounters: three openers for a first fight the layout never holds, and the pools
// of its two floors (6 and 8), every enemy made with the level, each pool shuffled once; then the
// events each floor's neutral stages draw from.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using encounter_pools::Array;

// Create(), through the level's own method.
ZVS_FUNCTION_OF(LevelNursery, BuildEncounters) {
    // Makes the struct and the enemy in one step, so each call yields a separate instance. The
    // braced lists below run left to right, which makes the listing order also the order in which
    // the constructors run.
    auto enemy = [&](const ScriptName& constructor, std::initializer_list<Frame::Field> params) {
        return New(constructor, Struct(params));
    };
    // Replaces the empty array the constructor left. These are weaker than their first-floor
    // namesakes: the cat has 15 hit points here, 25 in pool 0.
    self[v<"newbie_array">] = Array(*this, {
        enemy(script<"EnemyCat">, {{v<"hp">, 15}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"spd_up">, 0.5}}),
        enemy(script<"EnemyParrot">, {{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 1}}),
        enemy(script<"EnemySnake">, {{v<"hp">, 15}, {v<"at_time">, 2}, {v<"attack">, 1}, {v<"lvl_down">, 1}}),
    });
    // The pool's index is the floor's. Floor 0 has eight stages; without the free pet, the drawn
    // neutral stage and the boss, five fights remain for these six entries.
    encounter_pools::SetPool(*this, 0, Array(*this, {
        enemy(script<"EnemyCat">, {{v<"hp">, 25}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"spd_up">, 1}}),
        enemy(script<"EnemyParrot">, {{v<"hp">, 35}, {v<"at_time">, 2}, {v<"attack">, 1}}),
        enemy(script<"EnemySnake">, {{v<"hp">, 25}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"lvl_down">, 1}}),
        enemy(script<"EnemyScientist">, {{v<"hp">, 30}, {v<"at_time">, 3}, {v<"attack">, 4}}),
        enemy(script<"EnemyFlower">, {{v<"hp">, 25}, {v<"at_time">, 3}, {v<"attack">, 2}, {v<"attack_up">, 5}}),
        enemy(script<"EnemyCapsule">, {{v<"hp">, 15}, {v<"at_time">, 2}, {v<"attack">, 5}, {v<"lvl">, 1}}),
    }));
    // An entry is either one enemy or a nested array that fights as a group, so the paired flowers
    // and the paired capsules count once each: ten enemies, eight entries, for six fights.
    encounter_pools::SetPool(*this, 1, Array(*this, {
        enemy(script<"EnemyCat">, {{v<"hp">, 50}, {v<"at_time">, 3}, {v<"attack">, 6}, {v<"spd_up">, 2}}),
        enemy(script<"EnemyParrot">, {{v<"hp">, 60}, {v<"at_time">, 2}, {v<"attack">, 2}}),
        enemy(script<"EnemySnake">, {{v<"hp">, 45}, {v<"at_time">, 1}, {v<"attack">, 7}, {v<"lvl_down">, 2}}),
        enemy(script<"EnemyServer">, {{v<"hp">, 200}, {v<"at_time">, 1}, {v<"attack">, 5}, {v<"time">, 10}}),
        enemy(script<"EnemyScientist">, {{v<"hp">, 60}, {v<"at_time">, 3}, {v<"attack">, 7}}),
        Array(*this, {enemy(script<"EnemyFlower">, {{v<"hp">, 35}, {v<"at_time">, 2.5}, {v<"attack">, 5}, {v<"attack_up">, 3}}),
                      enemy(script<"EnemyFlower">, {{v<"hp">, 35}, {v<"at_time">, 2.5}, {v<"attack">, 5}, {v<"attack_up">, 3}})}),
        Array(*this, {enemy(script<"EnemyCapsule">, {{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 5}, {v<"lvl">, 1}}),
                      enemy(script<"EnemyCapsule">, {{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 5}, {v<"lvl">, 1}})}),
        enemy(script<"EnemyCapsule">, {{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 6}, {v<"lvl">, 2}}),
    }));
    // Has to follow both SetPool calls, since it works on the pools already stored.
    encounter_pools::ShufflePools(*this);
    // SetNeutral picks the row by floor and uses the id as an index into the event factory's
    // AllArray. Ids 53 and 54 stand in both rows, so either floor can draw them.
    self[v<"events_array">] = Array(*this, {Array(*this, {51, 52, 53, 54}), Array(*this, {53, 54, 55})});
}

}  // namespace level
