// LevelBridge: the flesh-grown bridge. Two floors of ten stages, each with one neutral stage at
// its fourth, fifth or sixth stage, drawn when the level is made, and the giant hand at its end.
// Between the floors the player may change hero and picks a path (bridge_path.cpp), which also
// decides the second hand's form. The room's tiles follow a sequence of runs drawn once per level.
#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;
using encounter_pools::Array;

ZVS_DECLARE_METHOD(LevelBridge, FillPools);
ZVS_DECLARE_METHOD(LevelBridge, TakePath);
ZVS_DECLARE_METHOD(LevelBridge, DrawRoom);

namespace bridge_level_cpp {
constexpr int32_t kNeutral = 1;
constexpr int32_t kNeutralFirst = 3, kNeutralLast = 5;
// The tile sequence: a plain tile (0) may start a run (1), a run goes on through the patterned
// tiles (2 to 5) until its closing tile (6), after which the plain tiles come back.
constexpr int32_t kTiles = 16;
constexpr int32_t kPlain = 0, kRunStart = 1, kRunEnd = 6, kRunFirst = 2;
}  // namespace bridge_level_cpp

// function LevelBridge() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelBridge) {
    using namespace bridge_level_cpp;
    Inherit(script<"LevelTemplate">);
    self[v<"ChangePath">] = true;
    self[v<"ChangeHero">] = true;
    self[v<"pathText">] = Array(*this, {Array(*this, {text<"BridgePathGun">, text<"BridgePathEyes">})});
    self[v<"chose">] = 0;
    Value layout = Array(*this, {Array(*this, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2}), Array(*this, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2})});
    for (int32_t floor = 0; floor < layout.Length(); ++floor) {
        Value row = layout[floor];
        row[Call(fn<"irandom_range">, kNeutralFirst, kNeutralLast).AsInt32()] = kNeutral;
        layout[floor] = row;
    }
    self[v<"StageTypes">] = layout;
    self[v<"spr_wall">] = Array(*this, {63, 562});
    self[v<"spr_floor">] = Array(*this, {368, 482});
    self[v<"spr_bottom">] = Array(*this, {250, 1173});
    self[v<"spr_back_door">] = Array(*this, {999, 662});
    self[v<"spr_door">] = Array(*this, {76, 25});
    self[v<"spr_light">] = Array(*this, {548, 691});
    // The calm track, the transition, then a fight and a boss track for each floor.
    self[v<"Music">] = Array(*this, {99, 152, Array(*this, {179, 165}), Array(*this, {68, 98})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    Value tiles = Array(*this, {kPlain});
    for (int32_t k = 1; k < kTiles; ++k) {
        const Value last = tiles[tiles.Length() - 1];
        if (last == kPlain) tiles.Push(Call(fn<"choose">, kPlain, kRunStart));
        else if (last == kRunEnd) tiles.Push(kPlain);
        else tiles.Push(Call(fn<"irandom_range">, kRunFirst, kRunEnd));
    }
    self[v<"random_index">] = tiles;
}

ZVS_METHOD(LevelBridge, toString) { return Value(text<"Bridge">); }

// Create(): the pools built whole, then shuffled, then each floor's two candidate events.
ZVS_METHOD(LevelBridge, Create) { Call(m::LevelBridge::FillPools); }

// SetEnemies(floor, stage): the next encounter of the floor's pool (the opening pool at floor 0
// stage 0; a floor alone always takes from the floor's pool).
ZVS_METHOD(LevelBridge, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetBoss(floor): the giant hand, new on each call, on both floors; the path choice puts another
// form in the second one's place. None past the second floor.
ZVS_METHOD(LevelBridge, SetBoss) {
    const Value floor = Arg(0);
    const Value bosses = New(script<"List">);
    if (floor == 0) bosses.Call(v<"Add">, New(script<"EnemyGiantHand">));
    if (floor == 1) bosses.Call(v<"Add">, New(script<"EnemyGiantHand">));
    return bosses;
}

// SetNeutral(floor, stage = -1): the first page of an event of the floor's row, whatever the stage.
ZVS_METHOD(LevelBridge, SetNeutral) { return encounter_pools::DealEvent(*this, Arg(0)); }

ZVS_METHOD(LevelBridge, ChangePathFunc) { Call(m::LevelBridge::TakePath, Arg(0)); }

ZVS_METHOD(LevelBridge, Draw) { Call(m::LevelBridge::DrawRoom); }

}  // namespace level
