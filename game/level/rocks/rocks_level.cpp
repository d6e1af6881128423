// LevelRocks: the rock area, four floors deep (three of ten stages, the last of nine), a look and
// a fight and boss track per floor, and reward weights of its own that each new floor raises.
// Every fight is dealt from its floor's shuffled pool (the first of the run from the newbie pool),
// built whole by Create; neutral events come from one list for the whole level, five of them once
// only, and the last floor's last event is always the same one. The room draws a trim along the
// foot of each wall column and an edge stone at the room's left side.
#include <cmath>
#include <initializer_list>

#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace rocks_level_cpp {
// The event that closes the last floor, whatever was drawn for its stage.
constexpr int32_t kLastEvent = 105;
constexpr int32_t kTiledBackdrop = 989;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kColumnsAhead = 10;
constexpr int32_t kTrims[] = {629, 1100, 443, 373};
constexpr int32_t kEdges[] = {326, 507, 896, 109};
constexpr int32_t kEdgeColumns = 2;  // the columns left of this one draw the edge stone
// The reward weights a floor starts with, from the second floor on (cards and gear alike).
constexpr int32_t kFloorChances[][6] = {{40, 50, 40, 25, 15, 2}, {30, 40, 50, 30, 20, 3}, {20, 35, 50, 40, 25, 4}};

// The entry of a per-floor table for the drawn floor, the last one past its end.
int32_t ForFloor(const int32_t (&table)[4], int32_t floor) { return table[floor < 0 ? 0 : (floor > 3 ? 3 : floor)]; }
}  // namespace rocks_level_cpp

// function LevelRocks() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelRocks) {
    using encounter_pools::Array;
    Inherit(script<"LevelTemplate">);
    // Three floors of two fights, an event, three fights, an event, two fights and the boss; the
    // last floor alternates fights and events to its boss.
    self[v<"StageTypes">] = Array(*this, {Array(*this, {0, 0, 1, 0, 0, 0, 1, 0, 0, 2}), Array(*this, {0, 0, 1, 0, 0, 0, 1, 0, 0, 2}),
                                          Array(*this, {0, 0, 1, 0, 0, 0, 1, 0, 0, 2}), Array(*this, {0, 1, 0, 0, 1, 0, 0, 1, 2})});
    self[v<"spr_wall">] = Array(*this, {1019, 1117, 269, 9});
    self[v<"spr_floor">] = Array(*this, {395, 34, 753, 1248});
    self[v<"spr_bottom">] = Array(*this, {1082, 1264, 786, 292});
    self[v<"spr_back_door">] = Array(*this, {813, 813, 813, 813});
    self[v<"spr_door">] = Array(*this, {1109, 125, 493, 991});
    self[v<"spr_light">] = Array(*this, {813, 813, 813, 813});
    // Calm, transition, then a fight and a boss track per floor.
    self[v<"Music">] = Array(*this, {204, 173, Array(*this, {180, 136}), Array(*this, {229, 150}), Array(*this, {245, 238}),
                                     Array(*this, {43, 199})});
    self[v<"events_list">] = New(script<"List">);
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    self[v<"CardChances">] = Array(*this, {50, 40, 30, 20, 10, 1});
    self[v<"GearChances">] = Array(*this, {50, 40, 30, 20, 10, 1});
}

ZVS_METHOD(LevelRocks, toString) { return Value(text<"Rocks">); }

// RarityFloorUp(): both weight tables become the new floor's own; the first floor has none (the
// level's starting tables serve it), and a floor past the table keeps the last row.
ZVS_METHOD(LevelRocks, RarityFloorUp) {
    using namespace rocks_level_cpp;
    constexpr int32_t rows = int32_t(sizeof(kFloorChances) / sizeof(kFloorChances[0]));
    const int32_t floor = self[v<"Floor">].Read().AsInt32();
    if (floor < 1) return;
    for (const VarName* table : std::initializer_list<const VarName*>{&v<"CardChances">, &v<"GearChances">}) {
        Value chances = Call(fn<"array_create">, 0);
        for (int32_t weight : kFloorChances[(floor > rows ? rows : floor) - 1]) chances.Push(weight);
        self[*table] = chances;
    }
}

