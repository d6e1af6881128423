// LevelSewers: two floors of seven stages, two or three neutral events among the first five
// (placed at random as the level is made), a fight at the sixth and the boss at the seventh.
// Every fight is one sewer enemy from the end of its floor's shuffled pool, or a last-phase
// slime once the pool is dry. The level is irradiated: the hero enters it with a radiation
// buff. Its room draws the walls drifting slower than the floor and a row of pipes on the floor.
#include <cmath>
#include <initializer_list>

#include "game/level/encounter_pools.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace sewers_level_cpp {
constexpr int32_t kSplinter = 23;
// The slime of the last phase, which splits no further.
constexpr int32_t kLastSlimePhase = 5;
constexpr int32_t kTiledBackdrop = 989;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kColumnsAhead = 10;
constexpr double kWallDrift = 0.9;
}  // namespace sewers_level_cpp

// function LevelSewers() : LevelTemplate() constructor
ZVS_CONSTRUCTOR(LevelSewers) {
    using namespace encounter_pools;
    Inherit(script<"LevelTemplate">);
    self[v<"StageTypes">] = Layout(*this, {{0, 0, 0, 0, 0, 0, 2}, {0, 0, 0, 0, 0, 0, 2}});
    // Three neutral stages a floor, among the first two, the middle two and stages 3 and 4:
    // two when the last two draws meet at stage 3.
    PlaceNeutral(*this, {{0, 1}, {2, 3}, {3, 4}});
    self[v<"spr_wall">] = Array(*this, {1048, 123});
    self[v<"spr_floor">] = Array(*this, {859, 1212});
    self[v<"spr_bottom">] = Array(*this, {264, 607});
    self[v<"spr_back_door">] = Array(*this, {264, 607});
    self[v<"spr_door">] = Array(*this, {1063, 1119});
    self[v<"spr_light">] = Array(*this, {771, 771});
    self[v<"Music">] = Array(*this, {0, 160, Array(*this, {226, 25}), Array(*this, {41, 217})});
    self[v<"enemies_array">] = Array(*this, {Array(*this, {}), Array(*this, {})});
    self[v<"events_array">] = Array(*this, {});
}

ZVS_METHOD(LevelSewers, toString) { return Value(text<"Sewers">); }

// Create(): the two floors' pools (the beggar's theft and the bin's gold drawn with their
// structs), each shuffled, the second floor's events, and the hero irradiated by nothing, so
// that it carries the radiation buff the trash golem reads.
ZVS_METHOD(LevelSewers, Create) {
    using encounter_pools::Foe;
    using encounter_pools::Pool;
    Value floors = self[v<"enemies_array">];
    floors[0] = Pool(*this, {
        Foe{&script<"EnemyToxic">, Struct({{v<"hp">, 25}, {v<"at_time">, 1.5}, {v<"poison">, 1}})},
        Foe{&script<"EnemyMicroRat">, Struct({{v<"hp">, 25}, {v<"at_time">, 2}, {v<"radiation">, 1}})},
        Foe{&script<"EnemyGobbo">, Struct({{v<"hp">, 20}, {v<"at_time">, 1.5}, {v<"attack">, 1}, {v<"attack_max_range">, 5}})},
        Foe{&script<"EnemyBum">,
            Struct({{v<"hp">, 25}, {v<"at_time">, 2.5}, {v<"attack">, 2}, {v<"steal">, Call(fn<"irandom_range">, 1, 4)}})},
        Foe{&script<"EnemyTrash">,
            Struct({{v<"hp">, 20}, {v<"at_time">, 1.5}, {v<"attack">, 4}, {v<"gold">, Call(fn<"irandom_range">, 1, 2)}})},
        Foe{&script<"EnemyTrashSlime">, Struct({{v<"hp">, 30}, {v<"at_time">, 2.5}, {v<"attack">, 2}})},
        Foe{&script<"EnemyPlagueDoctor">, Struct({{v<"hp">, 25}, {v<"at_time">, 2}, {v<"attack">, 2}, {v<"ef_power">, 1}})},
    });
    floors[1] = Pool(*this, {
        Foe{&script<"EnemyToxic">, Struct({{v<"hp">, 40}, {v<"at_time">, 1}, {v<"poison">, 2}})},
        Foe{&script<"EnemyPlagueDoctor">, Struct({{v<"hp">, 60}, {v<"at_time">, 1.5}, {v<"attack">, 2}, {v<"ef_power">, 2}})},
        Foe{&script<"EnemyRat">, Struct({{v<"hp">, 40}, {v<"at_time">, 3.5}, {v<"attack">, 1}})},
        Foe{&script<"EnemySplinter">, Struct({{v<"hp">, 45}, {v<"at_time">, 5}, {v<"attack">, 20}})},
        Foe{&script<"EnemyMushroomAxe">, Struct({{v<"hp">, 60}, {v<"at_time">, 3}, {v<"attack">, 1}, {v<"attack_up">, 1}})},
        Foe{&script<"EnemyMushroomGun">, Struct({{v<"hp">, 50}, {v<"at_time">, 3}, {v<"attack">, 1}})},
        Foe{&script<"EnemyMushroomHammer">, Struct({{v<"hp">, 55}, {v<"at_time">, 2.5}, {v<"attack">, 2}, {v<"poison">, 1}})},
    });
    self[v<"enemies_array">] = floors;
    encounter_pools::ShuffleFloorPools(*this);
    self[v<"events_array">] = encounter_pools::Array(*this, {15, 20, 21, 17, 18, 19, 23});
    const Value hero = Fight[v<"Hero">];
    hero[v<"Spell">][v<"Radiation">].Call(v<"Play">, hero, 0);
}

