// LevelNursery: two floors of eight stages where pets are bred and hunted. The first floor opens
// on the free pet; each floor has one more neutral stage at its fourth or fifth stage, drawn when
// the level is made, and a boss at its end: the ogre cage, then four sacrifices. The fights deal
// from the pools Create fills (nursery_encounters.cpp); the rest is the template's.
#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;
using encounter_pools::Array;

ZVS_DECLARE_METHOD(LevelNursery, BuildEncounters);

namespace nursery_level_cpp {
constexpr int32_t kNeutral = 1;
constexpr int32_t kNeutralFirst = 3, kNeutralLast = 4;
constexpr int32_t kSacrifices = 4;
// The event the level's first stage always opens.
constexpr int32_t kFreePet = 50;
}  // namespace nursery_level_cpp

// function LevelNursery() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelNursery) {
    using namespace nursery_level_cpp;
    Inherit(script<"LevelTemplate">);
    Value layout = Array(*this, {Array(*this, {1, 0, 0, 0, 0, 0, 0, 2}), Array(*this, {0, 0, 0, 0, 0, 0, 0, 2})});
    for (int32_t floor = 0; floor < layout.Length(); ++floor) {
        Value row = layout[floor];
        row[Call(fn<"irandom_range">, kNeutralFirst, kNeutralLast).AsInt32()] = kNeutral;
        layout[floor] = row;
    }
    self[v<"StageTypes">] = layout;
    self[v<"spr_wall">] = Array(*this, {788, 827});
    self[v<"spr_floor">] = Array(*this, {11, 710});
    self[v<"spr_bottom">] = Array(*this, {1139, 38});
    self[v<"spr_back_door">] = Array(*this, {1139, 38});
    self[v<"spr_door">] = Array(*this, {1062, 161});
    self[v<"spr_light">] = Array(*this, {771, 771});
    // The calm track, the transition, then a fight and a boss track for each floor.
    self[v<"Music">] = Array(*this, {108, 183, Array(*this, {131, 31}), Array(*this, {112, 247})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    self[v<"events_array">] = Array(*this, {});
}

ZVS_METHOD(LevelNursery, toString) { return Value(text<"Nursery">); }

ZVS_METHOD(LevelNursery, Create) { Call(m::LevelNursery::BuildEncounters); }

// SetEnemies(floor, stage): the next encounter of the floor's pool (the first fight's own pool
// at floor 0 stage 0, which the layout never asks for: that stage is the free pet's).
ZVS_METHOD(LevelNursery, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetBoss(floor): the ogre cage, or four sacrifices who raise each other; none past the second.
ZVS_METHOD(LevelNursery, SetBoss) {
    const Value floor = Arg(0);
    const Value bosses = New(script<"List">);
    if (floor == 0) bosses.Call(v<"Add">, New(script<"EnemyOgreCage">));
    if (floor == 1) {
        Value sacrifices = Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < nursery_level_cpp::kSacrifices; ++i) sacrifices.Push(New(script<"EnemySacrifice">));
        bosses.Call(v<"AddArray">, sacrifices);
    }
    return bosses;
}

// SetNeutral(floor, stage = -1): the first page of an event of the floor's list; stage 0 is the
// free pet's (the draw is made all the same).
ZVS_METHOD(LevelNursery, SetNeutral) {
    const Value floor = Arg(0);
    const Value stage = Arg(1).IsUndefined() ? Value(-1) : Value(Arg(1));
    Value id = Call(script<"choose_in_array">, Value(self[v<"events_array">])[floor.AsInt32()]);
    if (stage == 0) id = nursery_level_cpp::kFreePet;
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[id.AsInt32()];
}

}  // namespace level
