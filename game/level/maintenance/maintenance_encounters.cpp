// The maintenance level's encounter pools: the opening fight (a lone box or two poison slimes),
// the first floor's crew, cocoons, boxes and slimes, and the second floor's armed pairs and
// capsules. Every enemy gets a parameter struct of its own; a ranged value is drawn for that one
// enemy as its pool is built.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

namespace maintenance_encounters_cpp {
// An enemy made from the usual three parameters.
template <class F>
Value Foe(F& f, const ScriptName& constructor, const Value& hp, const Value& atTime, const Value& attack) {
    return f.New(constructor, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}}));
}
template <class F>
Value Capsule(F& f, double hp, double attack, double lvl) {
    return f.New(script<"EnemyMutatedCapsule">, f.Struct({{v<"hp">, hp}, {v<"at_time">, 2}, {v<"attack">, attack}, {v<"lvl">, lvl}}));
}
template <class F>
Value CoffeeMachine(F& f, double hp, double atTime, double speedUp) {
    return f.New(script<"EnemyCoffeeMachine">, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"spd_up">, speedUp}}));
}
template <class F>
Value Slime(F& f) {
    return Foe(f, script<"EnemyPoisonSlime">, 1, f.Call(fn<"random_range">, 1.5, 2.5), f.Call(fn<"irandom_range">, 1, 3));
}
template <class F>
Value Sheep(F& f) {
    return Foe(f, script<"EnemySheep">, 5, f.Call(fn<"random_range">, 1, 3), 1);
}
}  // namespace maintenance_encounters_cpp

// FillPools(): the opening pool and both floors' pools, in table order, before any shuffle.
ZVS_FUNCTION_OF(LevelMaintenance, FillPools) {
    using namespace maintenance_encounters_cpp;
    using encounter_pools::Array;
    self[v<"newbie_array">] = Array(*this, {
        Foe(*this, script<"EnemyCommonBox">, 10, 2, 3),
        Array(*this, {Slime(*this), Slime(*this)}),
    });

    Value pools = self[v<"enemies_array">];
    pools[0] = Array(*this, {
        Foe(*this, script<"EnemyKotleta">, 20, 3, 3),
        Array(*this, {Foe(*this, script<"EnemyMaintenanceGuy">, 30, 3, 2), Foe(*this, script<"EnemyCommonBox">, 10, 3, 5)}),
        Foe(*this, script<"EnemyArmedShotgun">, 12, 2, 3),
        Foe(*this, script<"EnemyScientist">, 30, 2.5, 4),
        Array(*this, {Foe(*this, script<"EnemyDarkness2">, 25, 2, 6), Foe(*this, script<"EnemyCommonBox">, 5, 3, 10)}),
        Array(*this, {Foe(*this, script<"EnemyCommonBox">, 10, Call(fn<"random_range">, 1.5, 2.5), Call(fn<"irandom_range">, 5, 7)),
                      Foe(*this, script<"EnemyCommonBox">, 10, Call(fn<"random_range">, 1.5, 2.5), Call(fn<"irandom_range">, 5, 7))}),
        Array(*this, {Sheep(*this), Sheep(*this), Sheep(*this), Foe(*this, script<"EnemyMaintenanceGuy">, 20, 3, 2)}),
        Array(*this, {Slime(*this), Slime(*this), Slime(*this), Slime(*this)}),
        Capsule(*this, 15, 5, 1),
    });
    pools[1] = Array(*this, {
        Array(*this, {Foe(*this, script<"EnemyKotleta">, 25, Call(fn<"random_range">, 2.5, 3.5), 3),
                      Foe(*this, script<"EnemyKotleta">, 25, Call(fn<"random_range">, 2.5, 3.5), 3)}),
        Array(*this, {Foe(*this, script<"EnemyArmedShotgun">, 20, 2, 2), CoffeeMachine(*this, 25, 1, 1)}),
        Array(*this, {Foe(*this, script<"EnemyDarkness2">, 40, 1.5, 4), Foe(*this, script<"EnemyArmedShotgun">, 25, 2, 3)}),
        Array(*this, {Foe(*this, script<"EnemyArmedShotgun">, 30, 2, 3), Foe(*this, script<"EnemyDarkness3">, 30, 1, 3)}),
        Array(*this, {Foe(*this, script<"EnemyDarkness3">, 40, 2, 4), CoffeeMachine(*this, 25, 1, 1.5)}),
        Array(*this, {Foe(*this, script<"EnemyMaintenanceGuy">, 35, 1.5, 3), Foe(*this, script<"EnemyArmedShotgun">, 25, 2, 3)}),
        Array(*this, {Slime(*this), Slime(*this), Slime(*this), Sheep(*this), Sheep(*this), Sheep(*this)}),
        Array(*this, {Capsule(*this, 20, 5, 1), Capsule(*this, 20, 5, 1)}),
        Capsule(*this, 40, 6, 2),
        Foe(*this, script<"EnemyArmedShotgun">, 35, 2, 4),
        Foe(*this, script<"EnemyMaintenanceGuy">, 45, 1.5, 4),
    });
    self[v<"enemies_array">] = pools;
}

}  // namespace level
