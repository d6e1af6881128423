// The kit every level deals its stages with. The layout: one row of stage types per floor
// (StageTypes), where a neutral stage may be dropped at random. The encounter pools: the opening
// pool (newbie_array, the level's first fight), one pool per floor (enemies_array), each an array
// of encounters (one enemy, or an array of enemies fought together), shuffled once when the level
// is made and dealt from the end, a fight taking its encounter for good; a level of lone enemies
// writes its pools as rows of a constructor and a parameter struct. The events: one row of ids
// per floor (events_array), drawn from with every id staying in its row. The helpers take the
// calling function's frame, so that what they make is made by that level's code.
#pragma once

#include <initializer_list>
#include <utility>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level::encounter_pools {

// A stage type of the layout: a neutral event.
inline constexpr int32_t kNeutral = 1;
// The hero whose runs also meet the gun teacher, and that event's id.
inline constexpr int32_t kGunGuy = 4;
inline constexpr int32_t kGunGuyTeacher = 30;

// --- arrays ---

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

// --- the layout ---

// One layout row per list of stage types.
template <class F>
zvs::Value Layout(F& f, std::initializer_list<std::initializer_list<int32_t>> rows) {
    zvs::Value layout = f.Call(zvs::fn<"array_create">, 0);
    for (const auto& types : rows) {
        zvs::Value row = f.Call(zvs::fn<"array_create">, 0);
        for (int32_t type : types) row.Push(type);
        layout.Push(row);
    }
    return layout;
}

// A span of stages, both ends included.
struct Span {
    int32_t first, last;
};
// Every row of StageTypes, first to last, gets a neutral stage in each span, at a place drawn
// from the span, the spans in the order given.
template <class F>
void PlaceNeutral(F& f, std::initializer_list<Span> spans) {
    zvs::Value layout = f.self[zvs::v<"StageTypes">];
    for (int32_t i = 0; i < layout.Length(); ++i) {
        zvs::Value row = layout[i];
        for (const Span& span : spans) row[f.Call(zvs::fn<"irandom_range">, span.first, span.last).AsInt32()] = kNeutral;
        layout[i] = row;
    }
    f.self[zvs::v<"StageTypes">] = layout;
}

// --- the pools ---

// A row of a pool of lone enemies: the enemy's constructor and the parameter struct it is made from.
using Foe = std::pair<const zvs::ScriptName*, zvs::Value>;

// The pool of the rows, in order. The rows' structs are all made (as the list is written) before
// the first enemy, and each enemy is then made from its own.
template <class F>
zvs::Value Pool(F& f, std::initializer_list<Foe> rows) {
    zvs::Value pool = f.Call(zvs::fn<"array_create">, 0);
    for (const Foe& row : rows) pool.Push(f.New(*row.first, row.second));
    return pool;
}

// Stores pool as the floor's entry of enemies_array (a floor past the end grows the array).
template <class F>
void SetPool(F& f, int32_t floor, const zvs::Value& pool) {
    zvs::Value pools = f.self[zvs::v<"enemies_array">];
    pools[floor] = pool;
    f.self[zvs::v<"enemies_array">] = pools;
}

// Every floor's pool replaced by a shuffled copy, first floor first, each read afresh from
// enemies_array. A group moves as one entry and keeps its order inside.
template <class F>
void ShuffleFloorPools(F& f) {
    zvs::Value pools = f.self[zvs::v<"enemies_array">];
    for (int32_t floor = 0; floor < pools.Length(); ++floor) pools[floor] = f.Call(zvs::fn<"array_shuffle">, zvs::Value(pools[floor]));
    f.self[zvs::v<"enemies_array">] = pools;
}

// The opening pool (the level's member of that name) replaced by a shuffled copy, then every
// floor's.
template <class F>
void ShufflePools(F& f, const zvs::VarName& opening = zvs::v<"newbie_array">) {
    f.self[opening] = f.Call(zvs::fn<"array_shuffle">, f.self[opening]);
    ShuffleFloorPools(f);
}

// What a deal from a pool the level does not have gives: a fight without enemies, or the
// runtime's error for the read (an index past the floors' pools, a pool that is no array).
enum class NoPool { kNoEnemies, kError };

