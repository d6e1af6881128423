// LevelDarkTown: the side level a town run may turn into. One floor of nine stages: seven fights
// that take the whole shuffled pool of town gangs, a plague doctor, a fast goblin and a big bomb,
// one neutral event on the fourth to sixth stage, and the shotgun guy with two bandits. Its
// rewards start richer than the template's. No catalogue entry names it: an event's answer moves
// the run here by the constructor's global name.
#include "game/level/encounter_pools.h"

namespace level {

using namespace zvs;
using namespace objects;

// function LevelDarkTown() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelDarkTown) {
    using namespace encounter_pools;
    Inherit(script<"LevelTemplate">);
    self[v<"StageTypes">] = Layout(*this, {{0, 0, 0, 0, 0, 0, 0, 0, 2}});
    PlaceNeutral(*this, {{3, 5}});
    self[v<"CardChances">] = Array(*this, {10, 40, 40, 20, 10, 1});
    self[v<"GearChances">] = Array(*this, {10, 40, 40, 20, 10, 1});
    self[v<"spr_wall">] = Array(*this, {1043});
    self[v<"spr_floor">] = Array(*this, {471});
    self[v<"spr_bottom">] = Array(*this, {231});
    self[v<"spr_back_door">] = Array(*this, {231});
    self[v<"spr_door">] = Array(*this, {246});
    self[v<"spr_light">] = Array(*this, {518});
    self[v<"Music">] = Array(*this, {106, 67, Array(*this, {59, 181})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    self[v<"events_array">] = Array(*this, {});
}

ZVS_METHOD(LevelDarkTown, toString) { return Value(text<"DarkTown">); }

// Create(): the seven encounters, each group's structs drawn before its members are made, the
// pool shuffled, and the floor's event ids.
ZVS_METHOD(LevelDarkTown, Create) {
    using namespace encounter_pools;
    auto rand = [&](int32_t a, int32_t b) { return Call(fn<"irandom_range">, a, b); };
    auto real = [&](double a, double b) { return Call(fn<"random_range">, a, b); };
    // count structs from the maker, then one enemy of the type from each, as a group.
    auto group = [&](const ScriptName& type, int32_t count, auto params) {
        Value structs = Array(*this, {});
        for (int32_t i = 0; i < count; ++i) structs.Push(params());
        Value members = Array(*this, {});
        for (Value p : structs.Elements()) members.Push(New(type, p));
        return members;
    };
    const Value rats = group(script<"EnemyMicroTownRat">, 6, [&] {
        const Value hp = rand(3, 7);
        return Struct({{v<"hp">, hp}, {v<"at_time">, real(1.5, 2.5)}, {v<"poison">, 1}});
    });
    const Value balista = group(script<"EnemyBalista">, 1,
                                [&] { return Struct({{v<"hp">, 100}, {v<"at_time">, 2.5}, {v<"attack">, 8}}); });
    const Value shepherds = group(script<"EnemyShepHerd">, 3, [&] {
        return Struct({{v<"hp">, 20}, {v<"at_time">, real(2, 4)},
                       {v<"sheep">, Struct({{v<"hp">, 5}, {v<"at_time">, 2}, {v<"attack">, 1}})}});
    });
    const Value dogs = group(script<"EnemyDoggo">, 3, [&] {
        const Value attack = rand(3, 4);
        return Struct({{v<"hp">, 20}, {v<"at_time">, 3}, {v<"attack">, attack},
                       {v<"bandit">, Struct({{v<"hp">, 10}, {v<"at_time">, real(1, 2)}, {v<"attack">, 4}})}});
    });
    const Value doctor = Struct({{v<"hp">, 60}, {v<"at_time">, 1.5}, {v<"attack">, 5}, {v<"ef_power">, 3}});
    const Value gobbo = Struct({{v<"hp">, 50}, {v<"at_time">, 0.5}, {v<"attack">, 1}, {v<"attack_max_range">, 20}});
    const Value bomb = Struct({{v<"hp">, 70}, {v<"time">, 10}});
    Value pool = Array(*this, {rats, balista, shepherds, dogs});
    pool.Push(New(script<"EnemyPlagueDoctor">, doctor));
    pool.Push(New(script<"EnemyGobbo">, gobbo));
    pool.Push(New(script<"EnemyBigBomb">, bomb));
    self[v<"enemies_array">] = Array(*this, {Call(fn<"array_shuffle">, pool), Array(*this, {})});
    self[v<"events_array">] = Array(*this, {Array(*this, {27, 28, 31, 32, 29})});
    AddGunGuyTeacher(*this);
}

// SetEnemies(floor, stage): the last encounter left in the floor's pool.
ZVS_METHOD(LevelDarkTown, SetEnemies) { return encounter_pools::DealFloorEncounter(*this, Arg(0), encounter_pools::NoPool::kError); }

// SetBoss(floor): the shotgun guy and two bandits of their own draws, new each call; on the one
// floor only.
ZVS_METHOD(LevelDarkTown, SetBoss) {
    const Value enemies = New(script<"List">);
    if (Value(Arg(0)) == 0) {
        auto bandit = [&] { return Struct({{v<"hp">, 50}, {v<"at_time">, Call(fn<"random_range">, 2, 3)}, {v<"attack">, 5}}); };
        const Value first = bandit();
        const Value second = bandit();
        Value group = encounter_pools::Array(*this, {New(script<"EnemyShotgunGuy">)});
        group.Push(New(script<"EnemyBandit">, first));
        group.Push(New(script<"EnemyBandit">, second));
        enemies.Call(v<"AddArray">, group);
    }
    return enemies;
}

// SetNeutral(floor, stage): an event of the floor's ids.
ZVS_METHOD(LevelDarkTown, SetNeutral) { return encounter_pools::DealEvent(*this, Arg(0)); }

}  // namespace level
