// The rock level's encounter builder: Create makes every enemy of the level at once, the newbie
// pool's lone flesh for the first fight and the four floors' pools (rocks_floor1 to rocks_floor4),
// shuffles the floor pools and fills the level's list of neutral events. The order in which the
// records and enemies are made is the order their random draws are taken in, so a seed always
// gives the same level.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

ZVS_DECLARE_METHOD(LevelRocks, FirstFloorPool);
ZVS_DECLARE_METHOD(LevelRocks, SecondFloorPool);
ZVS_DECLARE_METHOD(LevelRocks, ThirdFloorPool);
ZVS_DECLARE_METHOD(LevelRocks, FourthFloorPool);

// Create(): the newbie pool, the floors' pools in floor order, each floor's pool shuffled (the
// newbie pool is not), then the event ids 97 to 104 appended to events_list.
ZVS_METHOD(LevelRocks, Create) {
    using encounter_pools::Array;
    using encounter_pools::Ids;
    using encounter_pools::SetPool;
    const Value record = Struct({{v<"hp">, Call(fn<"irandom_range">, 6, 10)}, {v<"attack">, 1}, {v<"at_time">, Call(fn<"random_range">, 2, 3)}});
    Value newbie = self[v<"newbie_array">];
    newbie[0] = Array(*this, {New(script<"EnemyFlesh">, record)});
    self[v<"newbie_array">] = newbie;
    SetPool(*this, 0, Call(m::LevelRocks::FirstFloorPool));
    SetPool(*this, 1, Call(m::LevelRocks::SecondFloorPool));
    SetPool(*this, 2, Call(m::LevelRocks::ThirdFloorPool));
    SetPool(*this, 3, Call(m::LevelRocks::FourthFloorPool));
    encounter_pools::ShuffleFloorPools(*this);
    self[v<"events_list">].Call(v<"AddArray">, Ids(*this, {97, 98, 99, 100, 101, 102, 103, 104}));
}

}  // namespace level
