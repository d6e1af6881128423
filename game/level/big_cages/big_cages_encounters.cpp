// The big cages' encounters: three openers, then the pools of its floors: six mutated and
// odd enemies, six with spikes, angels and fractals among them, and eight groups of three
// darknesses whose numbers are drawn member by member. Each pool is shuffled once all are built.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using encounter_pools::Array;

namespace big_cages_encounters_cpp {
// A darkness of the last floor: its numbers drawn for it alone, in this order; spdUp > 0 adds
// the speed-up key the fourth darkness reads.
template <class F>
Value Darkness(F& f, const ScriptName& constructor, double spdUp = 0) {
    // The braces matter: a braced list is evaluated left to right, so hp, at_time and attack are
    // drawn in that order on every compiler, which plain function arguments would not promise.
    // irandom_range gives whole numbers with both ends included (hp 30 to 50, attack 5 to 7);
    // at_time is a real number.
    const Value params = f.Struct({{v<"hp">, f.Call(fn<"irandom_range">, 30, 50)},
                                   {v<"at_time">, f.Call(fn<"random_range">, 1.5, 2.5)},
                                   {v<"attack">, f.Call(fn<"irandom_range">, 5, 7)}});
    // With the default 0 the key is left out of the struct, not stored as 0. It has to be added
    // before New, which hands the struct to the constructor.
    if (spdUp > 0) params[v<"spd_up">] = spdUp;
    return f.New(constructor, params);
}
}  // namespace big_cages_encounters_cpp

// Create(), through the level's own method.
ZVS_FUNCTION_OF(LevelBigCages, BuildEncounters) {
    using big_cages_encounters_cpp::Darkness;
    // Each call builds a fresh struct and a fresh enemy at once, while Create runs; SetBoss, by
    // contrast, makes its slime when it is called.
    auto enemy = [&](const ScriptName& constructor, std::initializer_list<Frame::Field> params) {
        return New(constructor, Struct(params));
    };
    // Replaces the empty array the constructor left. Stage 0 of the first floor is never the
    // neutral one (that is drawn from indexes 1 to 3), so these openers have their place in every
    // run.
    self[v<"newbie_array">] = Array(*this, {
        enemy(script<"EnemyCat">, {{v<"hp">, 15}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"spd_up">, 3}}),
        enemy(script<"EnemyParrot">, {{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 2}}),
        enemy(script<"EnemySnake">, {{v<"hp">, 20}, {v<"at_time">, 2.5}, {v<"attack">, 3}, {v<"lvl_down">, 2}}),
    });
    // The pool's index is the floor, counted from 0. Every entry here is one enemy standing alone.
    encounter_pools::SetPool(*this, 0, Array(*this, {
        enemy(script<"EnemyMutatedSnake">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"dodge">, 0.5}}),
        enemy(script<"EnemyMutatedDog">, {{v<"hp">, 25}, {v<"at_time">, 0.75}, {v<"attack">, 1}}),
        enemy(script<"EnemyMutatedParrot">, {{v<"hp">, 35}, {v<"at_time">, 2.5}, {v<"attack">, 3}, {v<"chance">, 0.25}}),
        enemy(script<"EnemyBabyFractal">, {{v<"hp">, 25}, {v<"at_time">, 3}, {v<"attack">, 30}, {v<"armor">, 30}}),
        enemy(script<"EnemyDumped">, {{v<"hp">, 30}, {v<"attack">, 4}}),
        enemy(script<"EnemyServer">, {{v<"hp">, 75}, {v<"at_time">, 2}, {v<"attack">, 5}, {v<"time">, 10}}),
    }));
    // An entry may also be an array, which is one encounter of several enemies: three single
    // enemies here, then groups of three, three and two.
    encounter_pools::SetPool(*this, 1, Array(*this, {
        enemy(script<"EnemyMutatedSnake">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 7}, {v<"dodge">, 1}}),
        enemy(script<"EnemyMutatedDog">, {{v<"hp">, 40}, {v<"at_time">, 0.5}, {v<"attack">, 1}}),
        enemy(script<"EnemyMutatedParrot">, {{v<"hp">, 45}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"chance">, 0.5}}),
        Array(*this, {enemy(script<"EnemySteelSpikes">, {{v<"hp">, 10}, {v<"attack">, 4}}),
                      enemy(script<"EnemyDarkness1">, {{v<"hp">, 30}, {v<"at_time">, 2.5}, {v<"attack">, 5}}),
                      enemy(script<"EnemySteelSpikes">, {{v<"hp">, 10}, {v<"attack">, 4}})}),
        Array(*this, {enemy(script<"EnemyDarkness1">, {{v<"hp">, 30}, {v<"at_time">, 2.5}, {v<"attack">, 5}}),
                      enemy(script<"EnemyWeepingAngel">, {{v<"hp">, 20}, {v<"at_time">, 3}, {v<"attack">, 10}}),
                      enemy(script<"EnemyWeepingAngel">, {{v<"hp">, 20}, {v<"at_time">, 2.5}, {v<"attack">, 8}})}),
        Array(*this, {enemy(script<"EnemyBabyFractal">, {{v<"hp">, 25}, {v<"at_time">, 3}, {v<"attack">, 25}, {v<"armor">, 50}}),
                      enemy(script<"EnemyBabyFractal">, {{v<"hp">, 25}, {v<"at_time">, 4}, {v<"attack">, 25}, {v<"armor">, 50}})}),
    }));
    const ScriptName& d1 = script<"EnemyDarkness1">;
    const ScriptName& d2 = script<"EnemyDarkness2">;
    const ScriptName& d3 = script<"EnemyDarkness3">;
    const ScriptName& d4 = script<"EnemyDarkness4">;
    // Every Darkness call makes its own enemy, so two of d1 in one group still differ in their
    // numbers. Eight groups of three with three draws each take 72 draws from the random stream,
    // so adding, removing or reordering members changes what a given seed yields from there on.
    // The fourth darkness gets 10, or 5 each where two share a group.
    encounter_pools::SetPool(*this, 2, Array(*this, {
        Array(*this, {Darkness(*this, d1), Darkness(*this, d2), Darkness(*this, d3)}),
        Array(*this, {Darkness(*this, d1), Darkness(*this, d2), Darkness(*this, d4, 10)}),
        Array(*this, {Darkness(*this, d1), Darkness(*this, d3), Darkness(*this, d4, 10)}),
        Array(*this, {Darkness(*this, d2), Darkness(*this, d3), Darkness(*this, d4, 10)}),
        Array(*this, {Darkness(*this, d1), Darkness(*this, d1), Darkness(*this, d2)}),
        Array(*this, {Darkness(*this, d2), Darkness(*this, d2), Darkness(*this, d4, 10)}),
        Array(*this, {Darkness(*this, d3), Darkness(*this, d1), Darkness(*this, d3)}),
        Array(*this, {Darkness(*this, d4, 5), Darkness(*this, d3), Darkness(*this, d4, 5)}),
    }));
    // Must stay after the last SetPool call: a pool set later would keep its written order.
    encounter_pools::ShufflePools(*this);
}

}  // namespace level
