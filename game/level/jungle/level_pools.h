// What the levels of one-enemy fights share: number arrays for their layouts and art, pools
// built from rows of enemy constructors and parameter structs, a floor's pool drawn from its end,
// and the first page of an event drawn from a list of ids.
#pragma once

#include <initializer_list>
#include <utility>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level::pools {

using namespace zvs;

// An array of the numbers, in order.
template <class F>
Value Numbers(F& f, std::initializer_list<double> elements) {
    Value array = f.Call(fn<"array_create">, 0);
    for (double e : elements) array.Push(e);
    return array;
}

// A row of a pool: the enemy's constructor and the parameter struct it is made from.
using Foe = std::pair<const ScriptName*, Value>;

// The pool of the rows, in order. The rows' structs are all made (as the list is written) before
// the first enemy, and each enemy is then made from its own.
template <class F>
Value Pool(F& f, std::initializer_list<Foe> rows) {
    Value pool = f.Call(fn<"array_create">, 0);
    for (const Foe& row : rows) pool.Push(f.New(*row.first, row.second));
    return pool;
}

// Each of the level's pools replaced by a shuffled copy of itself, first floor first.
template <class F>
void ShufflePools(F& f) {
    Value pools = f.self[v<"enemies_array">];
    for (int32_t floor = 0; floor < pools.Length(); ++floor) pools[floor] = f.Call(fn<"array_shuffle">, Value(pools[floor]));
    f.self[v<"enemies_array">] = pools;
}

// The last enemy of the floor's pool, taken out of it; undefined when the floor has no pool or
// its pool is empty.
template <class F>
Value Take(F& f, const Value& floor) {
    Value pools = f.self[v<"enemies_array">];
    if (!floor.IsNumber() || floor < 0 || floor >= pools.Length()) return Value();
    Value pool = pools[floor.AsInt32()];
    if (pool.Kind() != VALUE_ARRAY || pool.Length() == 0) return Value();
    const Value enemy = f.Call(fn<"array_pop">, pool);
    pools[floor.AsInt32()] = pool;
    f.self[v<"enemies_array">] = pools;
    return enemy;
}

// A new List of the one enemy (none when it is undefined).
template <class F>
Value Alone(F& f, const Value& enemy) {
    const Value enemies = f.New(script<"List">);
    if (!enemy.IsUndefined()) enemies.Call(v<"Add">, enemy);
    return enemies;
}

}  // namespace level::pools
