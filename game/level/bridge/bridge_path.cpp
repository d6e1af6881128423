// The bridge's path choice on reaching the second floor, and its room. The gun path arms the
// giant hand, deals every fight of the floor anew from the stronger pool and equips two artifacts
// of the run's pool at once; the eyes path gives the hand its eyes and, for the rest of the run,
// lets every fighter that dies in battle (a flesh excepted) leave a flesh on its side and draw
// the player a card.
#include <cstdlib>
#include <initializer_list>

#include "game/level/path_gifts.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace bridge_path_cpp {
constexpr int32_t kFight = 0;
constexpr int32_t kGun = 1, kEyes = 2;
constexpr int32_t kArtifactsGiven = 2;
constexpr int32_t kTiledBackdrop = 989;
constexpr int32_t kWallOverlay = 711;
constexpr int32_t kWhite = 16777215;
constexpr int32_t kColumnsAhead = 10;
// The wall row follows the view at half its motion: it seems further away.
constexpr double kWallDepth = 0.5;
}  // namespace bridge_path_cpp

// The flesh effect: on the fight's dead-in-battle list from the eyes choice on.
ZVS_FUNCTION_OF(LevelBridge, FleshActivate) { self.Call(v<"SubDeadInBattle">); }
ZVS_FUNCTION_OF(LevelBridge, FleshDeadInBattle) {
    const Value fighter = Arg(0);
    if (Value(fighter[v<"Name">]) == Value("Flesh")) return;
    path_gifts::FleshFromTheFallen(*this, fighter);
}

// ChangePathFunc(path), through the level's own method: path 1 (gun) or 2 (eyes), on reaching
// the second floor only; any other path just empties the boss stage.
ZVS_FUNCTION_OF(LevelBridge, TakePath) {
    using namespace bridge_path_cpp;
    const Value path = Arg(0);
    const Value floor = self[v<"Floor">];
    if (!(floor == 1)) return;
    const Value stages = Value(self[v<"ArrayEvents">])[floor.AsInt32()];
    const Value boss = path_gifts::EmptiedBossStage(*this);
    if (path == kGun) {
        boss[v<"Enemies">].Call(v<"Add">, New(script<"EnemyGiantHandGun">));
        path_gifts::EquipRunArtifacts(*this, kArtifactsGiven);
        Value alternative = self[v<"enemies_alt1">];
        for (int32_t i = 0; Value(i) < stages.Call(v<"Length">); ++i) {
            const Value stage = stages.Call(v<"Find">, i);
            if (!(Value(stage[v<"Type">]) == kFight)) continue;
            stage[v<"Enemies">].Call(v<"Clear">);
            stage[v<"Enemies">].Call(v<"AddArray">, Call(fn<"array_pop">, alternative));
        }
    }
    if (path == kEyes) {
        boss[v<"Enemies">].Call(v<"Add">, New(script<"EnemyGiantHandEyes">));
        const Value buff = New(script<"Buff">);
        const Obj bound = buff.Object();
        buff[v<"Activate">] = Method(m::LevelBridge::FleshActivate, bound);
        buff[v<"DeadInBattle">] = Method(m::LevelBridge::FleshDeadInBattle, bound);
        buff.Call(v<"InitEvent">, Value(self));
    }
}

// Draw(), through the level's own method: the backdrop tiled, then columns from two widths left
// of the background to ten widths past the view: the wall (at half the background's shift) with
// the overlay over it, the floor strip and the bottom strip, each column one frame of the tile
// sequence; last the doors.
ZVS_FUNCTION_OF(LevelBridge, DrawRoom) {
    using namespace bridge_path_cpp;
    self.Call(v<"SetDrawStat">);
    Call(fn<"draw_sprite_tiled_ext">, kTiledBackdrop, 1, 0, 0, 1, 1, kWhite, 1);
    const Value w = Call(fn<"min">, self[v<"wall_width">], self[v<"floor_width">], self[v<"bottom_width">]);
    const Value frames = self[v<"random_index">];
    for (int32_t i = -2; Value(i) < Value(kColumnsAhead) + (-Value(self[v<"draw_x">])) / w; ++i) {
        // The runtime's own remainder: an empty sequence is a script error, not a crash.
        const Value frame = frames[(Value(std::abs(i)) % frames.Length()).AsInt32()];
        const Value x = self[v<"draw_x">];
        Value y = self[v<"draw_y">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_wall">], frame, x * kWallDepth + Value(self[v<"wall_width">]) * i, y);
        Call(fn<"draw_sprite">, kWallOverlay, 0, x + Value(self[v<"wall_width">]) * i, y);
        y += self[v<"wall_height">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_floor">], frame, x + Value(self[v<"floor_width">]) * i, y);
        y += self[v<"floor_height">];
        Call(fn<"draw_sprite">, self[v<"cur_spr_bottom">], frame, x + Value(self[v<"bottom_width">]) * i, y);
    }
    for (const VarName* door : std::initializer_list<const VarName*>{&v<"cur_spr_front_door">, &v<"cur_spr_back_door">, &v<"cur_spr_door">})
        Call(fn<"draw_sprite">, self[*door], 0, self[v<"draw_x">], self[v<"draw_y">]);
}

}  // namespace level
