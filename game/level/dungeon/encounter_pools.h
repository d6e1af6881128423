// The encounter pools a level deals its fights from, as the dungeon, the nursery and the big cages
// keep them: newbie_array for the level's first fight, enemies_array one pool per floor. An
// encounter is one enemy or an array of enemies that fight together; a fight takes the last
// encounter of its pool for good, so a pool shuffled once deals in random order.
#pragma once

#include <initializer_list>

#include "runner/script/game_api/game_api.h"

namespace level::encounter_pools {

// An array literal.
template <class F>
zvs::Value Array(F& f, std::initializer_list<zvs::Value> elements) {
    zvs::Value array = f.Call(zvs::fn<"array_create">, 0);
    for (const zvs::Value& e : elements) array.Push(e);
    return array;
}

// A new List of the next encounter's enemies: from newbie_array for floor 0 stage 0, otherwise
// (a stage given or not) from the floor's pool. A pool with nothing left, or a floor the level
// has no pool for, gives an empty List: a fight with no enemies rather than a script error.
template <class F>
zvs::Value TakeEncounter(F& f, const zvs::Value& floor, const zvs::Value& stage) {
    using namespace zvs;
    const Value enemies = f.New(script<"List">);
    Value pool;
    if (floor == 0 && stage == 0) pool = f.self[v<"newbie_array">];
    else {
        const Value pools = f.self[v<"enemies_array">];
        if (floor.IsNumber() && floor >= 0 && floor < pools.Length()) pool = pools[floor.AsInt32()];
    }
    if (pool.Kind() != VALUE_ARRAY) return enemies;
    const Value encounter = f.Call(fn<"array_pop">, pool);
    if (Value(f.Call(fn<"is_array">, encounter)).AsBool()) enemies.Call(v<"AddArray">, encounter);
    else if (!encounter.IsUndefined()) enemies.Call(v<"Add">, encounter);
    return enemies;
}

// Every pool shuffled once: newbie_array first, then the floors' pools in floor order.
template <class F>
void ShufflePools(F& f) {
    using namespace zvs;
    f.self[v<"newbie_array">] = f.Call(fn<"array_shuffle">, f.self[v<"newbie_array">]);
    Value pools = f.self[v<"enemies_array">];
    for (int32_t floor = 0; floor < pools.Length(); ++floor) {
        const Value pool = pools[floor];
        pools[floor] = f.Call(fn<"array_shuffle">, pool);
    }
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

}  // namespace level::encounter_pools
