// The bridge's encounters: a lone flesh to open with; the first floor's spiders, tentacles,
// darkness and flesh; the second floor's crowds of juicers, coffee machines and flesh; and the
// gun path's stronger pool, every encounter of it a group (one enemy alone included), which the
// path choice deals into the second floor. Every enemy gets a parameter struct of its own; a
// ranged value is drawn for that one enemy as its pool is built.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using encounter_pools::Array;

namespace bridge_encounters_cpp {
// A flesh whose hit points and attack are drawn from these ranges, its attack time always from
// 1.5 to 2.5.
template <class F>
Value Flesh(F& f, int32_t hpLow, int32_t hpHigh, int32_t attackLow, int32_t attackHigh) {
    return f.New(script<"EnemyFlesh">, f.Struct({{v<"hp">, f.Call(fn<"irandom_range">, hpLow, hpHigh)},
                                                 {v<"at_time">, f.Call(fn<"random_range">, 1.5, 2.5)},
                                                 {v<"attack">, f.Call(fn<"irandom_range">, attackLow, attackHigh)}}));
}
template <class F>
Value Foe(F& f, const ScriptName& constructor, double hp, double atTime, double attack) {
    return f.New(constructor, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}}));
}
// An enemy of the usual three with one key of its own after them.
template <class F>
Value Foe(F& f, const ScriptName& constructor, double hp, double atTime, double attack, const Frame::Field& own) {
    return f.New(constructor, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, own}));
}
// The juicer and the coffee machine hit nobody themselves: their structs carry no attack.
template <class F>
Value Jucier(F& f, double hp, double atTime, double lvl) {
    return f.New(script<"EnemyJucier">, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"lvl">, lvl}}));
}
template <class F>
Value CoffeeMachine(F& f, double hp, double atTime, double speedUp) {
    return f.New(script<"EnemyCoffeeMachine">, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"spd_up">, speedUp}}));
}
}  // namespace bridge_encounters_cpp

// Create(), through the level's own method: the four pools in table order, each shuffled once
// all are built, then the events of each floor.
ZVS_FUNCTION_OF(LevelBridge, FillPools) {
    using namespace bridge_encounters_cpp;
    const ScriptName& spider = script<"EnemySpider">;
    const ScriptName& tentacle1 = script<"EnemyTentacleThing1">;
    const ScriptName& tentacle2 = script<"EnemyTentacleThing2">;
    const ScriptName& tentacle3 = script<"EnemyTentacleThing3">;
    const ScriptName& darkness1 = script<"EnemyDarkness1">;
    const ScriptName& darkness4 = script<"EnemyDarkness4">;
    const ScriptName& meatSpider = script<"EnemyMeatSpider">;
    const ScriptName& noone = script<"EnemyNoone">;
    auto flesh = [&]() { return Flesh(*this, 5, 10, 1, 3); };

    self[v<"newbie_array">] = Array(*this, {flesh()});
    encounter_pools::SetPool(*this, 0, Array(*this, {
        Array(*this, {Foe(*this, spider, 20, 5, 10, {v<"poison">, 3}), Jucier(*this, 20, 2, 1)}),
        Array(*this, {flesh(), flesh(), flesh()}),
        Foe(*this, tentacle1, 20, 2.5, 4, {v<"lvl">, 1}),
        Foe(*this, tentacle2, 35, 4, 3, {v<"spd_coef">, 2}),
        Array(*this, {Foe(*this, tentacle3, 30, 3, 4), flesh()}),
        Array(*this, {Foe(*this, spider, 10, 5, 10, {v<"poison">, 3}), flesh(), flesh()}),
        Array(*this, {Foe(*this, darkness1, 20, 2.5, 4), flesh(), flesh(), flesh()}),
        Foe(*this, meatSpider, 20, 2.5, 4),
        Foe(*this, noone, 25, 2, 5),
        Array(*this, {Foe(*this, darkness1, 25, 2.5, 3), CoffeeMachine(*this, 15, 2, 2)}),
    }));
    encounter_pools::SetPool(*this, 1, Array(*this, {
        Array(*this, {Flesh(*this, 10, 20, 1, 3), Flesh(*this, 10, 20, 1, 3), Jucier(*this, 40, 2, 1), CoffeeMachine(*this, 20, 2, 2)}),
        Array(*this, {Foe(*this, meatSpider, 40, 2.5, 8), Foe(*this, meatSpider, 25, 2, 6)}),
        Foe(*this, noone, 50, 2, 10),
        Array(*this, {CoffeeMachine(*this, 20, 2, 2), CoffeeMachine(*this, 20, 2, 2), Flesh(*this, 10, 20, 2, 5),
                      Flesh(*this, 10, 20, 2, 5), Flesh(*this, 10, 20, 2, 5)}),
        Array(*this, {Foe(*this, spider, 20, 4, 10, {v<"poison">, 5}), CoffeeMachine(*this, 30, 2, 4), Jucier(*this, 40, 2, 2)}),
        Array(*this, {CoffeeMachine(*this, 10, 2, 2), Jucier(*this, 20, 2, 1), CoffeeMachine(*this, 10, 2, 2), Jucier(*this, 20, 2, 1)}),
        Array(*this, {Foe(*this, tentacle1, 40, 2.5, 4, {v<"lvl">, 2}), Foe(*this, tentacle2, 45, 4, 5, {v<"spd_coef">, 4})}),
        Array(*this, {Foe(*this, tentacle1, 40, 2.5, 4, {v<"lvl">, 2}), Foe(*this, tentacle3, 70, 2, 6)}),
        Array(*this, {Foe(*this, darkness4, 30, 3, 5, {v<"spd_up">, 5}), Foe(*this, tentacle1, 40, 2.5, 4, {v<"lvl">, 2})}),
        Array(*this, {Foe(*this, darkness1, 30, 3, 5), Foe(*this, darkness4, 30, 3, 5, {v<"spd_up">, 5})}),
    }));
    self[v<"enemies_alt1">] = Array(*this, {
        Array(*this, {Flesh(*this, 20, 40, 3, 5), Flesh(*this, 20, 40, 3, 5), Jucier(*this, 60, 4, 3)}),
        Array(*this, {Foe(*this, meatSpider, 80, 1.5, 8)}),
        Array(*this, {Foe(*this, noone, 100, 2, 10)}),
        Array(*this, {CoffeeMachine(*this, 60, 2, 2), Flesh(*this, 40, 60, 4, 6), Flesh(*this, 40, 60, 4, 6)}),
        Array(*this, {CoffeeMachine(*this, 60, 2, 10), Jucier(*this, 80, 3, 3)}),
        Array(*this, {Foe(*this, tentacle1, 100, 2.5, 8, {v<"lvl">, 4})}),
        Array(*this, {Foe(*this, tentacle2, 80, 3, 5, {v<"spd_coef">, 10})}),
        Array(*this, {Foe(*this, tentacle3, 200, 2, 12)}),
        Array(*this, {Foe(*this, darkness4, 30, 3, 5, {v<"spd_up">, 5}), Foe(*this, tentacle1, 40, 2.5, 4, {v<"lvl">, 2})}),
    });
    encounter_pools::ShufflePools(*this);
    self[v<"enemies_alt1">] = Call(fn<"array_shuffle">, self[v<"enemies_alt1">]);
    self[v<"events_array">] = Array(*this, {encounter_pools::Ids(*this, {80, 81}), encounter_pools::Ids(*this, {79, 82})});
}

}  // namespace level
