// LevelBigCages: three floors of five, six and six stages among the cages of the mutated. Each
// floor has one neutral stage at its second, third or fourth stage, drawn when the level is made,
// and the meat slime at its end; on reaching the second and the third floor the player picks a
// path (big_cages_path.cpp), which also decides the slime's form. The room is drawn with an
// overlay over the wall, whose row moves slower than the rest.

#include "game/level/encounter_pools.h"
#include "game/level/room_columns.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;
using encounter_pools::Array;

ZVS_DECLARE_METHOD(LevelBigCages, BuildEncounters);
ZVS_DECLARE_METHOD(LevelBigCages, TakePath);
ZVS_DECLARE_METHOD(LevelTemplate, SetNeutral);

namespace big_cages_level_cpp {
constexpr int32_t kNeutral = 1;
constexpr int32_t kNeutralFirst = 1, kNeutralLast = 3;
// The wall row follows the view at this part of its motion: it seems further away.
constexpr double kWallDepth = 0.8;
// The overlay over the wall, by DrawFloor (the last one kept past the third floor).
constexpr int32_t kWallOverlay[] = {586, 1191, 1210};
constexpr int32_t kOverlays = int32_t(sizeof kWallOverlay / sizeof kWallOverlay[0]);
}  // namespace big_cages_level_cpp

// function LevelBigCages() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelBigCages) {
    using namespace big_cages_level_cpp;
    Inherit(script<"LevelTemplate">);
    self[v<"ChangePath">] = true;
    self[v<"pathText">] = Array(*this, {Array(*this, {text<"BigCagePathDamage">, text<"BigCagePathArmor">}),
                                        Array(*this, {text<"BigCagePathManyCards">, text<"BigCagePathManyEnemies">})});
    self[v<"chose">] = 0;
    Value layout = Array(*this, {Array(*this, {0, 0, 0, 0, 2}), Array(*this, {0, 0, 0, 0, 0, 2}), Array(*this, {0, 0, 0, 0, 0, 2})});
    for (int32_t floor = 0; floor < layout.Length(); ++floor) {
        Value row = layout[floor];
        row[Call(fn<"irandom_range">, kNeutralFirst, kNeutralLast).AsInt32()] = kNeutral;
        layout[floor] = row;
    }
    self[v<"StageTypes">] = layout;
    self[v<"spr_wall">] = Array(*this, {672, 455, 1168});
    self[v<"spr_floor">] = Array(*this, {639, 1034, 439});
    self[v<"spr_bottom">] = Array(*this, {1243, 928, 527});
    self[v<"spr_back_door">] = Array(*this, {999, 662, 797});
    self[v<"spr_door">] = Array(*this, {330, 1216, 1285});
    self[v<"spr_light">] = Array(*this, {548, 691, 167});
    // The calm track, the transition, then a fight and a boss track for each floor.
    self[v<"Music">] = Array(*this, {88, 115, Array(*this, {185, 248}), Array(*this, {84, 190}), Array(*this, {166, 4})});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
}

ZVS_METHOD(LevelBigCages, toString) { return Value(text<"BigCages">); }

ZVS_METHOD(LevelBigCages, Create) { Call(m::LevelBigCages::BuildEncounters); }

// SetEnemies(floor, stage): the next encounter of the floor's pool (the first fight's own pool
// at floor 0 stage 0; a floor alone always takes from the floor's pool).
ZVS_METHOD(LevelBigCages, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetBoss(floor): the plain meat slime, new on each call; the path picked on reaching the floor
// puts another form in its place. None past the third floor.
ZVS_METHOD(LevelBigCages, SetBoss) {
    const Value floor = Arg(0);
    const Value bosses = New(script<"List">);
    if (floor == 0 || floor == 1 || floor == 2) bosses.Call(v<"Add">, New(script<"EnemyMeatSlime">));
    return bosses;
}

// SetNeutral(floor, stage): the first page of one of the floor's two events, whatever the stage.
// A floor past the third falls back on the template's event.
ZVS_METHOD(LevelBigCages, SetNeutral) {
    const Value floor = Arg(0);
    Value id;
    if (floor == 0) id = Call(fn<"choose">, 58, 59);
    else if (floor == 1) id = Call(fn<"choose">, 60, 61);
    else if (floor == 2) id = Call(fn<"choose">, 62, 63);
    else return Call(m::LevelTemplate::SetNeutral, floor);
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[id.AsInt32()];
}

ZVS_METHOD(LevelBigCages, ChangePathFunc) { Call(m::LevelBigCages::TakePath, Arg(0)); }

// Draw(): the backdrop tiled, then columns from two widths left of the background to ten widths
// past the view: the wall (at 0.8 of the background's shift) with the floor's overlay over it,
// the floor strip and the bottom strip, each column one frame; last the doors.
ZVS_METHOD(LevelBigCages, Draw) {
    using namespace big_cages_level_cpp;
    const int32_t drawFloor = Value(self[v<"DrawFloor">]).AsInt32();
    const int32_t overlay = kWallOverlay[drawFloor < 0 ? 0 : (drawFloor < kOverlays ? drawFloor : kOverlays - 1)];
    room_columns::DrawOverlaidColumns(*this, kWallDepth, overlay, -1);
}

}  // namespace level
