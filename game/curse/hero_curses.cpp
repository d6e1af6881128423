// Curses on the hero and the game: a smaller maximum health, an attack time pinned to a number
// of seconds, and a game that stutters.
#include "game/curse/curse_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace curse {

using namespace zvs;

namespace hero_curses_cpp {
constexpr double kFullSpeed = 60;
constexpr double kDropChance = 1.0 / 360;
constexpr int32_t kSlowest = 5, kFastestDrop = 30;
}  // namespace hero_curses_cpp

// --- CurseReduceMaxHp: half the maximum health while held at level 1; at level 2 a maximum of 1
// written into the stat for good ---

ZVS_FUNCTION_OF(CurseReduceMaxHpBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(CurseReduceMaxHpBuff, Update) {
    const Value curse = self[v<"Creator">];
    const Value maxHp = self[v<"Owner">][v<"Stat">][v<"MaxHp">];
    if (Value(curse[v<"Lvl">]) == Value(1)) maxHp[v<"Percent">] = Value(maxHp[v<"Percent">]) * curse.Call(v<"GetPercent">);
    if (Value(curse[v<"Lvl">]) == Value(2)) maxHp.Call(v<"Set">, 1);
}

ZVS_CONSTRUCTOR(CurseReduceMaxHp) {
    Inherit(script<"StructCurse">);
    self[v<"MaxLvl">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseReduceMaxHpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseReduceMaxHpBuff::Update, buff.Object());
}
ZVS_METHOD(CurseReduceMaxHp, PercentReduce) { return AtLevel(self, {0.5, 0.5, 0.99}); }
ZVS_METHOD(CurseReduceMaxHp, GetPercent) { return Value(1) - self.Call(v<"PercentReduce">); }
ZVS_METHOD(CurseReduceMaxHp, GetNum) { return Call(script<"get_percent">, self.Call(v<"PercentReduce">)); }

// --- CurseSetAttackSpeed: the attack time pinned after every other change of the frame ---

ZVS_FUNCTION_OF(CurseSetAttackSpeedBuff, Activate) { self.Call(v<"SubPostUpdate">); }
ZVS_FUNCTION_OF(CurseSetAttackSpeedBuff, PostUpdate) {
    const Value time = self[v<"Owner">][v<"Stat">][v<"AttackTime">];
    time.Call(v<"Set">, self[v<"Creator">].Call(v<"SpdSet">));
    time[v<"Extra">] = 0;
    time[v<"Percent">] = 1;
    time[v<"PercentUp">] = 1;
    time[v<"PercentDown">] = 1;
}

ZVS_CONSTRUCTOR(CurseSetAttackSpeed) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseSetAttackSpeedBuff::Activate, buff.Object());
    buff[v<"PostUpdate">] = Method(m::CurseSetAttackSpeedBuff::PostUpdate, buff.Object());
}
ZVS_METHOD(CurseSetAttackSpeed, SpdSet) { return AtLevel(self, {1, 1, 2, 4}); }
ZVS_METHOD(CurseSetAttackSpeed, GetNum) { return self.Call(v<"SpdSet">); }

// --- CurseFpsDown: now and then the game drops to a crawl, then climbs back to full speed ---

// At or above full speed it only rolls for a drop; below, it climbs and never past full speed.
ZVS_FUNCTION_OF(CurseFpsDownBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(CurseFpsDownBuff, Update) {
    using namespace hero_curses_cpp;
    const Value speed = Call(fn<"game_get_speed">, 0);
    if (speed >= kFullSpeed) {
        if (Call(script<"check_chance">, kDropChance).AsBool())
            Call(fn<"game_set_speed">, Call(fn<"irandom_range">, kSlowest, kFastestDrop), 0);
        return;
    }
    Call(fn<"game_set_speed">, Call(script<"approach">, speed, Call(fn<"random_range">, 0.1, 1), kFullSpeed), 0);
}

ZVS_CONSTRUCTOR(CurseFpsDown) {
    Inherit(script<"StructCurse">);
    self[v<"MaxLvl">] = 1;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseFpsDownBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseFpsDownBuff::Update, buff.Object());
}

}  // namespace curse
