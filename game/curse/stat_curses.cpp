// Curses on the hero's numbers: smaller defensive gains, a lower attack, fewer cards taken, and
// radiation before every fight.
#include <initializer_list>

#include "game/curse/curse_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace curse {

using namespace zvs;

// --- CurseReduceDefense: what spells add to the defences, and the summons' health, scaled down ---

// The factors were reset to 1 earlier in the same update, so each is a constant share.
ZVS_FUNCTION_OF(CurseReduceDefenseBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(CurseReduceDefenseBuff, Update) {
    const Value stats = self[v<"Owner">][v<"Stat">];
    const Value curse = self[v<"Creator">];
    for (const VarName* name : std::initializer_list<const VarName*>{&v<"Armor">, &v<"Heal">, &v<"Dodge">, &v<"Block">, &v<"Parry">}) {
        const Value stat = stats[*name];
        stat[v<"PercentAdd">] = Value(stat[v<"PercentAdd">]) * curse.Call(v<"GetPercent">);
    }
    const Value summons = stats[v<"SummonBoy">];
    summons[v<"PercentHp">] = Value(summons[v<"PercentHp">]) * curse.Call(v<"GetPercent">);
}

ZVS_CONSTRUCTOR(CurseReduceDefense) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseReduceDefenseBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseReduceDefenseBuff::Update, buff.Object());
}
ZVS_METHOD(CurseReduceDefense, PercentReduce) { return AtLevel(self, {0.2, 0.2, 0.5, 0.99}); }
ZVS_METHOD(CurseReduceDefense, GetPercent) { return Value(1) - self.Call(v<"PercentReduce">); }
ZVS_METHOD(CurseReduceDefense, GetNum) { return Call(script<"get_percent">, self.Call(v<"PercentReduce">)); }

// --- CurseReduceAttack: the attack lower by a number each update, not clamped ---

ZVS_FUNCTION_OF(CurseReduceAttackBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(CurseReduceAttackBuff, Update) {
    const Value attack = self[v<"Owner">][v<"Stat">][v<"Attack">];
    attack[v<"Extra">] -= self[v<"Creator">].Call(v<"AttackReduce">);
}

ZVS_CONSTRUCTOR(CurseReduceAttack) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseReduceAttackBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseReduceAttackBuff::Update, buff.Object());
}
ZVS_METHOD(CurseReduceAttack, AttackReduce) { return AtLevel(self, {1, 1, 10, 99}); }
ZVS_METHOD(CurseReduceAttack, GetNum) { return self.Call(v<"AttackReduce">); }

// --- CurseReduceCardTake: fewer cards taken, once per copy and for good ---

ZVS_FUNCTION_OF(CurseReduceCardTakeBuff, Activate) {
    self[v<"Owner">][v<"Stat">][v<"CardTake">].Call(v<"Reduce">, self[v<"Creator">].Call(v<"ReduceCount">));
}

ZVS_CONSTRUCTOR(CurseReduceCardTake) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseReduceCardTakeBuff::Activate, buff.Object());
}
ZVS_METHOD(CurseReduceCardTake, ReduceCount) { return AtLevel(self, {1, 1, 2, 3}); }
ZVS_METHOD(CurseReduceCardTake, GetNum) { return self.Call(v<"ReduceCount">); }

// --- CurseRadiation: the hero irradiates itself as every fight begins ---

ZVS_FUNCTION_OF(CurseRadiationBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(CurseRadiationBuff, PreFightStart) {
    const Value hero = self[v<"Owner">];
    hero[v<"Spell">][v<"Radiation">].Call(v<"Play">, hero, self[v<"Creator">].Call(v<"Radiation">));
}

ZVS_CONSTRUCTOR(CurseRadiation) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseRadiationBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::CurseRadiationBuff::PreFightStart, buff.Object());
}
ZVS_METHOD(CurseRadiation, Radiation) { return AtLevel(self, {2, 2, 5, 10}); }
ZVS_METHOD(CurseRadiation, GetNum) { return self.Call(v<"Radiation">); }

}  // namespace curse