ZVS_METHOD(LevelRocks, SetEnemies) { return encounter_pools::DealEncounter(*this, Arg(0), Arg(1)); }

// SetBoss(floor): the floor's boss, made fresh each call; none for a floor the level lacks.
ZVS_METHOD(LevelRocks, SetBoss) {
    const Value enemies = New(script<"List">);
    const Value floor = Arg(0);
    if (floor == 0) enemies.Call(v<"Add">, New(script<"EnemyTorvik">));
    if (floor == 1) enemies.Call(v<"Add">, New(script<"EnemyGobboBomb">));
    if (floor == 2) enemies.Call(v<"Add">, New(script<"EnemyBulletGuy">));
    if (floor == 3) enemies.Call(v<"Add">, New(script<"EnemyEventDialogue">));
    return enemies;
}

// SetNeutral(floor, stage = -1): the first page of an event drawn from the level's list; the
// five one-time events leave the list when drawn. The stage before the last floor's boss always
// gets the closing event, though the draw still happens and still strikes a one-time event.
ZVS_METHOD(LevelRocks, SetNeutral) {
    using encounter_pools::Array;
    const Value floor = Arg(0);
    const Value stage = Arg(1).IsUndefined() ? Value(-1) : Value(Arg(1));
    const Value events = self[v<"events_list">];
    Value id = events.Call(v<"FindRandom">);
    if (Call(script<"check_val">, Array(*this, {99, 100, 102, 103, 104}), id).AsBool()) events.Call(v<"Remove">, id);
    const Value layout = self[v<"StageTypes">];
    const int32_t last = layout.Length() - 1;
    if (floor == last && stage == Value(layout[last]).Length() - 2) id = rocks_level_cpp::kLastEvent;
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[id.AsInt32()];
}

// Draw(): the backdrop tiled, then columns from two widths left of the background to ten widths
// past the view: the wall, the floor's trim standing on the wall's foot, the floor strip and the
// bottom strip, each column one frame; the first four columns also lay the edge stone at the
// room's left side. Last the doors.
ZVS_METHOD(LevelRocks, Draw) {
    using namespace rocks_level_cpp;
    self.Call(v<"SetDrawStat">);
    Call(fn<"draw_sprite_tiled_ext">, kTiledBackdrop, 1, 0, 0, 1, 1, kWhite, 1);
    const Value w = Call(fn<"min">, self[v<"wall_width">], self[v<"floor_width">], self[v<"bottom_width">]);
    const int32_t drawFloor = self[v<"DrawFloor">].Read().AsInt32();
    const Value trim = ForFloor(kTrims, drawFloor), edge = ForFloor(kEdges, drawFloor);
    const Value trimWidth = Call(fn<"sprite_get_width">, trim), trimHeight = Call(fn<"sprite_get_height">, trim);
    const Value frames = self[v<"random_index">];
    for (int32_t i = -2; Value(i) < Value(kColumnsAhead) - Value(self[v<"draw_x">]) / w; ++i) {
        Value y = self[v<"draw_y">];
        const Value frame = frames[std::abs(i) % frames.Length()];
        const Value x = self[v<"draw_x">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_wall">], frame, x + Value(self[v<"wall_width">]) * i, y);
        if (i < kEdgeColumns) Call(fn<"draw_sprite">, edge, frame, 0, y + self[v<"wall_height">] - trimHeight);
        y += self[v<"wall_height">];
        Call(fn<"draw_sprite">, trim, frame, x + trimWidth * i, y - trimHeight);
        Call(fn<"draw_sprite">, self[v<"cur_spr_floor">], frame, x + Value(self[v<"floor_width">]) * i, y);
        y += self[v<"floor_height">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_bottom">], frame, x + Value(self[v<"bottom_width">]) * i, y);
    }
    for (const VarName* door : std::initializer_list<const VarName*>{&v<"cur_spr_front_door">, &v<"cur_spr_back_door">, &v<"cur_spr_door">})
        Call(fn<"draw_sprite">, self[*door], 0, self[v<"draw_x">], self[v<"draw_y">]);
}

}  // namespace level
