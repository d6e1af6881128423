// The rock level's third floor: ten groups, one a demon necromancer alone; the flesh, the
// witches and the satyrs draw their values as their records are made, and the witches bring a
// Mr Huggles who fights on the hero's side for that one fight.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

// ThirdFloorPool(): the pool in building order (the necromancer's record in its turn, the
// necromancer itself as the pool is put together).
ZVS_FUNCTION_OF(LevelRocks, ThirdFloorPool) {
    using encounter_pools::Array;
    using encounter_pools::Foe;
    using encounter_pools::Pool;
    // The constructor is a parameter because the ordinary and the good Huggles take the same
    // record. Foe keeps the name's address, not a copy, so the name passed in must outlive the
    // Pool call.
    auto huggles = [&](const ScriptName& constructor) {
        return Foe{&constructor, Struct({{v<"hp">, 100}, {v<"at_time">, 2}, {v<"conced">, false}})};
    };
    auto confusion = [&](double seconds) { return Foe{&script<"EnemyDynamiteConfusion">, Struct({{v<"confusion">, seconds}})}; };
    // Three draws per call, taken in key order because a braced list runs left to right.
    // Reordering the keys, or reusing one result for several enemies, would shift every later draw
    // of the seed.
    auto flesh = [&] {
        return Foe{&script<"EnemyFlesh">, Struct({{v<"hp">, Call(fn<"irandom_range">, 25, 50)},
                                                  {v<"at_time">, Call(fn<"random_range">, 1, 2)},
                                                  {v<"attack">, Call(fn<"irandom_range">, 2, 5)}})};
    };
    // Only the attack time is drawn, so a witch costs one draw.
    auto witch = [&] {
        return Foe{&script<"EnemyWitch">, Struct({{v<"hp">, 250}, {v<"at_time">, Call(fn<"random_range">, 1, 3)}, {v<"attack">, 5}})};
    };
    auto poker = [&] {
        return Foe{&script<"EnemySatyrPoker">, Struct({{v<"hp">, 50}, {v<"at_time">, Call(fn<"random_range">, 1, 2)}, {v<"attack">, 1}})};
    };
    // One set of ranges for three kinds of satyr. irandom includes both ends, so attack is a whole
    // number from 0 to 10.
    auto satyr = [&](const ScriptName& constructor) {
        return Foe{&constructor, Struct({{v<"hp">, Call(fn<"irandom_range">, 100, 150)},
                                         {v<"at_time">, Call(fn<"random_range">, 1, 2)},
                                         {v<"attack">, Call(fn<"irandom">, 10)}})};
    };

    // Written out with fixed values instead of through poker and witch, which would draw from the
    // generator and move every later result.
    const Value witchAndPokers = Pool(*this, {
        Foe{&script<"EnemySatyrPoker">, Struct({{v<"hp">, 100}, {v<"at_time">, 1}, {v<"attack">, 5}})},
        Foe{&script<"EnemySatyrPoker">, Struct({{v<"hp">, 100}, {v<"at_time">, 1}, {v<"attack">, 5}})},
        Foe{&script<"EnemyWitch">, Struct({{v<"hp">, 200}, {v<"at_time">, 1}, {v<"attack">, 5}})},
    });
    const Value gobbos = Pool(*this, {
        Foe{&script<"EnemyGobbo">, Struct({{v<"hp">, 150}, {v<"at_time">, 0.25}, {v<"attack">, 1}, {v<"attack_max_range">, 100}})},
        Foe{&script<"EnemyGobboAxe">, Struct({{v<"hp">, 170}, {v<"at_time">, 2}, {v<"attack">, 10}})},
        huggles(script<"EnemyMrHuggles">),
        confusion(5),
    });
    // The coffee machine's record has spd_up and no attack.
    const Value coffee = Pool(*this, {
        huggles(script<"EnemyMrHuggles">),
        Foe{&script<"EnemyCoffeeMachine">, Struct({{v<"hp">, 35}, {v<"at_time">, 1}, {v<"spd_up">, 2}})},
    });
    const Value doctors = Pool(*this, {
        Foe{&script<"EnemyGigaPlagueDoctor">, Struct({{v<"hp">, 200}, {v<"at_time">, 1}, {v<"attack">, 4}})},
        Foe{&script<"EnemyGigaPlagueDoctor">, Struct({{v<"hp">, 200}, {v<"at_time">, 1}, {v<"attack">, 4}})},
        confusion(4),
    });
    // Twelve draws, three for each flesh, all taken before the first of these enemies is made.
    // Together the four have 100 to 200 hit points.
    const Value fleshAndTotem =
        Pool(*this, {flesh(), flesh(), flesh(), flesh(), Foe{&script<"EnemyBulletTotem">, Struct({{v<"hp">, 100}, {v<"at_time">, 1}})}});
    const Value demonAndFlesh =
        Pool(*this, {Foe{&script<"EnemyDemon2">, Struct({{v<"hp">, 150}, {v<"at_time">, 1}, {v<"attack">, 8}})}, flesh(), flesh(), flesh()});
    // Just the record. The enemy is made in the return below, after the witches, pokers and
    // satyrs, so any draw its constructor takes comes after theirs.
    const Value necromancer = Struct({{v<"hp">, 400}, {v<"at_time">, 1}, {v<"lvl">, 2}, {v<"num">, 10}});
    const Value witches = Pool(*this, {witch(), witch(), witch(), huggles(script<"EnemyMrHugglesGood">)});
    const Value pokers = Pool(*this, {poker(), poker(), poker(), poker(), poker()});
    // Nine draws: hit points, time and attack for the poker, then the equip satyr, then the
    // artifact satyr.
    const Value satyrs =
        Pool(*this, {satyr(script<"EnemySatyrPoker">), satyr(script<"EnemySatyrEquip">), satyr(script<"EnemySatyrArtifact">)});
    // The necromancer goes in bare, as the seventh of ten entries, while the others are groups
    // from Pool.
    return Array(*this, {witchAndPokers, gobbos, coffee, doctors, fleshAndTotem, demonAndFlesh,
                         New(script<"EnemyDemonNecromancer">, necromancer), witches, pokers, satyrs});
}

}  // namespace level
