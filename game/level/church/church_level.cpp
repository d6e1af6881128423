// LevelChurch: a short first floor (fight, fight, event, fight, the mega pope) and a long second
// (five fights, two events, three giant weeping angels). The first fight is one of four weak
// church enemies, every other one an encounter of its floor's shuffled pool, single enemies and
// pairs; after the first floor the run offers a change of hero instead of new cards.
#include "game/level/encounter_pools.h"

namespace level {

using namespace zvs;
using namespace objects;

// function LevelChurch() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelChurch) {
    using namespace encounter_pools;
    Inherit(script<"LevelTemplate">);
    self[v<"ChangeHero">] = true;
    self[v<"StageTypes">] = Layout(*this, {{0, 0, 1, 0, 2}, {0, 0, 1, 0, 0, 1, 0, 2}});
    self[v<"spr_wall">] = Array(*this, {612, 1134});
    self[v<"spr_floor">] = Array(*this, {89, 699});
    self[v<"spr_bottom">] = Array(*this, {967, 727});
    self[v<"spr_back_door">] = Array(*this, {967, 727});
    self[v<"spr_door">] = Array(*this, {803, 283});
    self[v<"spr_light">] = Array(*this, {771, 771});
    self[v<"Music">] = Array(*this, {18, 216, Array(*this, {178, 7}), Array(*this, {253, 213})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    self[v<"events_array">] = Array(*this, {});
}

ZVS_METHOD(LevelChurch, toString) { return Value(text<"Church">); }

// Create(): every encounter at once (a pool's structs all made before its enemies), each pool
// shuffled whole (a pair keeps its order), and the event ids of each floor.
ZVS_METHOD(LevelChurch, Create) {
    using namespace encounter_pools;
    auto stats = [&](double hp, double atTime, double attack) {
        return Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}});
    };
    auto pope = [&](double hp, double attack, double change) {
        return Struct({{v<"hp">, hp}, {v<"at_time">, 1.5}, {v<"attack">, attack}, {v<"change_attack">, change}});
    };
    auto barricade = [&](double hp, double attack) { return Struct({{v<"hp">, hp}, {v<"attack">, attack}}); };
    auto booth = [&](double hp, double atTime, double up) {
        return Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack_up">, up}});
    };
    auto fastDemon = [&] { return Struct({{v<"hp">, 35}, {v<"at_time">, 2}, {v<"attack">, 5}, {v<"speed_up">, 1.5}}); };
    // One enemy of the type from each struct of the array, in order.
    auto made = [&](std::initializer_list<const ScriptName*> types, const Value& structs) {
        Value enemies = Array(*this, {});
        int32_t i = 0;
        for (const ScriptName* type : types) enemies.Push(New(*type, Value(structs[i++])));
        return enemies;
    };

    const Value newbieStructs = Array(*this, {pope(20, 2, 2), barricade(15, 3), stats(15, 1, 1), stats(15, 3, 50)});
    self[v<"newbie_array">] = made({&script<"EnemyBattlePope">, &script<"EnemyBarricade">, &script<"EnemyEvilWardrobe">,
                                    &script<"EnemyWeepingAngel">},
                                   newbieStructs);

    const Value firstStructs = Array(*this, {pope(30, 3, 5), stats(15, 3, 4), stats(20, 1, 2), barricade(35, 4),
                                             booth(30, 1.5, 1), stats(40, 2.5, 3), stats(15, 3, 10), stats(15, 3, 10)});
    const Value firstAll = made({&script<"EnemyBattlePope">, &script<"EnemyMirror">, &script<"EnemyEvilWardrobe">,
                                 &script<"EnemyBarricade">, &script<"EnemyConfessionBooth">, &script<"EnemyCultist">,
                                 &script<"EnemyWeepingAngel">, &script<"EnemyWeepingAngel">},
                                firstStructs);
    // Six single enemies, then the two angels as a pair.
    Value first = Array(*this, {});
    for (int32_t at = 0; at < 6; ++at) first.Push(firstAll[at]);
    first.Push(Array(*this, {firstAll[6], firstAll[7]}));

    const Value secondStructs =
        Array(*this, {pope(50, 5, 10), stats(35, 2, 7), barricade(35, 4), pope(30, 3, 5), booth(50, 1, 2),
                      fastDemon(), stats(35, 2, 5), stats(40, 3, 10), stats(35, 2, 5), fastDemon(), stats(40, 3, 10),
                      fastDemon(), stats(25, 3, 10), stats(35, 2, 5), stats(25, 3, 10), stats(35, 3, 7), stats(25, 3, 10)});
    const Value all = made({&script<"EnemyBattlePope">, &script<"EnemyMirror">, &script<"EnemyBarricade">,
                            &script<"EnemyBattlePope">, &script<"EnemyConfessionBooth">, &script<"EnemyDemon1">,
                            &script<"EnemyDemon2">, &script<"EnemyDemon3">, &script<"EnemyDemon2">, &script<"EnemyDemon1">,
                            &script<"EnemyDemon3">, &script<"EnemyDemon1">, &script<"EnemyWeepingAngel">,
                            &script<"EnemyDemon2">, &script<"EnemyWeepingAngel">, &script<"EnemyDemon3">,
                            &script<"EnemyWeepingAngel">},
                           secondStructs);
    // The single enemies and the pairs, in the pool's order.
    Value second = Array(*this, {all[0], all[1], Array(*this, {all[2], all[3]}), all[4]});
    for (int32_t at = 5; at < all.Length(); at += 2) second.Push(Array(*this, {all[at], all[at + 1]}));

    self[v<"enemies_array">] = Array(*this, {first, second});
    ShufflePools(*this);
    self[v<"events_array">] = Array(*this, {Array(*this, {33, 36, 35}), Array(*this, {37, 38})});
}

// SetEnemies(floor, stage): the level's first fight from the weak candidates, every other one (a
// call with the floor alone too) from the floor's pool; each taken once.
ZVS_METHOD(LevelChurch, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1), encounter_pools::NoPool::kError); }

// SetBoss(floor): the mega pope on its own stats, then three giant weeping angels; new each call,
// none past the second floor.
ZVS_METHOD(LevelChurch, SetBoss) {
    const Value floor = Arg(0);
    const Value enemies = New(script<"List">);
    if (floor == 0) {
        enemies.Call(v<"Add">, New(script<"EnemyMegaPope">));
    } else if (floor == 1) {
        Value structs = encounter_pools::Array(*this, {});
        for (int32_t i = 0; i < 3; ++i) structs.Push(Struct({{v<"hp">, 75}, {v<"at_time">, 3}, {v<"attack">, 20}}));
        Value angels = encounter_pools::Array(*this, {});
        for (Value params : structs.Elements()) angels.Push(New(script<"EnemyGigaWeepingAngel">, params));
        enemies.Call(v<"AddArray">, angels);
    }
    return enemies;
}

// SetNeutral(floor, stage): an event of the floor's ids.
ZVS_METHOD(LevelChurch, SetNeutral) { return encounter_pools::DealEvent(*this, Arg(0)); }

}  // namespace level
