// What the town, the dark town and the church share in dealing their stages: arrays of numbers,
// a neutral stage dropped at random into each floor's row, an encounter taken off the end of its
// pool into a fight's list (a group whole and in order), a floor's neutral event drawn from its
// ids, and the gun hero's teacher added to every floor's ids.
#pragma once

#include <initializer_list>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level::deal {

inline constexpr int32_t kNeutral = 1;
// The hero whose runs also meet the gun teacher, and that event's id.
inline constexpr int32_t kGunGuy = 4;
inline constexpr int32_t kGunGuyTeacher = 30;

inline zvs::Value Array(zvs::ScriptFrame& f, std::initializer_list<zvs::Value> elements) {
    zvs::Value array = f.Call(zvs::fn<"array_create">, 0);
    for (const zvs::Value& e : elements) array.Push(e);
    return array;
}

// One layout row per list of stage types.
inline zvs::Value Layout(zvs::ScriptFrame& f, std::initializer_list<std::initializer_list<int32_t>> rows) {
    zvs::Value layout = f.Call(zvs::fn<"array_create">, 0);
    for (const auto& types : rows) {
        zvs::Value row = f.Call(zvs::fn<"array_create">, 0);
        for (int32_t type : types) row.Push(type);
        layout.Push(row);
    }
    return layout;
}

// Every row of StageTypes, first to last, gets its neutral stage at a place drawn from first to
// last (both ends).
inline void PlaceNeutral(zvs::ScriptFrame& f, int32_t first, int32_t last) {
    zvs::Value layout = f.self[zvs::v<"StageTypes">];
    for (int32_t i = 0; i < layout.Length(); ++i) {
        zvs::Value row = layout[i];
        row[f.Call(zvs::fn<"irandom_range">, first, last).AsInt32()] = kNeutral;
        layout[i] = row;
    }
    f.self[zvs::v<"StageTypes">] = layout;
}

// A fight's list of the encounter: a group's members in order, or the one enemy; an emptied
// pool gives nothing to pop, and the fight no enemies.
inline zvs::Value Fighting(zvs::ScriptFrame& f, const zvs::Value& encounter) {
    const zvs::Value enemies = f.New(zvs::script<"List">);
    if (encounter.Kind() == VALUE_ARRAY) enemies.Call(zvs::v<"AddArray">, encounter);
    else if (encounter.IsStruct()) enemies.Call(zvs::v<"Add">, encounter);
    return enemies;
}

// The last encounter of the level's member (an array of encounters), taken off it.
inline zvs::Value TakeLast(zvs::ScriptFrame& f, const zvs::VarName& member) {
    zvs::Value pool = f.self[member];
    const zvs::Value encounter = f.Call(zvs::fn<"array_pop">, pool);
    f.self[member] = pool;
    return encounter;
}
// The last encounter of the floor's pool in enemies_array, taken off it.
inline zvs::Value TakeLast(zvs::ScriptFrame& f, const zvs::Value& floor) {
    zvs::Value pools = f.self[zvs::v<"enemies_array">];
    zvs::Value pool = pools[floor.AsInt32()];
    const zvs::Value encounter = f.Call(zvs::fn<"array_pop">, pool);
    pools[floor.AsInt32()] = pool;
    f.self[zvs::v<"enemies_array">] = pools;
    return encounter;
}

// The first page of an event drawn from the floor's ids (each as likely, none removed).
inline zvs::Value DrawEvent(zvs::ScriptFrame& f, const zvs::Value& floor) {
    const zvs::Value ids = zvs::Value(f.self[zvs::v<"events_array">])[floor.AsInt32()];
    const zvs::Value id = f.Call(zvs::script<"choose_in_array">, ids);
    return zvs::Value(objects::LevelControl[zvs::v<"EventFactory">][zvs::v<"AllArray">])[id.AsInt32()];
}

// The gun hero meets the gun teacher too, on every floor.
inline void AddGunGuyTeacher(zvs::ScriptFrame& f) {
    if (!(zvs::Value(objects::Meta[zvs::v<"HeroChosen">]) == kGunGuy)) return;
    zvs::Value lists = f.self[zvs::v<"events_array">];
    for (int32_t i = 0; i < lists.Length(); ++i) {
        zvs::Value ids = lists[i];
        ids.Push(kGunGuyTeacher);
        lists[i] = ids;
    }
    f.self[zvs::v<"events_array">] = lists;
}

}  // namespace level::deal
