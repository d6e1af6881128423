// LevelTower: seven floors climbed one after another, each a fight, an event and a boss. The
// fights come from one shuffled gobbo pool per floor (tower_encounters.cpp), the events are the
// tower's seven, one per floor, and each floor has its own guardians. The template's stage walk,
// rarity shifts and room drawing stay; the run room scrolls the other way between its floors.
#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

ZVS_DECLARE_METHOD(LevelTower, FillPools);

namespace tower_level_cpp {
constexpr int32_t kFloors = 7;
// The tower's events, one per floor, bottom to top.
constexpr int32_t kFirstTowerEvent = 83;
constexpr int32_t kNoEvent = 1;
}  // namespace tower_level_cpp

// function LevelTower() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelTower) {
    using encounter_pools::Array;
    Inherit(script<"LevelTemplate">);
    // Every floor: a fight, an event, the floor's boss.
    Value layout = Array(*this, {});
    for (int32_t f = 0; f < tower_level_cpp::kFloors; ++f) layout.Push(Array(*this, {0, 1, 2}));
    self[v<"StageTypes">] = layout;
    self[v<"spr_wall">] = Array(*this, {454, 922, 284, 1017, 430, 769, 1245});
    self[v<"spr_floor">] = Array(*this, {736, 1014, 66, 1096, 380, 401, 851});
    self[v<"spr_bottom">] = Array(*this, {529, 1122, 332, 1075, 1196, 981, 713});
    self[v<"spr_back_door">] = Array(*this, {999, 662, 797, 797});
    self[v<"spr_door">] = Array(*this, {600, 843, 333, 394, 546, 757, 174});
    self[v<"spr_light">] = Array(*this, {548, 691, 167, 167});
    // Calm, transition, then a fight and a boss track per floor.
    self[v<"Music">] = Array(*this, {222, 2, Array(*this, {46, 164}), Array(*this, {118, 85}), Array(*this, {231, 159}),
                                     Array(*this, {209, 116}), Array(*this, {128, 234}), Array(*this, {191, 86}),
                                     Array(*this, {142, 219})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
}

ZVS_METHOD(LevelTower, toString) { return Value(text<"Tower">); }

// Create(): all seven pools built, then each shuffled; one event id per floor.
ZVS_METHOD(LevelTower, Create) {
    using encounter_pools::Array;
    using encounter_pools::Ids;
    Call(m::LevelTower::FillPools);
    Value pools = self[v<"enemies_array">];
    for (int32_t f = 0; f < tower_level_cpp::kFloors; ++f) pools[f] = Call(fn<"array_shuffle">, Value(pools[f]));
    self[v<"enemies_array">] = pools;
    Value events = Array(*this, {});
    for (int32_t f = 0; f < tower_level_cpp::kFloors; ++f) events.Push(Ids(*this, {tower_level_cpp::kFirstTowerEvent + f}));
    self[v<"events_array">] = events;
}

// SetEnemies(floor, stage): the last encounter of the floor's pool, taken for good. The tower has
// no opening pool, so the stage is never asked; a pool already emptied by a fight added later
// gives a fight without enemies.
ZVS_METHOD(LevelTower, SetEnemies) { return encounter_pools::DealFloorEncounter(*this, Arg(0)); }

// SetBoss(floor): the floor's guardians, made anew on each call; none above the seventh floor.
ZVS_METHOD(LevelTower, SetBoss) {
    const Value bosses = New(script<"List">);
    const Value floor = Arg(0);
    auto group = [&](const ScriptName& boss, int32_t count) {
        Value array = Call(fn<"array_create">, 0);
        for (int32_t i = 0; i < count; ++i) array.Push(New(boss));
        bosses.Call(v<"AddArray">, array);
    };
    if (floor == 0) bosses.Call(v<"Add">, New(script<"EnemyLivingArmor">));
    else if (floor == 1) group(script<"EnemyGhost">, 3);
    else if (floor == 2) bosses.Call(v<"Add">, New(script<"EnemyDeath">));
    else if (floor == 3) group(script<"EnemyStoneGolem1">, 2);
    else if (floor == 4) bosses.Call(v<"Add">, New(script<"EnemyMagicBook">));
    else if (floor == 5) bosses.Call(v<"Add">, New(script<"EnemyMegaMirror">));
    else if (floor == 6) bosses.Call(v<"Add">, New(script<"EnemyFrog">));
    return bosses;
}

// SetNeutral(floor, stage): the floor's event, taken from its row; once taken (or on a floor
// without a row) the first page of NoEvent.
ZVS_METHOD(LevelTower, SetNeutral) {
    const Value floor = Arg(0);
    const Value rows = self[v<"events_array">];
    Value id;
    if (floor.IsNumber() && floor >= 0 && floor < rows.Length()) id = Call(fn<"array_pop">, Value(rows[floor.AsInt32()]));
    if (id.IsUndefined()) id = tower_level_cpp::kNoEvent;
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[id.AsInt32()];
}

}  // namespace level
