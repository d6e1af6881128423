// The swamp's first floor: the mushroom trio in four strengths, each beside a totem, a fractal or
// a summoner box; gifts that let out coffee machines beside a big bomb; a zombie and a witch
// alone. Every enemy gets a parameter struct of its own; the countdowns and the one box's gift
// are drawn as the pool is built.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

// FirstFloorPool(): the nine encounters, in table order, before the shuffle.
ZVS_FUNCTION_OF(LevelSwamp, FirstFloorPool) {
    using encounter_pools::Array;
    auto real = [&](double low, double high) { return Call(fn<"random_range">, low, high); };
    auto axe = [&](double hp, double atTime, double attackUp) {
        return New(script<"EnemyMushroomAxe">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, 1}, {v<"attack_up">, attackUp}}));
    };
    auto hammer = [&](double hp, double atTime, double attack, double poison) {
        return New(script<"EnemyMushroomHammer">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}, {v<"poison">, poison}}));
    };
    auto gun = [&](double hp, double atTime) {
        return New(script<"EnemyMushroomGun">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, 1}}));
    };
    auto dynamite = [&](double hp, double attack) { return New(script<"EnemyDynamiteTotem">, Struct({{v<"hp">, hp}, {v<"attack">, attack}})); };
    auto fractal = [&](double hp, double attack, double armor) {
        return New(script<"EnemyBabyFractal">, Struct({{v<"hp">, hp}, {v<"at_time">, 4}, {v<"attack">, attack}, {v<"armor">, armor}}));
    };
    auto attackTotemGood = [&] { return New(script<"EnemyAttackTotemGood">, Struct({{v<"hp">, 10}})); };
    auto coffeeGift = [&] {
        const Value coffee = New(script<"EnemyCoffeeMachine">, Struct({{v<"hp">, 15}, {v<"at_time">, 1.5}, {v<"spd_up">, 5}}));
        return New(script<"EnemyGift">, Struct({{v<"hp">, 10}, {v<"time">, real(2, 3)}, {v<"summon">, coffee}}));
    };
    // The box of the weakest trio holds one of two gifts: an enemy gift holding a dynamite totem
    // or a fractal, or an allied gift holding an allied attack totem. Both are made first.
    auto eitherGift = [&] {
        const Value held = Call(fn<"choose">, dynamite(5, 4), fractal(10, 1, 100));
        const Value enemyGift = New(script<"EnemyGift">, Struct({{v<"hp">, 10}, {v<"time">, real(2, 3)}, {v<"summon">, held}}));
        const Value alliedGift = New(script<"EnemyGiftGood">, Struct({{v<"hp">, 10}, {v<"time">, 2}, {v<"summon">, attackTotemGood()}}));
        return Call(fn<"choose">, enemyGift, alliedGift);
    };

    return Array(*this, {
        New(script<"EnemyZombie">, 2),
        Array(*this, {New(script<"EnemyBigBomb">, Struct({{v<"hp">, 50}, {v<"time">, 100}})), coffeeGift(), coffeeGift()}),
        Array(*this, {axe(25, 2, 2), hammer(25, 2.5, 3, 2), gun(15, 1), New(script<"EnemySummonerBox">, attackTotemGood())}),
        Array(*this, {axe(40, 2, 3), hammer(40, 2.5, 4, 3), gun(35, 1), dynamite(20, 4)}),
        Array(*this, {axe(25, 2.5, 2), hammer(25, 2.5, 3, 1), gun(20, 1.5), fractal(10, 5, 50)}),
        Array(*this, {axe(20, 2.5, 2), hammer(20, 3, 3, 2), gun(15, 1), New(script<"EnemySummonerBox">, eitherGift())}),
        New(script<"EnemyWitch">, Struct({{v<"hp">, 40}, {v<"at_time">, 1}, {v<"attack">, 1}})),
        Array(*this, {New(script<"EnemyDarkness4">, Struct({{v<"hp">, 60}, {v<"at_time">, 4}, {v<"attack">, 4}, {v<"spd_up">, 10}})),
                      dynamite(60, 5)}),
        Array(*this, {axe(40, 15, 10), New(script<"EnemyCastTotem">, Struct({{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 0}}))}),
    });
}

}  // namespace level
