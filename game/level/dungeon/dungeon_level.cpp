// LevelDungeon: three floors of seven, eight and eight stages under the prison. Each floor is a
// row of fights with one neutral event at its third, fourth or fifth stage, drawn when the level
// is made, and a boss at its end: the corpse, the splitting slime, the big fractal. The fights
// deal from the pools Create fills (dungeon_encounters.cpp); the rest is the template's.
#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;
using encounter_pools::Array;

ZVS_DECLARE_METHOD(LevelDungeon, BuildEncounters);
ZVS_DECLARE_METHOD(LevelTemplate, SetNeutral);

namespace dungeon_level_cpp {
constexpr int32_t kNeutral = 1;
constexpr int32_t kBoss = 2;
// The first neutral stage and the last a floor may hold its event at.
constexpr int32_t kNeutralFirst = 2, kNeutralLast = 4;

template <class F>
Value Row(F& f, int32_t stages) {
    Value row = f.Call(fn<"array_create">, stages, 0);
    row[stages - 1] = kBoss;
    return row;
}
}  // namespace dungeon_level_cpp

// function LevelDungeon() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelDungeon) {
    using namespace dungeon_level_cpp;
    Inherit(script<"LevelTemplate">);
    Value layout = Array(*this, {Row(*this, 7), Row(*this, 8), Row(*this, 8)});
    for (int32_t floor = 0; floor < layout.Length(); ++floor) {
        Value row = layout[floor];
        row[Call(fn<"irandom_range">, kNeutralFirst, kNeutralLast).AsInt32()] = kNeutral;
        layout[floor] = row;
    }
    self[v<"StageTypes">] = layout;
    self[v<"spr_wall">] = Array(*this, {327, 1130, 883});
    self[v<"spr_floor">] = Array(*this, {514, 1052, 717});
    self[v<"spr_bottom">] = Array(*this, {989, 759, 209});
    self[v<"spr_back_door">] = Array(*this, {999, 662, 797});
    self[v<"spr_door">] = Array(*this, {545, 136, 920});
    self[v<"spr_light">] = Array(*this, {548, 691, 167});
    // The calm track, the transition, then a fight and a boss track for each floor.
    self[v<"Music">] = Array(*this, {58, 195, Array(*this, {16, 74}), Array(*this, {34, 121}), Array(*this, {158, 44})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
}

ZVS_METHOD(LevelDungeon, toString) { return Value(text<"Dungeon">); }

ZVS_METHOD(LevelDungeon, Create) { Call(m::LevelDungeon::BuildEncounters); }

// SetEnemies(floor, stage): the next encounter of the floor's pool (the first fight's own pool
// at floor 0 stage 0).
ZVS_METHOD(LevelDungeon, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetBoss(floor): a new boss of the floor; a floor past the third has none.
ZVS_METHOD(LevelDungeon, SetBoss) {
    const Value floor = Arg(0);
    const Value bosses = New(script<"List">);
    if (floor == 0) bosses.Call(v<"Add">, New(script<"EnemyCorpse">));
    if (floor == 1) bosses.Call(v<"Add">, New(script<"EnemySlimeX64">, 0));
    if (floor == 2) bosses.Call(v<"Add">, New(script<"EnemyBigFractal">));
    return bosses;
}

// SetNeutral(floor): the first page of an event drawn from the floor's list (the stage does not
// matter). A floor past the third falls back on the template's event.
ZVS_METHOD(LevelDungeon, SetNeutral) {
    const Value floor = Arg(0);
    Value id;
    if (floor == 0) id = Call(fn<"choose">, 3, 5, 2, 6, 47, 49, 43, 41);
    else if (floor == 1) id = Call(fn<"choose">, 42, 48, 43, 46, 49);
    else if (floor == 2) id = Call(fn<"choose">, 42, 48, 46, 45, 44, 49);
    else return Call(m::LevelTemplate::SetNeutral, floor);
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[id.AsInt32()];
}

}  // namespace level
