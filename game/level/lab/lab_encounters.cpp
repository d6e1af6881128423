// The lab level's encounter pools: the lag slime of the first fight, robots, mutants and the staff
// on the first two floors, countdown bombs beside servers, witches and mutants on the last two.
// Every enemy gets a parameter struct of its own holding just what its constructor reads; a
// ranged value is drawn for that one enemy as its pool is built.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

// FillPools(): the opening pool and the four floors' pools, in table order, before any shuffle.
ZVS_FUNCTION_OF(LevelLab, FillPools) {
    using encounter_pools::Array;
    // Draws a fraction between the bounds, used for at_time. Each call is a new draw, so two
    // enemies written with the same range usually differ.
    auto real = [&](double low, double high) { return Call(fn<"random_range">, low, high); };
    // Draws a whole number with both bounds included: whole(3, 6) gives 3, 4, 5 or 6.
    auto whole = [&](double low, double high) { return Call(fn<"irandom_range">, low, high); };
    // For enemies described by just hp, at_time and attack, in that order. The stats are Values,
    // so a row can pass a plain number or a draw. An enemy that needs another key gets its own
    // helper below.
    auto foe = [&](const ScriptName& constructor, const Value& hp, const Value& atTime, const Value& attack) {
        return New(constructor, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}}));
    };
    // Takes no attack: the struct carries hp and at_time alone.
    auto chainsaw = [&](double hp, double atTime) { return New(script<"EnemyRobboChainsaw">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}})); };
    // The third number goes to spd_up, not attack, so coffee(10, 3, 3) sets no attack at all.
    auto coffee = [&](double hp, double atTime, double speedUp) {
        return New(script<"EnemyCoffeeMachine">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"spd_up">, speedUp}}));
    };
    // at_time is fixed at 2 here, so the second number is attack: capsule(20, 8, 2) has hp 20,
    // attack 8 and lvl 2.
    auto capsule = [&](double hp, double attack, double lvl) {
        return New(script<"EnemyMutatedCapsule">, Struct({{v<"hp">, hp}, {v<"at_time">, 2}, {v<"attack">, attack}, {v<"lvl">, lvl}}));
    };
    // at_time and time are separate keys: server(200, 1, 5, 10) has at_time 1, attack 5 and time
    // 10.
    auto server = [&](double hp, double atTime, double attack, double time) {
        return New(script<"EnemyServer">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, {v<"time">, time}}));
    };
    // time is a Value so that it can be drawn. The argument order matches fastBomb, but the last
    // number is heal, so mixing up the two helpers still compiles.
    auto healBomb = [&](double hp, const Value& time, double heal) {
        return New(script<"EnemyHealBomb">, Struct({{v<"hp">, hp}, {v<"time">, time}, {v<"heal">, heal}}));
    };
    auto fastBomb = [&](double hp, const Value& time, double attack) {
        return New(script<"EnemyFastBomb">, Struct({{v<"hp">, hp}, {v<"time">, time}, {v<"attack">, attack}}));
    };
    // The second number is time here but attack in detonator below, which sets no time.
    auto rebornBomb = [&](double hp, double time) { return New(script<"EnemyRebornBomb">, Struct({{v<"hp">, hp}, {v<"time">, time}})); };
    auto detonator = [&](double hp, double attack) { return New(script<"EnemyDetonatorBomb">, Struct({{v<"hp">, hp}, {v<"attack">, attack}})); };
    // The draw sits inside the lambda, so the sheep of one group each get their own at_time from 1
    // to 3.
    auto sheep = [&] { return foe(script<"EnemySheep">, 5, real(1, 3), 1); };

    // Replaces the empty array set by the constructor. This slime has 1 hp; SetBoss makes the
    // third floor's boss from the same constructor with 64.
    self[v<"newbie_array">] = Array(*this, {New(script<"EnemySlimeLag">, Struct({{v<"hp">, 1}}))});

    // The constructor leaves two empty floors here, so indexes 2 and 3 below lie past its end and
    // lengthen the array.
    Value pools = self[v<"enemies_array">];
    // An entry is either one enemy or an inner array whose enemies share a fight. The layout's
    // nine stages less the boss and the event leave seven fights, the first being the slime's,
    // against nine entries here.
    pools[0] = Array(*this, {
        chainsaw(25, 2),
        Array(*this, {chainsaw(20, 4), coffee(10, 3, 3)}),
        foe(script<"EnemyMutant2">, 30, 2.5, 3),
        foe(script<"EnemyMutant3">, 30, 2, 2),
        foe(script<"EnemyScientist">, 30, 3, 4),
        Array(*this, {sheep(), New(script<"EnemyDumped">, Struct({{v<"hp">, 30}, {v<"attack">, 1}})), sheep(), sheep()}),
        foe(script<"EnemyRobboTurret">, 10, 0.3, 1),
        capsule(15, 5, 1),
        foe(script<"EnemyWitch">, 25, 2.5, 2),
    });
    // Nine entries for six fights: eight stages less the boss and the event. Keep at least as many
    // entries as fights when removing rows.
    pools[1] = Array(*this, {
        Array(*this, {foe(script<"EnemyMutant2">, 30, 2.5, 3), foe(script<"EnemyMutant3">, 35, 2, 2)}),
        foe(script<"EnemyMutant1">, 60, 2.5, 5),
        Array(*this, {foe(script<"EnemyCultist">, 40, 2.2, 3), foe(script<"EnemyScientist">, 30, 3, 4)}),
        server(200, 1, 5, 10),
        Array(*this, {foe(script<"EnemyRobboRocket">, 40, 3, 4), coffee(10, 2, 2)}),
        foe(script<"EnemyRobboRocket">, 60, 3, 6),
        Array(*this, {capsule(15, 5, 1), healBomb(25, 6, 15)}),
        foe(script<"EnemyWitch">, 50, 2, 3),
        Array(*this, {fastBomb(25, 5, 15), foe(script<"EnemyRobboTurret">, 25, 0.1, 1)}),
    });
    // Ten entries for six fights. In the group of four, the fast and heal bombs draw their times
    // separately, so they may match or differ, while the reborn bomb keeps 6.
    pools[2] = Array(*this, {
        Array(*this, {server(200, 1.5, 10, 5), rebornBomb(30, 6)}),
        Array(*this, {fastBomb(25, whole(3, 6), 20), detonator(25, 20)}),
        Array(*this, {foe(script<"EnemyRobboTurret">, 40, 0.1, 1), healBomb(40, 3, 20)}),
        Array(*this, {foe(script<"EnemyRobboRocket">, 50, 3, 6), coffee(30, 1, 2)}),
        Array(*this, {capsule(20, 8, 2), rebornBomb(60, 8)}),
        foe(script<"EnemyWitch">, 100, 1, 1),
        Array(*this, {foe(script<"EnemyMutant1">, 50, real(2, 3), whole(5, 10)), foe(script<"EnemyMutant1">, 50, real(2, 3), whole(5, 10))}),
        Array(*this, {foe(script<"EnemyMutant3">, 50, 2, 5), fastBomb(30, whole(3, 6), 20), healBomb(30, whole(3, 6), 20), rebornBomb(30, 6)}),
        chainsaw(80, 1),
        foe(script<"EnemyMutant3">, 90, 3, 6),
    });
    // The first entry draws hp for each mutant separately, so its three together have between 150
    // and 300. Braced lists are evaluated left to right, so moving an entry that draws also
    // changes which random numbers the later ones get.
    pools[3] = Array(*this, {
        Array(*this, {foe(script<"EnemyMutant1">, whole(50, 100), real(2, 3), whole(5, 10)),
                      foe(script<"EnemyMutant2">, whole(50, 100), real(2, 3), whole(5, 10)),
                      foe(script<"EnemyMutant3">, whole(50, 100), real(2, 3), whole(5, 10))}),
        Array(*this, {foe(script<"EnemyMutant2">, 100, 3, 15), detonator(50, 20)}),
        Array(*this, {foe(script<"EnemyMutant1">, 100, 3, 15), fastBomb(40, whole(2, 3), 20), healBomb(50, whole(1, 2), 100)}),
        Array(*this, {server(400, 1.5, 10, 8), rebornBomb(100, 10)}),
        Array(*this, {fastBomb(60, 3, 20), rebornBomb(60, 4), rebornBomb(60, 5)}),
        Array(*this, {foe(script<"EnemyArmedShotgun">, 50, 3, 4), coffee(100, 1, 2)}),
        Array(*this, {foe(script<"EnemyWitch">, 100, real(1, 3), 4), foe(script<"EnemyWitch">, 100, real(1, 3), 5)}),
        Array(*this, {foe(script<"EnemyRobboTurret">, 50, 0.1, 2), foe(script<"EnemyRobboRocket">, 80, 3, 10), chainsaw(80, 1)}),
        Array(*this, {foe(script<"EnemyRobboRocket">, 100, 4, 10), coffee(50, 1, 2), coffee(50, 1, 2)}),
        Array(*this, {foe(script<"EnemyRobboTurret">, 100, 0.1, 1), healBomb(50, 4, 100), fastBomb(60, 7, 40)}),
    });
    // Stores the four filled floors on the level, where Create shuffles them once this returns.
    self[v<"enemies_array">] = pools;
}

}  // namespace level
