// The swamp's second floor: five gifts each holding one of five heavy fighters (two of them
// allied gifts, brought in by summoner boxes); coffee machines beside a big bomb or a Toxic; two
// mushroom groups; a fractal leading fleshes; the gobbo trio with allied copies; the corpse
// behind sheep; Darkness4 with a dynamite totem; and a zombie alone.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

// SecondFloorPool(): the ten encounters, in table order, before the shuffle.
ZVS_FUNCTION_OF(LevelSwamp, SecondFloorPool) {
    using encounter_pools::Array;
    // Gives a fractional draw, for timings. The lambda draws anew on each call, so two enemies
    // built by the same helper get separate values.
    auto real = [&](double low, double high) { return Call(fn<"random_range">, low, high); };
    // Gives a whole number with both ends included: whole(15, 25) can return 15, 25 or anything
    // between.
    auto whole = [&](double low, double high) { return Call(fn<"irandom_range">, low, high); };
    // Each gift picks its own heavy fighter from five made for it alone.
    auto heavy = [&] {
        // Arguments are evaluated before the call, so all five fighters are constructed and choose
        // keeps one. The five gifts of the first encounter therefore construct 25 fighters to use
        // five.
        return Call(fn<"choose">, New(script<"EnemyBox">), New(script<"EnemyGargoyleBoss">), New(script<"EnemyNukeBomb">),
                    New(script<"EnemyMiniganGobbo">), New(script<"EnemyCorpse">));
    };
    auto gift = [&](const ScriptName& constructor) {
        // A braced list is evaluated left to right, so hp is drawn first, then time, then the
        // fighter. Reordering the keys changes what a given random seed produces.
        return New(constructor, Struct({{v<"hp">, whole(15, 25)}, {v<"time">, real(1, 2)}, {v<"summon">, heavy()}}));
    };
    // The gift, with its fighter already chosen, is built before the box that carries it, so its
    // contents are settled when the pool is made.
    auto alliedGiftBox = [&] { return New(script<"EnemySummonerBox">, gift(script<"EnemyGiftGood">)); };
    // Nothing is drawn here: machines differ only by the two arguments, and the constructor
    // decides between the plain and the Good kind.
    auto coffee = [&](const ScriptName& constructor, double atTime, double speedUp) {
        return New(constructor, Struct({{v<"hp">, 40}, {v<"at_time">, atTime}, {v<"spd_up">, speedUp}}));
    };
    // Returns a new totem per call, so the two encounters that use it never share an instance.
    auto dynamite = [&] { return New(script<"EnemyDynamiteTotem">, Struct({{v<"hp">, 100}, {v<"attack">, 10}})); };
    auto slowAxe = [&] {
        // With at_time between 9 and 12, these axes are set far slower than the 3 of the single
        // axe in the mushroom trio; the attack values are the same.
        return New(script<"EnemyMushroomAxe">,
                   Struct({{v<"hp">, whole(50, 70)}, {v<"at_time">, real(9, 12)}, {v<"attack">, 1}, {v<"attack_up">, 10}}));
    };
    auto flesh = [&] {
        // Three draws per call, so the five fleshes behind the fractal use fifteen and can all
        // differ.
        return New(script<"EnemyFlesh">, Struct({{v<"hp">, whole(10, 20)}, {v<"at_time">, real(1.5, 2.5)}, {v<"attack">, whole(2, 5)}}));
    };
    // Only at_time is drawn, so the three sheep start with equal hp and attack but separate
    // timings.
    auto sheep = [&] { return New(script<"EnemySheep">, Struct({{v<"hp">, 10}, {v<"at_time">, real(1, 3)}, {v<"attack">, 1}})); };
    auto castTotem = [&](double hp, double attack) {
        return New(script<"EnemyCastTotem">, Struct({{v<"hp">, hp}, {v<"at_time">, 2}, {v<"attack">, attack}}));
    };

    // Entries are built in the order written, so adding or moving one shifts the draws of those
    // after it, and of the later pools and shuffles in Create. An inner Array is one group fought
    // together; the zombie stands bare as a fight of its own. The floor's stage row has five
    // fights, so a normal run deals five of these ten.
    return Array(*this, {
        Array(*this, {gift(script<"EnemyGift">), gift(script<"EnemyGift">), gift(script<"EnemyGift">), alliedGiftBox(), alliedGiftBox()}),
        Array(*this, {New(script<"EnemyBigBomb">, Struct({{v<"hp">, 150}, {v<"time">, 100}})), coffee(script<"EnemyCoffeeMachine">, 1.5, 5),
                      coffee(script<"EnemyCoffeeMachine">, 2, 8)}),
        Array(*this, {New(script<"EnemyToxic">, Struct({{v<"hp">, 200}, {v<"at_time">, 2}, {v<"poison">, 2}})),
                      coffee(script<"EnemyCoffeeMachine">, 1.5, 5),
                      New(script<"EnemySummonerBox">, coffee(script<"EnemyCoffeeMachineGood">, 1.5, 5))}),
        Array(*this, {New(script<"EnemyMushroomAxe">, Struct({{v<"hp">, 100}, {v<"at_time">, 3}, {v<"attack">, 1}, {v<"attack_up">, 10}})),
                      New(script<"EnemyMushroomHammer">, Struct({{v<"hp">, 80}, {v<"at_time">, 4}, {v<"attack">, 4}, {v<"poison">, 10}})),
                      New(script<"EnemyMushroomGun">, Struct({{v<"hp">, 70}, {v<"at_time">, 3}, {v<"attack">, 5}})), dynamite()}),
        Array(*this, {slowAxe(), slowAxe(), slowAxe(),
                      New(script<"EnemyGift">, Struct({{v<"hp">, 30}, {v<"time">, real(2, 3)}, {v<"summon">, castTotem(70, 0)}}))}),
        Array(*this, {New(script<"EnemyBabyFractal">, Struct({{v<"hp">, 20}, {v<"at_time">, 4}, {v<"attack">, 20}, {v<"armor">, 100}})),
                      flesh(), flesh(), flesh(), flesh(), flesh()}),
        Array(*this, {New(script<"EnemyGobbo">, Struct({{v<"hp">, 60}, {v<"at_time">, 1}, {v<"attack">, 3}, {v<"attack_max_range">, 50}})),
                      New(script<"EnemyGobboAxe">, Struct({{v<"hp">, 70}, {v<"at_time">, 2.5}, {v<"attack">, 10}})),
                      New(script<"EnemyGobboPickaxe">, Struct({{v<"hp">, 65}, {v<"at_time">, 2}, {v<"attack">, 6}, {v<"stun">, 2}})),
                      castTotem(100, 1),
                      New(script<"EnemySummonerBox">, New(script<"EnemyGobboAxeGood">, Struct({{v<"hp">, 50}, {v<"at_time">, 2.5}, {v<"attack">, 6}}))),
                      New(script<"EnemySummonerBox">, New(script<"EnemyGobboPickaxeGood">,
                                                          Struct({{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"stun">, 1}})))}),
        Array(*this, {New(script<"EnemyCorpse">), sheep(), sheep(), sheep()}),
        Array(*this, {New(script<"EnemyDarkness4">, Struct({{v<"hp">, 100}, {v<"at_time">, 3}, {v<"attack">, 4}, {v<"spd_up">, 20}})),
                      dynamite()}),
        New(script<"EnemyZombie">, 4),
    });
}

}  // namespace level
