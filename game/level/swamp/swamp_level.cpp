// LevelSwamp: four long floors (nine, nine, nine and five stages), each opening with a neutral
// event and closing with a boss. Create builds every floor's encounter pool whole, the last
// floor's here and the first three in their own files, then shuffles them and each floor's
// event ids; fights and neutral events are then dealt from the end of the pools, each taken for
// good, so no encounter and no event comes twice on one floor.
#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(LevelSwamp, FirstFloorPool);
ZVS_DECLARE_METHOD(LevelSwamp, SecondFloorPool);
ZVS_DECLARE_METHOD(LevelSwamp, ThirdFloorPool);

namespace swamp_level_cpp {
// What a neutral stage deals once its floor's ids are spent.
constexpr int32_t kNoEvent = 1;
constexpr int32_t kFloors = 4;
}  // namespace swamp_level_cpp

// function LevelSwamp() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelSwamp) {
    using encounter_pools::Array;
    Inherit(script<"LevelTemplate">);
    // Floors 0 to 2: event, two fights, event, two fights, event, a fight, the boss; the last
    // floor is short: event, fight, event, fight, the dark hero.
    self[v<"StageTypes">] = Array(*this, {Array(*this, {1, 0, 0, 1, 0, 0, 1, 0, 2}), Array(*this, {1, 0, 0, 1, 0, 0, 1, 0, 2}),
                                          Array(*this, {1, 0, 0, 1, 0, 0, 1, 0, 2}), Array(*this, {1, 0, 1, 0, 2})});
    self[v<"spr_wall">] = Array(*this, {1006, 1234, 533, 90});
    self[v<"spr_floor">] = Array(*this, {1199, 1157, 915, 235});
    self[v<"spr_bottom">] = Array(*this, {919, 903, 520, 751});
    self[v<"spr_back_door">] = Array(*this, {999, 662, 797, 797});
    self[v<"spr_door">] = Array(*this, {775, 309, 305, 626});
    self[v<"spr_light">] = Array(*this, {570, 570, 570, 570});
    // Calm, transition, then a fight and a boss track per floor.
    self[v<"Music">] = Array(*this, {176, 61, Array(*this, {47, 251}), Array(*this, {32, 215}), Array(*this, {177, 87}),
                                     Array(*this, {155, 170})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
}

ZVS_METHOD(LevelSwamp, toString) { return Value(text<"Swamp">); }

// The last floor's pool: slimes that split, a crowd of ghosts, the mushroom trio and two slow
// axes behind casting totems.
ZVS_FUNCTION_OF(LevelSwamp, FourthFloorPool) {
    using encounter_pools::Array;
    auto axe = [&](double hp, double atTime, double attackUp) {
        return New(script<"EnemyMushroomAxe">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, 1}, {v<"attack_up">, attackUp}}));
    };
    auto castTotem = [&] { return New(script<"EnemyCastTotem">, Struct({{v<"hp">, 300}, {v<"at_time">, 1}, {v<"attack">, 0}})); };
    auto ghost = [&] { return New(script<"EnemyGhost">); };
    return Array(*this, {
        Array(*this, {New(script<"EnemySlimeX64">, 0), New(script<"EnemySlimeX64">, 0)}),
        Array(*this, {ghost(), ghost(), ghost(), ghost(), ghost(), ghost()}),
        Array(*this, {axe(400, 2, 3),
                      New(script<"EnemyMushroomHammer">, Struct({{v<"hp">, 250}, {v<"at_time">, 2.5}, {v<"attack">, 10}, {v<"poison">, 3}})),
                      New(script<"EnemyMushroomGun">, Struct({{v<"hp">, 150}, {v<"at_time">, 5}, {v<"attack">, 5}}))}),
        Array(*this, {axe(300, 15, 10), castTotem(), axe(300, 15, 10), castTotem()}),
    });
}

// Create(): every floor's pool built (all their draws made), then each pool shuffled, then the
// event ids of each floor set and shuffled.
ZVS_METHOD(LevelSwamp, Create) {
    using namespace encounter_pools;
    SetPool(*this, 0, Call(m::LevelSwamp::FirstFloorPool));
    SetPool(*this, 1, Call(m::LevelSwamp::SecondFloorPool));
    SetPool(*this, 2, Call(m::LevelSwamp::ThirdFloorPool));
    SetPool(*this, 3, Call(m::LevelSwamp::FourthFloorPool));
    ShuffleFloorPools(*this);
    Value events = Array(*this, {Ids(*this, {91, 92, 93, 78}), Ids(*this, {92, 94, 95, 96, 90}), Ids(*this, {90, 92, 94, 95, 96}),
                                 Ids(*this, {92, 93, 94, 95, 96})});
    for (int32_t floor = 0; floor < swamp_level_cpp::kFloors; ++floor) events[floor] = Call(fn<"array_shuffle">, Value(events[floor]));
    self[v<"events_array">] = events;
}

// SetEnemies(floor, stage): the floor's last encounter, taken out of its pool, as a List (a group
// whole and in order). The stage is not read, so a fight added later deals as the level's own
// did. A pool that fights added during the run have emptied gives a fight without enemies; a
// floor past the four is the runtime's index error.
ZVS_METHOD(LevelSwamp, SetEnemies) { return encounter_pools::DealFloorEncounter(*this, Arg(0), encounter_pools::NoPool::kError); }

ZVS_DECLARE_METHOD(LevelSwamp, Boss);

ZVS_METHOD(LevelSwamp, SetBoss) { return Call(m::LevelSwamp::Boss, Arg(0)); }

// SetNeutral(floor, stage): the first page of the floor's last event id, taken out of its row;
// once the row is spent, NoEvent's.
ZVS_METHOD(LevelSwamp, SetNeutral) {
    Value rows = self[v<"events_array">];
    Value row = rows[Value(Arg(0)).AsInt32()];
    Value id = Call(fn<"array_pop">, row);
    rows[Value(Arg(0)).AsInt32()] = row;
    self[v<"events_array">] = rows;
    if (id.IsUndefined()) id = swamp_level_cpp::kNoEvent;
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[id.AsInt32()];
}

}  // namespace level
