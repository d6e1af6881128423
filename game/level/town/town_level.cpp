// LevelTown: two floors of six stages, each a row of fights with one neutral event on its third
// or fourth stage and a boss group at the end. The first fight comes from four easy encounters,
// the others from a shuffled pool per floor, many of them groups. When the gun hero's quest
// shows, the second floor opens with the event that leads into the dark town.
#include "game/level/encounter_pools.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace town_level_cpp {
// Count members of one type, each from its own literal (its own draws).
template <class Make>
void Repeat(Value& group, int32_t count, Make make) {
    for (int32_t i = 0; i < count; ++i) group.Push(make());
}
}  // namespace town_level_cpp

// function LevelTown() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelTown) {
    using namespace encounter_pools;
    Inherit(script<"LevelTemplate">);
    self[v<"StageTypes">] = Layout(*this, {{0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 2}});
    PlaceNeutral(*this, {{2, 3}});
    self[v<"spr_wall">] = Array(*this, {186, 831});
    self[v<"spr_floor">] = Array(*this, {617, 18});
    self[v<"spr_bottom">] = Array(*this, {228, 231});
    self[v<"spr_back_door">] = Array(*this, {228, 231});
    self[v<"spr_door">] = Array(*this, {804, 246});
    self[v<"spr_light">] = Array(*this, {771, 771});
    self[v<"Music">] = Array(*this, {106, 67, Array(*this, {14, 103}), Array(*this, {59, 181})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    self[v<"events_array">] = Array(*this, {});
}

ZVS_METHOD(LevelTown, toString) { return Value(text<"Town">); }

// Create(): every encounter made at once, each pool shuffled whole (a group keeps its order), and
// the event ids of each floor.
ZVS_METHOD(LevelTown, Create) {
    using namespace encounter_pools;
    auto rand = [&](int32_t a, int32_t b) { return Call(fn<"irandom_range">, a, b); };
    auto real = [&](double a, double b) { return Call(fn<"random_range">, a, b); };
    auto rat = [&](double hp) {
        return New(script<"EnemyMicroTownRat">, Struct({{v<"hp">, hp}, {v<"at_time">, 2}, {v<"poison">, 1}}));
    };
    auto gobbo = [&](double hp, double attack, double range) {
        return New(script<"EnemyGobbo">,
                   Struct({{v<"hp">, hp}, {v<"at_time">, 1}, {v<"attack">, attack}, {v<"attack_max_range">, range}}));
    };
    auto doggo = [&]() {
        return New(script<"EnemyDoggo">,
                   Struct({{v<"hp">, 30}, {v<"at_time">, 3}, {v<"attack">, rand(3, 4)},
                           {v<"bandit">, Struct({{v<"hp">, 30}, {v<"at_time">, real(1, 2)}, {v<"attack">, 4}})}}));
    };
    auto barricade = [&](double hp, double attack) {
        return New(script<"EnemyBarricade">, Struct({{v<"hp">, hp}, {v<"attack">, attack}}));
    };
    auto balista = [&](double hp, double attack) {
        return New(script<"EnemyBalista">, Struct({{v<"hp">, hp}, {v<"at_time">, 2.5}, {v<"attack">, attack}}));
    };
    auto doctor = [&](double hp, double attack, double power) {
        return New(script<"EnemyPlagueDoctor">,
                   Struct({{v<"hp">, hp}, {v<"at_time">, 2}, {v<"attack">, attack}, {v<"ef_power">, power}}));
    };
    using town_level_cpp::Repeat;

    Value newbies = Array(*this, {});
    newbies.Push(gobbo(20, 1, 3));
    newbies.Push(barricade(15, 2));
    Value rats = Array(*this, {});
    Repeat(rats, 2, [&] { return rat(8); });
    newbies.Push(rats);
    Value trash = Array(*this, {});
    Repeat(trash, 2, [&] {
        return New(script<"EnemyTrash">, Struct({{v<"hp">, rand(5, 10)}, {v<"at_time">, real(2, 3)},
                                                 {v<"attack">, rand(2, 5)}, {v<"gold">, rand(1, 3)}}));
    });
    newbies.Push(trash);
    self[v<"newbie_array">] = newbies;

    Value first = Array(*this, {});
    Value ratPair = Array(*this, {});
    Repeat(ratPair, 2, [&] { return rat(15); });
    first.Push(ratPair);
    first.Push(gobbo(25, 1, 5));
    Value thieves = Array(*this, {});
    thieves.Push(New(script<"EnemyTrash">,
                     Struct({{v<"hp">, 10}, {v<"at_time">, 2.5}, {v<"attack">, 4}, {v<"gold">, rand(2, 4)}})));
    thieves.Push(New(script<"EnemyBum">,
                     Struct({{v<"hp">, 20}, {v<"at_time">, 2}, {v<"attack">, 2}, {v<"steal">, rand(2, 4)}})));
    first.Push(thieves);
    first.Push(New(script<"EnemyConeGansta">,
                   Struct({{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 3}, {v<"time_bash">, 1}})));
    first.Push(New(script<"EnemyConeBuff">,
                   Struct({{v<"hp">, 30}, {v<"at_time">, 2}, {v<"attack">, 2}, {v<"attack_slow">, 0.5}})));
    first.Push(doctor(30, 4, 1));
    first.Push(doggo());

    Value second = Array(*this, {});
    Value ratPack = Array(*this, {});
    Repeat(ratPack, 4, [&] { return rat(10); });
    second.Push(ratPack);
    second.Push(balista(60, 8));
    Value flock = Array(*this, {});
    Repeat(flock, 4, [&] {
        return New(script<"EnemySheep">, Struct({{v<"hp">, 5}, {v<"at_time">, real(1, 3)}, {v<"attack">, 1}}));
    });
    flock.Push(New(script<"EnemyShepHerd">,
                   Struct({{v<"hp">, 20}, {v<"at_time">, 5},
                           {v<"sheep">, Struct({{v<"hp">, 5}, {v<"at_time">, 2}, {v<"attack">, 1}})}})));
    second.Push(flock);
    Value dogs = Array(*this, {});
    Repeat(dogs, 2, doggo);
    second.Push(dogs);
    second.Push(doctor(50, 5, 2));
    second.Push(gobbo(50, 3, 8));
    second.Push(Array(*this, {barricade(30, 3), balista(40, 5)}));
    second.Push(Array(*this, {barricade(25, 3), gobbo(30, 3, 8)}));
    self[v<"enemies_array">] = Array(*this, {first, second});
    ShufflePools(*this);

    self[v<"events_array">] = Array(*this, {Array(*this, {24, 25, 27, 28, 31}), Array(*this, {27, 28, 31, 32, 29})});
    AddGunGuyTeacher(*this);
}

// PostInit(): while the gun hero's quest shows, the second floor opens with the way into the
// dark town (the floor's other stages move back one place).
ZVS_METHOD(LevelTown, PostInit) {
    if (!Meta[v<"Quests">][v<"GunGuy">].Call(v<"ShowFunc">).AsBool()) return;
    Value layout = self[v<"StageTypes">];
    Value row = layout[1];
    Call(fn<"array_insert">, row, 0, encounter_pools::kNeutral);
    layout[1] = row;
    self[v<"StageTypes">] = layout;
    const Value stage = Struct({});
    stage[v<"Neutral">] = Value(LevelControl[v<"EventFactory">][v<"DarkTown">])[0];
    stage[v<"Type">] = encounter_pools::kNeutral;
    Value(Value(self[v<"ArrayEvents">])[1]).Call(v<"Insert">, 0, stage);
}

// SetEnemies(floor, stage): the level's first fight from the easy encounters, every other one
// (a call with the floor alone too) from the floor's pool; each taken once.
ZVS_METHOD(LevelTown, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1), encounter_pools::NoPool::kError); }

// SetBoss(floor): the minigun gobbo with its ammo box, then the shotgun guy with two bandits; a
// new group each call, none past the second floor.
ZVS_METHOD(LevelTown, SetBoss) {
    const Value floor = Arg(0);
    const Value enemies = New(script<"List">);
    if (floor == 0) {
        enemies.Call(v<"AddArray">,
                     encounter_pools::Array(*this, {New(script<"EnemyMiniganGobbo">), New(script<"EnemyAmmoBoxForGobbo">)}));
    } else if (floor == 1) {
        auto bandit = [&] {
            return New(script<"EnemyBandit">,
                       Struct({{v<"hp">, 50}, {v<"at_time">, Call(fn<"random_range">, 1, 2)}, {v<"attack">, 5}}));
        };
        Value group = encounter_pools::Array(*this, {New(script<"EnemyShotgunGuy">)});
        group.Push(bandit());
        group.Push(bandit());
        enemies.Call(v<"AddArray">, group);
    }
    return enemies;
}

// SetNeutral(floor, stage): an event of the floor's ids.
ZVS_METHOD(LevelTown, SetNeutral) { return encounter_pools::DealEvent(*this, Arg(0)); }

}  // namespace level
