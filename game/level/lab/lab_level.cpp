// LevelLab: the laboratories, four floors deep. Each floor a row of fights with one neutral event
// placed at its third, fourth or fifth stage when the level is made, and a boss at its end: the
// death bot, the wall of guns, the lag slime and Omegamuculous. Fights are dealt from shuffled
// pools as the maintenance floors deal theirs.
#include "game/level/encounter_pools.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

ZVS_DECLARE_METHOD(LevelLab, FillPools);

namespace lab_level_cpp {
constexpr int32_t kFirstEventStage = 2;
constexpr int32_t kLastEventStage = 4;
constexpr int32_t kSlimeBossHp = 64;
}  // namespace lab_level_cpp

// function LevelLab() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelLab) {
    using encounter_pools::Array;
    using namespace lab_level_cpp;
    Inherit(script<"LevelTemplate">);
    Value layout = Array(*this, {Array(*this, {0, 0, 0, 0, 0, 0, 0, 0, 2}), Array(*this, {0, 0, 0, 0, 0, 0, 0, 2}),
                                 Array(*this, {0, 0, 0, 0, 0, 0, 0, 2}), Array(*this, {0, 0, 0, 0, 0, 0, 0, 2})});
    // One stage of each floor, never the first fight nor the boss, becomes its neutral event.
    for (int32_t floor = 0; floor < layout.Length(); ++floor) {
        Value row = layout[floor];
        row[Call(fn<"irandom_range">, kFirstEventStage, kLastEventStage).AsInt32()] = 1;
        layout[floor] = row;
    }
    self[v<"StageTypes">] = layout;
    self[v<"spr_wall">] = Array(*this, {321, 721, 847, 221});
    self[v<"spr_floor">] = Array(*this, {1079, 951, 608, 222});
    self[v<"spr_bottom">] = Array(*this, {839, 783, 308, 208});
    self[v<"spr_back_door">] = Array(*this, {999, 662, 797, 797});
    self[v<"spr_door">] = Array(*this, {870, 199, 73, 658});
    self[v<"spr_light">] = Array(*this, {548, 691, 167, 167});
    // Calm, transition, then a fight and a boss track per floor.
    self[v<"Music">] = Array(*this, {48, 15, Array(*this, {82, 221}), Array(*this, {38, 143}), Array(*this, {147, 145}),
                                     Array(*this, {227, 119})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
}

ZVS_METHOD(LevelLab, toString) { return Value(text<"Lab">); }

// Create(): the pools built whole (the floor pools grow enemies_array to four), shuffled, and each
// floor's candidate events.
ZVS_METHOD(LevelLab, Create) {
    using namespace encounter_pools;
    Call(m::LevelLab::FillPools);
    ShufflePools(*this);
    self[v<"events_array">] = Array(*this, {Ids(*this, {70, 71, 73, 77}), Ids(*this, {71, 74, 75}), Ids(*this, {61, 76, 77, 78}),
                                            Ids(*this, {74, 78, 76})});
}

ZVS_METHOD(LevelLab, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetBoss(floor): the floor's boss, made fresh each call; none past the fourth floor.
ZVS_METHOD(LevelLab, SetBoss) {
    const Value enemies = New(script<"List">);
    const Value floor = Arg(0);
    if (floor == 0) enemies.Call(v<"Add">, New(script<"EnemyDeathBot9000">));
    if (floor == 1) enemies.Call(v<"Add">, New(script<"EnemyWallOfGuns">));
    if (floor == 2) enemies.Call(v<"Add">, New(script<"EnemySlimeLag">, Struct({{v<"hp">, lab_level_cpp::kSlimeBossHp}})));
    if (floor == 3) enemies.Call(v<"Add">, New(script<"EnemyOmegamuculous">));
    return enemies;
}

ZVS_METHOD(LevelLab, SetNeutral) { return encounter_pools::DealEvent(*this, Arg(0)); }

}  // namespace level
