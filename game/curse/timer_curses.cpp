// Curses on a fight's time: a countdown that kills the hero when it runs out, and no bullet time.
#include "game/curse/curse_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace curse {

using namespace zvs;
using namespace objects;

namespace timer_curses_cpp {
// The buff icon sheet of the countdown and its frame.
constexpr int32_t kTimerIcons = 1093;
constexpr int32_t kTimerFrame = 7;
}  // namespace timer_curses_cpp

// --- CurseWinOrDie: every fight on a timer; the hero dies when it reaches 0 ---

// The timer runs on fight time, so a slowed game slows the countdown too.
ZVS_FUNCTION_OF(CurseWinOrDieBuff, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Creator">].Call(v<"TimeToDie">));
}
ZVS_FUNCTION_OF(CurseWinOrDieBuff, TimeEnd) { self[v<"Owner">].Call(v<"Died">); }
// Won or lost, the next fight starts with the full time.
ZVS_FUNCTION_OF(CurseWinOrDieBuff, FightEnd) {
    self[v<"SetTime">] = self[v<"Creator">].Call(v<"TimeToDie">);
    self[v<"Time">] = self[v<"SetTime">];
}
ZVS_FUNCTION_OF(CurseWinOrDieBuff, GetDrawVar) {
    Value vars = Call(fn<"array_create">, 0);
    vars.Push(timer_curses_cpp::kTimerIcons);
    vars.Push(timer_curses_cpp::kTimerFrame);
    vars.Push(Call(script<"get_time">, self[v<"Time">]));
    return vars;
}

ZVS_CONSTRUCTOR(CurseWinOrDie) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Name">] = "WinOrDie";
    buff[v<"Activate">] = Method(m::CurseWinOrDieBuff::Activate, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CurseWinOrDieBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::CurseWinOrDieBuff::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CurseWinOrDieBuff::GetDrawVar, buff.Object());
}
ZVS_METHOD(CurseWinOrDie, TimeToDie) { return AtLevel(self, {15, 15, 10, 5}); }
ZVS_METHOD(CurseWinOrDie, GetNum) { return self.Call(v<"TimeToDie">); }

// --- CurseBulletTimeOff: bullet time switched off again at every update of the hero ---

ZVS_FUNCTION_OF(CurseBulletTimeOffBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(CurseBulletTimeOffBuff, Update) { oTime[v<"Slowdown">] = false; }

ZVS_CONSTRUCTOR(CurseBulletTimeOff) {
    Inherit(script<"StructCurse">);
    self[v<"MaxLvl">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseBulletTimeOffBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseBulletTimeOffBuff::Update, buff.Object());
}

}  // namespace curse
