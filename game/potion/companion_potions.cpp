// Potions that bring fighters to the hero's side: a tank robot that stays with the hero from
// fight to fight.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace potion {

using namespace zvs;
using namespace objects;

namespace companion_potions_cpp {
constexpr int32_t kRobotHp = 25;
constexpr int32_t kRobotAttack = 4;
}  // namespace companion_potions_cpp

// --- PotionSummonRobot: a tank robot when a level starts (level 1) or at every floor's start
// (level 2); summoned for good, so a fight's end does not kill it ---

ZVS_FUNCTION_OF(PotionSummonRobotBuff, Activate) { self.Call(v<"SubStateEnd">); }
ZVS_FUNCTION_OF(PotionSummonRobotBuff, StateEnd) {
    using namespace companion_potions_cpp;
    if (!(Arg(0) == Value(oControl[v<"State">][v<"Started">]))) return;
    const Value lvl = self[v<"Creator">][v<"Lvl">];
    const bool levelStarts = Value(Global()[v<"ThisLevel">][v<"Floor">]) == Value(0);
    if (!((lvl == Value(1) && levelStarts) || lvl == Value(2))) return;
    const Value robot = New(script<"MobTankRobot">, Struct({{v<"hp">, kRobotHp}, {v<"attack">, kRobotAttack}}));
    const Value hero = self[v<"Owner">];
    hero[v<"Spell">][v<"Summon">].Call(v<"Play">, robot, hero[v<"Side">], false);
}

ZVS_CONSTRUCTOR(PotionSummonRobot) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionSummonRobotBuff::Activate, buff.Object());
    buff[v<"StateEnd">] = Method(m::PotionSummonRobotBuff::StateEnd, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace potion
