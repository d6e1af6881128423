// The bridge's path choice on reaching the second floor, and its room. The gun path arms the
// giant hand, deals every fight of the floor anew from the stronger pool and equips two artifacts
// of the run's pool at once; the eyes path gives the hand its eyes and, for the rest of the run,
// lets every fighter that dies in battle (a flesh excepted) leave a flesh on its side and draw
// the player a card.
#include "game/level/path_gifts.h"
#include "game/level/room_columns.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;
using namespace objects;

namespace bridge_path_cpp {
constexpr int32_t kFight = 0;
constexpr int32_t kGun = 1, kEyes = 2;
constexpr int32_t kArtifactsGiven = 2;
constexpr int32_t kWallOverlay = 711;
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
    room_columns::DrawOverlaidColumns(*this, kWallDepth, kWallOverlay, 0);
}

}  // namespace level
