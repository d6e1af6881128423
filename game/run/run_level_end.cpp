// A level's end: Lose (the hero fell for good) and WinLevel (the level's last stage won), each
// making its end screen; in New Game Plus a won level but the last leads to a curse pick and the
// next level instead. CompleteLevel records a won level, pays its reward once per hero and tells
// the level-win buffs; EndPlusRun uploads a New Game Plus run's standing to the "NGP" board with
// the score buffer (win flag, hero, levels completed, floor, seconds) attached.
#include <algorithm>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace run {

using namespace zvs;
using namespace objects;

namespace run_level_end_cpp {
constexpr int32_t kLastPlusLevel = 15;
constexpr int32_t kBufferSize = 256;
constexpr int32_t kBufferFixed = 0;
constexpr int32_t kTypeBool = 10;
constexpr int32_t kTypeU8 = 1;
constexpr int32_t kTypeU32 = 5;
constexpr int32_t kSecondsKept = 30000;
constexpr int32_t kBonusFrom = 9999;
constexpr int32_t kPerLevel = 100000;
constexpr int32_t kPerFloor = 10000;
constexpr int32_t kWon = 10000000;
constexpr int32_t kFramesPerSecond = 60;
}  // namespace run_level_end_cpp

ZVS_FUNCTION_OF(oControl, LoseStart) {
    Call(fn<"instance_create_layer">, 0, 0, "ButtonsUI", oLose);
    oHand[v<"CardShow">] = "No";
    self.Call(v<"EndPlusRun">);
}

ZVS_FUNCTION_OF(oControl, WinLevelStart) {
    if (Value(Meta[v<"PlusMode">]).AsBool() && Value(Meta[v<"LevelChosen">]) != Value(run_level_end_cpp::kLastPlusLevel)) {
        oArtifactGiver[v<"CurseMode">] = true;
        const Value machine = self[v<"State">];
        machine.Call(v<"Change">, Value(machine[v<"GetNewArtifact">]));
        return;
    }
    Call(fn<"instance_create_layer">, 0, 0, "UI", oWin);
    self.Call(v<"EndPlusRun">, true);
    self.Call(v<"CompleteLevel">);
    oHand[v<"CardShow">] = "No";
}

// EndPlusRun(win = false): the standing at this moment, New Game Plus only. The upload takes the
// buffer's bytes at the call; the buffer goes right after.
ZVS_FUNCTION_OF(oControl, EndPlusRun) {
    using namespace run_level_end_cpp;
    const bool win = !Value(Arg(0)).IsUndefined() && Value(Arg(0)).AsBool();
    if (!Value(Meta[v<"PlusMode">]).AsBool()) return;
    const Value buffer = Call(fn<"buffer_create">, kBufferSize, kBufferFixed, 1);
    const int64_t seconds = Call(fn<"int64">, oTime[v<"Time">]).AsInt64() / kFramesPerSecond;
    const int64_t bonus = std::max<int64_t>(kBonusFrom - seconds, 0);
    const Value floor = Global()[v<"ThisLevel">][v<"Floor">];
    Value score = Value(Meta[v<"PlusLevelCompleted">]) * kPerLevel + floor * kPerFloor + Value(bonus);
    if (win) score = Value(kWon + bonus);
    Call(fn<"buffer_write">, buffer, kTypeBool, win);
    Call(fn<"buffer_write">, buffer, kTypeU8, Meta[v<"HeroChosen">]);
    Call(fn<"buffer_write">, buffer, kTypeU8, Meta[v<"PlusLevelCompleted">]);
    Call(fn<"buffer_write">, buffer, kTypeU8, floor);
    Call(fn<"buffer_write">, buffer, kTypeU32, Value(std::min<int64_t>(seconds, kSecondsKept)));
    Meta[v<"upload_ID">] = Call(fn<"steam_upload_score_buffer">, "NGP", score, buffer);
    Call(fn<"buffer_delete">, buffer);
}

// CompleteLevel(): the level's first win opens what it opens; each hero's first win of it pays
// the reward (before the save, so that the gold is saved); the level-win buffs hear of it last.
ZVS_FUNCTION_OF(oControl, CompleteLevel) {
    const Value entry = Meta[v<"LevelStructChosen">];
    const Value hero = Meta[v<"HeroChosen">];
    if (!Value(entry[v<"Completed">]).AsBool()) {
        entry[v<"Completed">] = true;
        Meta[v<"Levels">].Call(v<"CheckOpen">);
    }
    if (!entry.Call(v<"CompletedByHeroGet">, hero).AsBool()) {
        entry.Call(v<"CompletedByHeroSet">, hero, true);
        Fight[v<"Hero">][v<"Spell">][v<"Earn">].Call(v<"Play">, Value(entry[v<"Reward">]));
    }
    Meta.Call(v<"ColculateTickets">);
    Meta.Call(v<"SaveData">);
    const Value buffs = Value(Fight[v<"ListBuffLevelWin">]).Call(v<"GetArray">);
    for (Value buff : buffs.Elements()) buff.Call(v<"LevelWin">);
}

}  // namespace run
