// LevelTemplate: the base of every level of a run. It holds the layout (StageTypes, one row of
// stage types per floor), builds one stage struct per stage when the level is made, keeps the
// run's place in it (Floor, Stage), shifts the rarity weights of card and gear rewards as the run
// goes on, names the room art and the music, and draws the run room behind the fighters. A level
// of the stock is a child that replaces the members and methods that differ.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "game/level/encounter_pools.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace level_template_cpp {
constexpr int32_t kFight = 0;
constexpr int32_t kNeutral = 1;
constexpr int32_t kBoss = 2;
// The default neutral stage: the first page of the event registered under this id.
constexpr int32_t kDefaultEvent = 3;
constexpr int32_t kTiledBackdrop = 989;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kColumnsAhead = 10;
// The gear weights a floor starts with, from floor 1 on; floors past the table keep theirs.
constexpr int32_t kFloorGear[][6] = {
    {0, 10, 40, 10, 0, 1}, {0, 0, 20, 40, 20, 2}, {0, 0, 10, 20, 40, 3}, {0, 0, 0, 20, 50, 10}};
}  // namespace level_template_cpp

// function LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelTemplate) {
    using encounter_pools::Array;
    self[v<"Events">] = New(script<"List">);
    self[v<"Floor">] = 0;
    self[v<"Stage">] = -1;
    self[v<"StageTypes">] = Array(*this, {Array(*this, {})});
    self[v<"ChangeHero">] = false;
    self[v<"ChangePath">] = false;
    self[v<"DrawFloor">] = 0;
    self[v<"spr_wall">] = Array(*this, {327});
    self[v<"spr_floor">] = Array(*this, {514});
    self[v<"spr_bottom">] = Array(*this, {989});
    self[v<"spr_back_door">] = Array(*this, {999});
    self[v<"spr_door">] = Array(*this, {545});
    self[v<"spr_light">] = Array(*this, {548});
    self[v<"Music">] = Array(*this, {58, 195, Array(*this, {16, 74})});
    self[v<"CardChances">] = Array(*this, {50, 20, 0, -5, -3, 0});
    self[v<"GearChances">] = Array(*this, {50, 20, 0, -5, -3, 0});
    self[v<"enemies_list">] = New(script<"List">);
    self[v<"enemies_array">] = Array(*this, {});
    self[v<"newbie_array">] = Array(*this, {});
    self[v<"events_array">] = Array(*this, {});
    self[v<"ArrayEvents">] = Array(*this, {});
    self[v<"cur_spr_wall">] = 327;
    self[v<"cur_spr_floor">] = 514;
    self[v<"cur_spr_bottom">] = 989;
    self[v<"cur_spr_back_door">] = 999;
    self[v<"cur_spr_door">] = 545;
    self[v<"cur_spr_front_door">] = 376;
    self[v<"cur_spr_light">] = 548;
    self[v<"draw_x">] = oDrawBackground[v<"x">];
    self[v<"draw_y">] = oDrawBackground[v<"y">];
    self[v<"wall_width">] = 0;
    self[v<"wall_height">] = 0;
    self[v<"floor_width">] = 0;
    self[v<"floor_height">] = 0;
    self[v<"bottom_width">] = 0;
    self[v<"chose">] = 0;
    self[v<"pathText">] = Array(*this, {});
    self[v<"random_index">] = Call(fn<"array_shuffle">, Array(*this, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

// Init(): one stage struct per stage, floor by floor in layout order, through the level's own
// SetEnemies, SetNeutral and SetBoss; Events becomes the current floor's list.
ZVS_METHOD(LevelTemplate, Init) {
    using namespace level_template_cpp;
    const Value layout = self[v<"StageTypes">];
    for (int32_t f = 0; f < layout.Length(); ++f) {
        const Value floor = New(script<"List">);
        const Value row = layout[f];
        for (int32_t s = 0; s < row.Length(); ++s) {
            const Value stage = Struct({});
            const Value type = row[s];
            if (type == kFight) stage[v<"Enemies">] = self.Call(v<"SetEnemies">, f, s);
            else if (type == kNeutral) stage[v<"Neutral">] = self.Call(v<"SetNeutral">, f, s);
            else if (type == kBoss) stage[v<"Enemies">] = self.Call(v<"SetBoss">, f);
            stage[v<"Type">] = type;
            floor.Call(v<"Add">, stage);
        }
        Value floors = self[v<"ArrayEvents">];
        floors.Push(floor);
        self[v<"ArrayEvents">] = floors;
    }
    self[v<"Events">] = Value(self[v<"ArrayEvents">])[self[v<"Floor">].Read().AsInt32()];
}

// Create(), PostInit(): the building steps a child fills (its encounters, its late changes).
ZVS_METHOD(LevelTemplate, Create) {}
ZVS_METHOD(LevelTemplate, PostInit) {}

// SetEnemies(floor, stage): the encounter at that place of the pools, whole and in order; the
// level's first fight comes from enemies_list. A place the pools hold nothing for gives a fight
// without enemies (every level of the stock fills its own).
ZVS_METHOD(LevelTemplate, SetEnemies) {
    const Value floor = Arg(0), stage = Arg(1);
    const Value pools = self[v<"enemies_array">];
    Value encounter;
    if (stage == 0 && floor == 0) encounter = Value(self[v<"enemies_list">]).Call(v<"Find">, 0);
    else if (floor >= 0 && floor < pools.Length()) encounter = Value(pools[floor.AsInt32()]).Call(v<"Find">, stage);
    return encounter_pools::Fighting(*this, encounter);
}

// SetNeutral(floor, stage = -1): the default event's first page.
ZVS_METHOD(LevelTemplate, SetNeutral) {
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[level_template_cpp::kDefaultEvent];
}

// SetBoss(floor): no boss in the template.
ZVS_METHOD(LevelTemplate, SetBoss) { return Value(); }

// StageUp(): the next stage of the floor, and the weights shift once.
ZVS_METHOD(LevelTemplate, StageUp) {
    self[v<"Stage">] += 1;
    self.Call(v<"RarityUp">);
}

// RarityUp(): rarer rewards stage by stage; base cards never fall below 1, base and common gear
// may reach 0.
ZVS_METHOD(LevelTemplate, RarityUp) {
    Value cards = self[v<"CardChances">];
    cards[0] = std::max(1.0, (Value(cards[0]) - 1).AsReal());
    cards[2] = Value(cards[2]) + 2;
    cards[3] = Value(cards[3]) + 1;
    self[v<"CardChances">] = cards;
    Value gear = self[v<"GearChances">];
    gear[0] = std::max(0.0, (Value(gear[0]) - 5).AsReal());
    gear[1] = std::max(0.0, (Value(gear[1]) - 1).AsReal());
    gear[2] = Value(gear[2]) + 2;
    gear[3] = Value(gear[3]) + 1;
    self[v<"GearChances">] = gear;
}

// RarityFloorUp(): a new floor's shift: card weights move up, gear takes the floor's table.
ZVS_METHOD(LevelTemplate, RarityFloorUp) {
    using namespace level_template_cpp;
    Value cards = self[v<"CardChances">];
    cards[0] = std::max(0.0, (Value(cards[0]) - 10).AsReal());
    cards[1] = Value(cards[1]) + 5;
    cards[2] = Value(cards[2]) + 10;
    cards[3] = Value(cards[3]) + 10;
    cards[4] = Value(cards[4]) + 5;
    cards[5] = Value(cards[5]) + 1;
    self[v<"CardChances">] = cards;
    const Value floor = self[v<"Floor">];
    for (int32_t at = 1; at <= int32_t(sizeof(kFloorGear) / sizeof(kFloorGear[0])); ++at) {
        if (!(floor == at)) continue;
        Value gear = Call(fn<"array_create">, 0);
        for (int32_t weight : kFloorGear[at - 1]) gear.Push(weight);
        self[v<"GearChances">] = gear;
    }
}

// FloorUp(): the next floor (the last one stays), its first stage still to come.
ZVS_METHOD(LevelTemplate, FloorUp) {
    const int32_t floors = Value(self[v<"StageTypes">]).Length();
    self[v<"Floor">] = std::min((Value(self[v<"Floor">]) + 1).AsReal(), double(floors - 1));
    self[v<"Stage">] = -1;
    if (self[v<"Floor">] < floors) {
        self[v<"Events">] = Value(self[v<"ArrayEvents">])[self[v<"Floor">].Read().AsInt32()];
        self.Call(v<"RarityFloorUp">);
    }
}

// GetNeutralEvent(ids): the first page of an event whose id is drawn from ids (nothing removed).
ZVS_METHOD(LevelTemplate, GetNeutralEvent) {
    const Value id = Call(script<"choose_in_array">, Arg(0));
    return Value(LevelControl[v<"EventFactory">][v<"AllArray">])[id.AsInt32()];
}

// SetDrawStat(): the room art of DrawFloor (a level with fewer entries keeps its last one) and
// the sizes the drawing steps by.
ZVS_METHOD(LevelTemplate, SetDrawStat) {
    const int32_t floor = self[v<"DrawFloor">].Read().AsInt32();
    auto pick = [&](const VarName& current, const VarName& sprites) {
        const Value list = self[sprites];
        self[current] = list[std::min(list.Length() - 1, floor)];
    };
    pick(v<"cur_spr_wall">, v<"spr_wall">);
    pick(v<"cur_spr_floor">, v<"spr_floor">);
    pick(v<"cur_spr_bottom">, v<"spr_bottom">);
    pick(v<"cur_spr_back_door">, v<"spr_back_door">);
    pick(v<"cur_spr_door">, v<"spr_door">);
    pick(v<"cur_spr_light">, v<"spr_light">);
    self[v<"draw_x">] = oDrawBackground[v<"x">];
    self[v<"draw_y">] = oDrawBackground[v<"y">];
    self[v<"wall_width">] = Call(fn<"sprite_get_width">, self[v<"cur_spr_wall">]);
    self[v<"wall_height">] = Call(fn<"sprite_get_height">, self[v<"cur_spr_wall">]);
    self[v<"floor_width">] = Call(fn<"sprite_get_width">, self[v<"cur_spr_floor">]);
    self[v<"floor_height">] = Call(fn<"sprite_get_height">, self[v<"cur_spr_floor">]);
    self[v<"bottom_width">] = Call(fn<"sprite_get_width">, self[v<"cur_spr_bottom">]);
}

// Draw(): the backdrop tiled, then columns of wall, floor and bottom strips from two widths left
// of the background's x to ten widths past the view, and the doors.
ZVS_METHOD(LevelTemplate, Draw) {
    using namespace level_template_cpp;
    self.Call(v<"SetDrawStat">);
    Call(fn<"draw_sprite_tiled_ext">, kTiledBackdrop, 1, 0, 0, 1, 1, kWhite, 1);
    const Value w = Call(fn<"min">, self[v<"wall_width">], self[v<"floor_width">], self[v<"bottom_width">]);
    const Value frames = self[v<"random_index">];
    for (int32_t i = -2; Value(i) < Value(kColumnsAhead) + (-Value(self[v<"draw_x">])) / w; ++i) {
        Value y = self[v<"draw_y">];
        const Value frame = frames[std::abs(i) % frames.Length()];
        const Value x = self[v<"draw_x">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_wall">], frame, x + Value(self[v<"wall_width">]) * i, y);
        y += self[v<"wall_height">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_floor">], frame, x + Value(self[v<"floor_width">]) * i, y);
        y += self[v<"floor_height">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_bottom">], frame, x + Value(self[v<"bottom_width">]) * i, y);
    }
    for (const VarName* door : std::initializer_list<const VarName*>{&v<"cur_spr_front_door">, &v<"cur_spr_back_door">, &v<"cur_spr_door">})
        Call(fn<"draw_sprite">, self[*door], 0, self[v<"draw_x">], self[v<"draw_y">]);
}

ZVS_METHOD(LevelTemplate, toString) { return Value(text<"Level">); }

// The asset's top-level code: the template reachable by name.
ZVS_GLOBAL_SCRIPT(LevelTemplate) { Global()[v<"LevelTemplate">] = Method(script<"LevelTemplate">, Obj()); }

}  // namespace level