// SetEnemies(floor, stage): the floor's next pool enemy, or a last-phase slime once it is dry.
ZVS_METHOD(LevelSewers, SetEnemies) {
    Value enemy = encounter_pools::TakeEncounter(*this, Arg(0));
    if (enemy.IsUndefined()) enemy = New(script<"EnemySlimeX64">, sewers_level_cpp::kLastSlimePhase);
    return encounter_pools::Fighting(*this, enemy);
}

// SetBoss(floor): a new nuke bomb on the first floor, a new trash golem on the second.
ZVS_METHOD(LevelSewers, SetBoss) {
    const Value floor = Arg(0);
    const Value enemies = New(script<"List">);
    if (floor == 0) enemies.Call(v<"Add">, New(script<"EnemyNukeBomb">));
    if (floor == 1) enemies.Call(v<"Add">, New(script<"EnemyTrashGolem">));
    return enemies;
}

// SetNeutral(floor, stage): an event of the floor's list, each as likely; the rat teacher's
// lesson comes once a level, so drawing it strikes it from the second floor's list.
ZVS_METHOD(LevelSewers, SetNeutral) {
    using namespace sewers_level_cpp;
    using encounter_pools::Array;
    const Value floor = Arg(0);
    Value ids = Array(*this, {});
    if (floor == 0) ids = Array(*this, {14, 22, 15, 16, 20, 21});
    if (floor == 1) ids = self[v<"events_array">];
    const Value page = self.Call(v<"GetNeutralEvent">, ids);
    if (page.IsStruct() && page == Value(LevelControl[v<"EventFactory">][v<"AllArray">])[kSplinter]) {
        Value left = self[v<"events_array">];
        const Value at = Call(fn<"array_get_index">, left, kSplinter);
        if (at >= 0) Call(fn<"array_delete">, left, at, 1);
        self[v<"events_array">] = left;
    }
    return page;
}

// Draw(): the template's room with the walls drifting at nine tenths of the floor's pace and a
// row of pipes standing on the floor strip.
ZVS_METHOD(LevelSewers, Draw) {
    using namespace sewers_level_cpp;
    self.Call(v<"SetDrawStat">);
    Call(fn<"draw_sprite_tiled_ext">, kTiledBackdrop, 1, 0, 0, 1, 1, kWhite, 1);
    const Value w = Call(fn<"min">, self[v<"wall_width">], self[v<"floor_width">], self[v<"bottom_width">]);
    const Value pipes = encounter_pools::Array(*this, {160, 469});
    const Value frames = self[v<"random_index">];
    for (int32_t i = -2; Value(i) < Value(kColumnsAhead) + (-Value(self[v<"draw_x">])) / w; ++i) {
        Value y = self[v<"draw_y">];
        const Value frame = frames[std::abs(i) % frames.Length()];
        const Value x = self[v<"draw_x">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_wall">], frame, x * kWallDrift + Value(self[v<"wall_width">]) * i, y);
        y += self[v<"wall_height">];
        const Value pipe = pipes[self[v<"DrawFloor">].Read().AsInt32()];
        Call(fn<"draw_sprite">, pipe, frame, x + Call(fn<"sprite_get_width">, pipe) * i, y - Call(fn<"sprite_get_height">, pipe));
        Call(fn<"draw_sprite">, self[v<"cur_spr_floor">], frame, x + Value(self[v<"floor_width">]) * i, y);
        y += self[v<"floor_height">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_bottom">], frame, x + Value(self[v<"bottom_width">]) * i, y);
    }
    for (const VarName* door : std::initializer_list<const VarName*>{&v<"cur_spr_front_door">, &v<"cur_spr_back_door">, &v<"cur_spr_door">})
        Call(fn<"draw_sprite">, self[*door], 0, self[v<"draw_x">], self[v<"draw_y">]);
}

}  // namespace level
