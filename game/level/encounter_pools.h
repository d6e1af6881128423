// The encounter pools the levels deal their fights from: the opening pool (newbie_array, the
// level's first fight), one pool per floor (enemies_array), each an array of encounters (one
// enemy, or an array of enemies fought together), shuffled once when the level is made and dealt
// from the end, a fight taking its encounter for good; and one row of neutral event ids per floor
// (events_array), drawn from with every id staying in its row. The helpers take the calling
// function's frame, so that what they make is made by that level's code.
#pragma once

#include <initializer_list>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level::encounter_pools {

// An array of the given values, in order: a group of enemies, a pool of encounters, a row of ids.
template <class F>
zvs::Value Array(F& f, std::initializer_list<zvs::Value> elements) {
    zvs::Value array = f.Call(zvs::fn<"array_create">, 0);
    for (const zvs::Value& e : elements) array.Push(e);
    return array;
}

// A row of event ids, each of the runtime's integer kind (as the event table registers them).
template <class F>
zvs::Value Ids(F& f, std::initializer_list<int32_t> ids) {
    zvs::Value row = f.Call(zvs::fn<"array_create">, 0);
    for (int32_t id : ids) row.Push(f.Call(zvs::fn<"int64">, id));
    return row;
}

// Every pool replaced by a shuffled copy: the opening pool first, then the floors' in floor order,
// each read afresh from enemies_array. A group moves as one entry and keeps its order inside.
template <class F>
void ShufflePools(F& f) {
    using namespace zvs;
    f.self[v<"newbie_array">] = f.Call(fn<"array_shuffle">, f.self[v<"newbie_array">]);
    Value pools = f.self[v<"enemies_array">];
    for (int32_t floor = 0; floor < pools.Length(); ++floor) pools[floor] = f.Call(fn<"array_shuffle">, Value(pools[floor]));
    f.self[v<"enemies_array">] = pools;
}

// Stores pool as the floor's entry of enemies_array (a floor past the end grows the array).
template <class F>
void SetPool(F& f, int32_t floor, const zvs::Value& pool) {
    using namespace zvs;
    Value pools = f.self[v<"enemies_array">];
    pools[floor] = pool;
    f.self[v<"enemies_array">] = pools;
}

// SetEnemies(floor, stage): a new List of the enemies of the encounter taken from the end of its
// pool: the opening pool for the first fight of the first floor (a call with the floor alone is
// never that fight), the floor's pool otherwise. A pool emptied by fights added during the run,
// or a floor the level has no pool for, gives a fight without enemies rather than a script error.
template <class F>
zvs::Value DealEncounter(F& f, const zvs::Value& floor, const zvs::Value& stage) {
    using namespace zvs;
    const Value enemies = f.New(script<"List">);
    Value pool;
    if (floor == 0 && stage == 0) {
        pool = f.self[v<"newbie_array">];
    } else {
        const Value pools = f.self[v<"enemies_array">];
        if (floor.IsNumber() && floor >= 0 && floor < pools.Length()) pool = pools[floor.AsInt32()];
    }
    if (pool.Kind() != VALUE_ARRAY || pool.Length() == 0) return enemies;
    const Value encounter = f.Call(fn<"array_pop">, pool);
    if (encounter.Kind() == VALUE_ARRAY) enemies.Call(v<"AddArray">, encounter);
    else if (!encounter.IsUndefined()) enemies.Call(v<"Add">, encounter);
    return enemies;
}

// SetNeutral(floor, stage = -1): the first page of an event drawn from the floor's row of ids;
// the id stays in the row, so a floor may offer the same event twice.
template <class F>
zvs::Value DealEvent(F& f, const zvs::Value& floor) {
    using namespace zvs;
    const Value row = Value(f.self[v<"events_array">])[floor.AsInt32()];
    const Value id = f.Call(script<"choose_in_array">, row);
    return Value(objects::LevelControl[v<"EventFactory">][v<"AllArray">])[id.AsInt32()];
}

}  // namespace level::encounter_pools
