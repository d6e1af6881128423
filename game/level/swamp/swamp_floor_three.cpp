// The swamp's third floor, its largest groups: two zombies with a cursor totem, a tentacle
// creature alone, five corpses, a gobbo band with cast totems and three allied gobbos, a fractal
// leading seven fleshes, gifts each holding a boss drawn at random, and a mirror troop.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

// ThirdFloorPool(): the seven encounters, in table order, before the shuffle.
ZVS_FUNCTION_OF(LevelSwamp, ThirdFloorPool) {
    using encounter_pools::Array;
    // Each call draws afresh and may give a fraction, so two enemies built from the same range
    // rarely share a value.
    auto real = [&](double low, double high) { return Call(fn<"random_range">, low, high); };
    // Whole numbers with both ends included: whole(25, 50) can give 25, 50 or anything between.
    auto whole = [&](double low, double high) { return Call(fn<"irandom_range">, low, high); };
    // A lambda rather than one shared value, because structs are held by reference: one corpse
    // listed five times would be a single enemy in five slots.
    auto corpse = [&] { return New(script<"EnemyCorpse">); };
    auto castTotem = [&](double hp, double atTime) {
        return New(script<"EnemyCastTotem">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, 0}}));
    };
    // Three draws per flesh, made in field order since a braced list is evaluated left to right;
    // reordering the fields would change what a given random seed produces.
    auto flesh = [&] {
        return New(script<"EnemyFlesh">, Struct({{v<"hp">, whole(25, 50)}, {v<"at_time">, real(1, 2)}, {v<"attack">, whole(20, 50)}}));
    };
    // Each gift picks its boss from candidates made for it alone; the allied gifts never hold the
    // splitting slime.
    auto enemyGift = [&] {
        // All seven candidates are constructed before choose picks one, each with a chance of 1 in
        // 7, and the other six are dropped. The slime starts at phase 0, whereas the sewers use
        // phase 5, the last, which splits no further.
        const Value boss = Call(fn<"choose">, New(script<"EnemyBoxMimic">), New(script<"EnemyDeadWolf">), New(script<"EnemyShotgunGuy">),
                                New(script<"EnemySlimeX64">, 0), New(script<"EnemySacrifice">), New(script<"EnemyGhost">),
                                New(script<"EnemyStoneGolem2">));
        return New(script<"EnemyGift">, Struct({{v<"hp">, whole(100, 200)}, {v<"time">, real(1, 2)}, {v<"summon">, boss}}));
    };
    // Nested from the inside out: the boss goes into an allied gift, and the gift into the
    // summoner box that is returned.
    auto alliedGiftBox = [&] {
        // Six candidates here, so each boss comes up 1 time in 6.
        const Value boss = Call(fn<"choose">, New(script<"EnemyBoxMimic">), New(script<"EnemyDeadWolf">), New(script<"EnemyShotgunGuy">),
                                New(script<"EnemySacrifice">), New(script<"EnemyGhost">), New(script<"EnemyStoneGolem2">));
        // The allied gift has half the hit point range of the enemy one, 50 to 100 against 100 to
        // 200, with the same countdown range.
        return New(script<"EnemySummonerBox">,
                   New(script<"EnemyGiftGood">, Struct({{v<"hp">, whole(50, 100)}, {v<"time">, real(1, 2)}, {v<"summon">, boss}})));
    };
    auto mirror = [&] { return New(script<"EnemyMirror2">, Struct({{v<"hp">, 50}, {v<"at_time">, real(2, 3)}, {v<"attack">, 5}})); };
    auto mirrorKing = [&] { return New(script<"EnemyMirrorKing">, Struct({{v<"hp">, 100}, {v<"at_time">, 2.5}})); };

    // Everything is built and drawn before this returns: the lambdas make 39 random draws, 21 for
    // the seven fleshes, 9 for the enemy gifts, 6 for the allied ones and 3 for the mirrors. An
    // entry is either an array of enemies or, like the tentacle creature, one bare enemy, so code
    // reading the pool must accept both.
    return Array(*this, {
        Array(*this, {New(script<"EnemyZombie">, 5), New(script<"EnemyZombie">, 5), New(script<"EnemyCursorTotem">, Struct({{v<"hp">, 50}}))}),
        New(script<"EnemyTentacleThing1">, Struct({{v<"hp">, 400}, {v<"at_time">, 2.5}, {v<"attack">, 10}, {v<"lvl">, 5}})),
        Array(*this, {corpse(), corpse(), corpse(), corpse(), corpse()}),
        Array(*this, {New(script<"EnemyGobbo">, Struct({{v<"hp">, 140}, {v<"at_time">, 0.5}, {v<"attack">, 1}, {v<"attack_max_range">, 100}})),
                      New(script<"EnemyGobboAxe">, Struct({{v<"hp">, 200}, {v<"at_time">, 2}, {v<"attack">, 10}})),
                      New(script<"EnemyGobboPickaxe">, Struct({{v<"hp">, 150}, {v<"at_time">, 2}, {v<"attack">, 7}, {v<"stun">, 3}})),
                      New(script<"EnemyGobboHex">, Struct({{v<"hp">, 70}, {v<"at_time">, 1}, {v<"hex">, 0.5}})),
                      New(script<"EnemyGobboReborn">, Struct({{v<"hp">, 60}, {v<"at_time">, 3}})), castTotem(150, 3), castTotem(100, 2),
                      New(script<"EnemySummonerBox">, New(script<"EnemyGobboAxeGood">, Struct({{v<"hp">, 50}, {v<"at_time">, 2.5}, {v<"attack">, 6}}))),
                      New(script<"EnemySummonerBox">, New(script<"EnemyGobboPickaxeGood">,
                                                          Struct({{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"stun">, 1}}))),
                      New(script<"EnemySummonerBox">, New(script<"EnemyGobboHealerGood">, Struct({{v<"hp">, 30}, {v<"at_time">, 1}, {v<"heal">, 10}})))}),
        Array(*this, {New(script<"EnemyBabyFractal">, Struct({{v<"hp">, 250}, {v<"at_time">, 4}, {v<"attack">, 100}, {v<"armor">, 1000}})),
                      flesh(), flesh(), flesh(), flesh(), flesh(), flesh(), flesh()}),
        Array(*this, {enemyGift(), enemyGift(), enemyGift(), alliedGiftBox(), alliedGiftBox()}),
        Array(*this, {mirror(), mirrorKing(), mirror(), mirrorKing(), mirror()}),
    });
}

}  // namespace level
