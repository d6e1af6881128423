// The dungeon's encounters: the six openers of its first fight and the pools of its three floors
// (11, 14 and 11), every enemy made with the level; one group of the last floor is put together
// by chance, member by member. Each pool is shuffled once all are built.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using encounter_pools::Array;

namespace dungeon_encounters_cpp {
// Takes the level's frame as f, since a free function has no New or Struct of its own. The three
// numbers are all plain doubles, so a swapped pair still compiles: Necromancer(*this, 50, 4, 4)
// means hp 50, at_time 4, num 4, and the third floor's (70, 3, 10) means hp 70, at_time 3, num 10.
template <class F>
Value Necromancer(F& f, double hp, double atTime, double num) {
    // Only a parameter struct, not an enemy: no skeleton is constructed here. Its numbers are the
    // same for both necromancers, whatever their own strength, and each call builds a fresh
    // struct, so the two don't share one.
    const Value skeleton = f.Struct({{v<"hp">, 10}, {v<"at_time">, 2}, {v<"attack">, 3}});
    return f.New(script<"EnemyNecromancer">, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"num">, num}, {v<"skeleton">, skeleton}}));
}
// A whole number with both ends possible, so Random(*this, 1, 2) gives 1 or 2 and nothing between.
template <class F>
Value Random(F& f, int32_t low, int32_t high) {
    // Each call advances the runtime's random sequence, so adding, removing or moving one changes
    // what the later draws and the shuffle give from the same seed.
    return f.Call(fn<"irandom_range">, low, high);
}
}  // namespace dungeon_encounters_cpp