// The last encounter of the pool, taken out of it; undefined once the pool is spent.
template <class F>
zvs::Value TakeLast(F& f, zvs::Value& pool, NoPool noPool) {
    if (noPool == NoPool::kNoEnemies && (pool.Kind() != VALUE_ARRAY || pool.Length() == 0)) return zvs::Value();
    return f.Call(zvs::fn<"array_pop">, pool);
}

// The last encounter of the opening pool, taken out of it.
template <class F>
zvs::Value TakeOpening(F& f, NoPool noPool = NoPool::kNoEnemies) {
    zvs::Value pool = f.self[zvs::v<"newbie_array">];
    const zvs::Value encounter = TakeLast(f, pool, noPool);
    f.self[zvs::v<"newbie_array">] = pool;
    return encounter;
}

// The last encounter of the floor's pool, taken out of it; undefined once the pool is spent
// (fights added during the run can spend it).
template <class F>
zvs::Value TakeEncounter(F& f, const zvs::Value& floor, NoPool noPool = NoPool::kNoEnemies) {
    zvs::Value pools = f.self[zvs::v<"enemies_array">];
    if (noPool == NoPool::kNoEnemies && (!floor.IsNumber() || floor < 0 || floor >= pools.Length())) return zvs::Value();
    zvs::Value pool = pools[floor.AsInt32()];
    const zvs::Value encounter = TakeLast(f, pool, noPool);
    pools[floor.AsInt32()] = pool;
    f.self[zvs::v<"enemies_array">] = pools;
    return encounter;
}

// A fight's new List of the encounter: a group's members in order, or the one enemy; nothing
// for an encounter that is undefined (a spent pool), so the fight has no enemies.
template <class F>
zvs::Value Fighting(F& f, const zvs::Value& encounter) {
    const zvs::Value enemies = f.New(zvs::script<"List">);
    if (encounter.Kind() == VALUE_ARRAY) enemies.Call(zvs::v<"AddArray">, encounter);
    else if (!encounter.IsUndefined()) enemies.Call(zvs::v<"Add">, encounter);
    return enemies;
}

// SetEnemies(floor, stage) of a level without an opening pool: the fight of the encounter taken
// from the end of the floor's pool, whatever the stage.
template <class F>
zvs::Value DealFloorEncounter(F& f, const zvs::Value& floor, NoPool noPool = NoPool::kNoEnemies) {
    return Fighting(f, TakeEncounter(f, floor, noPool));
}

// SetEnemies(floor, stage): the fight of the encounter taken from the end of its pool: the opening
// pool for the first fight of the first floor (a call with the floor alone is never that fight),
// the floor's pool otherwise.
template <class F>
zvs::Value DealEncounter(F& f, const zvs::Value& floor, const zvs::Value& stage, NoPool noPool = NoPool::kNoEnemies) {
    if (floor == 0 && stage == 0) return Fighting(f, TakeOpening(f, noPool));
    return DealFloorEncounter(f, floor, noPool);
}

// --- the events ---

// SetNeutral(floor, stage = -1): the first page of an event drawn from the floor's row of ids;
// the id stays in the row, so a floor may offer the same event twice.
template <class F>
zvs::Value DealEvent(F& f, const zvs::Value& floor) {
    const zvs::Value row = zvs::Value(f.self[zvs::v<"events_array">])[floor.AsInt32()];
    const zvs::Value id = f.Call(zvs::script<"choose_in_array">, row);
    return zvs::Value(objects::LevelControl[zvs::v<"EventFactory">][zvs::v<"AllArray">])[id.AsInt32()];
}

// The gun hero meets the gun teacher too: its id joins every floor's row.
template <class F>
void AddGunGuyTeacher(F& f) {
    if (!(zvs::Value(objects::Meta[zvs::v<"HeroChosen">]) == kGunGuy)) return;
    zvs::Value rows = f.self[zvs::v<"events_array">];
    for (int32_t i = 0; i < rows.Length(); ++i) {
        zvs::Value ids = rows[i];
        ids.Push(kGunGuyTeacher);
        rows[i] = ids;
    }
    f.self[zvs::v<"events_array">] = rows;
}

}  // namespace level::encounter_pools