// Create(), through the level's own method: the pools, then the shuffle.
ZVS_FUNCTION_OF(LevelDungeon, BuildEncounters) {
    using namespace dungeon_encounters_cpp;
    // Each call makes its own struct and its own enemy, so entries written alike, such as the two
    // skeletons of the second floor, are still separate opponents. The fields stand in a braced
    // list, which C++ evaluates left to right, so random values among them are drawn in the order
    // written.
    auto enemy = [&](const ScriptName& constructor, std::initializer_list<Frame::Field> params) {
        return New(constructor, Struct(params));
    };
    // One encounter is taken from here for floor 0 stage 0; the others stay unused unless that
    // stage is asked for again. The slimes are made with New directly because their constructor is
    // given a number, not a struct. The pair counts as one of the six entries.
    self[v<"newbie_array">] = Array(*this, {
        enemy(script<"EnemyGobbo">, {{v<"hp">, 15}, {v<"at_time">, 1}, {v<"attack">, 1}, {v<"attack_max_range">, 2}}),
        enemy(script<"EnemyGobbo2">, {{v<"hp">, 20}, {v<"attack">, 5}, {v<"armor_up">, 10}}),
        enemy(script<"EnemyMirror">, {{v<"hp">, 15}, {v<"at_time">, 2}, {v<"attack">, 3}}),
        enemy(script<"EnemySkeleton">, {{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 3}}),
        enemy(script<"EnemyHand">, {{v<"hp">, 15}, {v<"at_time">, 1.5}, {v<"attack">, 3}, {v<"side">, text<"left">}}),
        Array(*this, {New(script<"EnemySlimeX64">, 5), New(script<"EnemySlimeX64">, 5)}),
    });
    // The first floor has seven stages: one boss, one event and five fights. The opener comes from
    // newbie_array, so four of these eleven encounters are normally dealt and seven are left for
    // fights added during the run.
    encounter_pools::SetPool(*this, 0, Array(*this, {
        enemy(script<"EnemyConeGansta">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"time_bash">, 1}}),
        enemy(script<"EnemyToxic">, {{v<"hp">, 25}, {v<"at_time">, 1}, {v<"poison">, 2}}),
        enemy(script<"EnemyFlower">, {{v<"hp">, 20}, {v<"at_time">, 3}, {v<"attack">, 5}, {v<"attack_up">, 5}}),
        enemy(script<"EnemyTripleZombie">, {{v<"hp">, 20}, {v<"at_time">, 2.5}, {v<"attack">, 4}, {v<"hp_reborn">, 5}}),
        enemy(script<"EnemyPlagueDoctor">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"ef_power">, 1}}),
        enemy(script<"EnemyBulldog">, {{v<"hp">, 30}, {v<"at_time">, 3}, {v<"attack">, 3}}),
        enemy(script<"EnemyPrisonGuard">, {{v<"hp">, 25}, {v<"at_time">, 3}, {v<"attack">, 4}}),
        enemy(script<"EnemyMirror">, {{v<"hp">, 25}, {v<"at_time">, 2.5}, {v<"attack">, 5}}),
        Array(*this, {enemy(script<"EnemyPrisonDoor">, {{v<"hp">, 15}}), enemy(script<"EnemyBomb">, {{v<"hp">, 20}})}),
        Array(*this, {enemy(script<"EnemyGobbo">, {{v<"hp">, 25}, {v<"at_time">, 1}, {v<"attack">, 1}, {v<"attack_max_range">, 5}}),
                      enemy(script<"EnemyGobboHealer">, {{v<"hp">, 10}, {v<"at_time">, 2}, {v<"heal">, 4}})}),
        Array(*this, {enemy(script<"EnemyCoffeeMachine">, {{v<"hp">, 5}, {v<"at_time">, 2}, {v<"spd_up">, 2}}),
                      enemy(script<"EnemySkeleton">, {{v<"hp">, 20}, {v<"at_time">, 3}, {v<"attack">, 2}})}),
    }));
    // Eight stages less the boss and the event leave six fights, so six of these fourteen
    // encounters are normally dealt.
    encounter_pools::SetPool(*this, 1, Array(*this, {
        enemy(script<"EnemyDumped">, {{v<"hp">, 40}, {v<"attack">, 6}}),
        enemy(script<"EnemyWitch">, {{v<"hp">, 30}, {v<"at_time">, 3}, {v<"attack">, 6}}),
        Necromancer(*this, 50, 4, 4),
        enemy(script<"EnemyMirror">, {{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 8}}),
        enemy(script<"EnemyPrisonGuard">, {{v<"hp">, 45}, {v<"at_time">, 2}, {v<"attack">, 6}}),
        Array(*this, {enemy(script<"EnemySkeleton">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 4}}),
                      enemy(script<"EnemySkeleton">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 4}})}),
        Array(*this, {enemy(script<"EnemyBulldog">, {{v<"hp">, 30}, {v<"at_time">, 3}, {v<"attack">, 3}}),
                      enemy(script<"EnemyPlagueDoctor">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 4}, {v<"ef_power">, 1}})}),
        Array(*this, {enemy(script<"EnemyBulldog">, {{v<"hp">, 25}, {v<"at_time">, 3}, {v<"attack">, 3}}),
                      enemy(script<"EnemyFlower">, {{v<"hp">, 25}, {v<"at_time">, 3}, {v<"attack">, 5}, {v<"attack_up">, 3}})}),
        Array(*this, {enemy(script<"EnemyBomb">, {{v<"hp">, 25}}), enemy(script<"EnemyBomb">, {{v<"hp">, 25}})}),
        Array(*this, {enemy(script<"EnemyBomb">, {{v<"hp">, 30}}),
                      enemy(script<"EnemyGobboHealer">, {{v<"hp">, 15}, {v<"at_time">, 2}, {v<"heal">, 6}})}),
        Array(*this, {enemy(script<"EnemyPrisonDoor">, {{v<"hp">, 30}}), enemy(script<"EnemyBomb">, {{v<"hp">, 30}})}),
        Array(*this, {enemy(script<"EnemyGobboAxe">, {{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 8}}),
                      enemy(script<"EnemyGobboHealer">, {{v<"hp">, 15}, {v<"at_time">, 2}, {v<"heal">, 6}})}),
        Array(*this, {enemy(script<"EnemyGobbo">, {{v<"hp">, 25}, {v<"at_time">, 1}, {v<"attack">, 1}, {v<"attack_max_range">, 5}}),
                      enemy(script<"EnemyCoffeeMachine">, {{v<"hp">, 15}, {v<"at_time">, 2}, {v<"spd_up">, 2.5}})}),
        Array(*this, {enemy(script<"EnemyEvilWardrobe">, {{v<"hp">, 25}, {v<"at_time">, 1}, {v<"attack">, 3}}),
                      enemy(script<"EnemyMirror">, {{v<"hp">, 25}, {v<"at_time">, 2.5}, {v<"attack">, 5}})}),
    }));
    // The group put together by chance: both alternatives of each member are made (their draws
    // taken all the same), then one of the two kept.
    const Value heavy = enemy(script<"EnemyGobbo2">, {{v<"hp">, Random(*this, 40, 60)}, {v<"attack">, Random(*this, 20, 30)},
                                                      {v<"armor_up">, Random(*this, 20, 30)}});
    // Shares its hp, at_time and attack ranges with the axe below and adds a stun, but competes
    // with heavy for the first place, not with the axe.
    const Value pickaxe = enemy(script<"EnemyGobboPickaxe">, {{v<"hp">, Random(*this, 40, 60)}, {v<"at_time">, 2},
                                                              {v<"attack">, Random(*this, 8, 12)}, {v<"stun">, 2}});
    const Value gobbo = enemy(script<"EnemyGobbo">, {{v<"hp">, Random(*this, 40, 60)}, {v<"at_time">, 1}, {v<"attack">, Random(*this, 3, 5)},
                                                     {v<"attack_max_range">, Random(*this, 7, 10)}});
    const Value axe = enemy(script<"EnemyGobboAxe">, {{v<"hp">, Random(*this, 40, 60)}, {v<"at_time">, 2}, {v<"attack">, Random(*this, 8, 12)}});
    // at_time is drawn apart from hp and heal, so a strong healer may also be a quick one: 30, 1
    // and 12 can fall together.
    const Value healer = enemy(script<"EnemyGobboHealer">, {{v<"hp">, Random(*this, 20, 30)}, {v<"at_time">, Random(*this, 1, 2)},
                                                           {v<"heal">, Random(*this, 6, 12)}});
    // The last of the sixteen range draws these six members take, all of them before the first
    // choose.
    const Value coffee = enemy(script<"EnemyCoffeeMachine">, {{v<"hp">, Random(*this, 20, 30)}, {v<"at_time">, Random(*this, 1, 2)},
                                                              {v<"spd_up">, Random(*this, 2, 3)}});
    // Three independent picks give 2 x 2 x 2 = 8 possible line-ups. The places are fixed: heavy or
    // pickaxe, then gobbo or axe, then healer or coffee. The shuffle moves the group as one entry,
    // so that order reaches the fight.
    const Value mixed = Array(*this, {Call(fn<"choose">, heavy, pickaxe), Call(fn<"choose">, gobbo, axe), Call(fn<"choose">, healer, coffee)});
    // The constructor gives enemies_array two empty pools, so index 2 grows it by one. Until this
    // runs, a fight on the third floor would find no pool and have no enemies.
    encounter_pools::SetPool(*this, 2, Array(*this, {
        enemy(script<"EnemyDumped">, {{v<"hp">, 80}, {v<"attack">, 9}}),
        enemy(script<"EnemyWitch">, {{v<"hp">, 50}, {v<"at_time">, 2}, {v<"attack">, 6}}),
        enemy(script<"EnemyBabyFractal">, {{v<"hp">, 75}, {v<"at_time">, 4}, {v<"attack">, 25}, {v<"armor">, 50}}),
        Array(*this, {enemy(script<"EnemyHand">, {{v<"hp">, 25}, {v<"at_time">, 1}, {v<"attack">, 3}, {v<"side">, text<"right">}}),
                      enemy(script<"EnemyWitchHandouts">, {{v<"hp">, 40}, {v<"attack">, 6}}),
                      enemy(script<"EnemyHand">, {{v<"hp">, 25}, {v<"at_time">, 1}, {v<"attack">, 3}, {v<"side">, text<"left">}})}),
        Array(*this, {enemy(script<"EnemyCone">, {{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 3}}),
                      enemy(script<"EnemyConeBuff">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 2}, {v<"attack_slow">, 0.5}}),
                      enemy(script<"EnemyConeGansta">, {{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"time_bash">, 1}})}),
        Array(*this, {enemy(script<"EnemyGobbo">, {{v<"hp">, 40}, {v<"at_time">, 1}, {v<"attack">, 3}, {v<"attack_max_range">, 7}}),
                      enemy(script<"EnemyBomb">, {{v<"hp">, 50}}),
                      enemy(script<"EnemyGobbo2">, {{v<"hp">, 40}, {v<"attack">, 20}, {v<"armor_up">, 20}})}),
        mixed,
        Array(*this, {enemy(script<"EnemyPlagueDoctor">, {{v<"hp">, 80}, {v<"at_time">, 1}, {v<"attack">, 5}, {v<"ef_power">, 3}}),
                      enemy(script<"EnemyPlagueDoctor">, {{v<"hp">, 80}, {v<"at_time">, 1}, {v<"attack">, 5}, {v<"ef_power">, 3}})}),
        Array(*this, {Necromancer(*this, 70, 3, 10), enemy(script<"EnemyCoffeeMachine">, {{v<"hp">, 25}, {v<"at_time">, 2}, {v<"spd_up">, 2}})}),
        Array(*this, {enemy(script<"EnemyMirror">, {{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 5}}),
                      enemy(script<"EnemyMirror">, {{v<"hp">, 40}, {v<"at_time">, 2}, {v<"attack">, 5}})}),
        Array(*this, {enemy(script<"EnemyEvilWardrobe">, {{v<"hp">, 50}, {v<"at_time">, 1}, {v<"attack">, 3}}),
                      enemy(script<"EnemyCoffeeMachine">, {{v<"hp">, 25}, {v<"at_time">, 1}, {v<"spd_up">, 3}})}),
    }));
    // Has to follow the last SetPool, since it shuffles only the pools it finds. Fights take from
    // the end of a pool, so without it the level would always open with the slime pair and the
    // third floor with the wardrobe and coffee machine.
    encounter_pools::ShufflePools(*this);
}

}  // namespace level
