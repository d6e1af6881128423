// Timed boosts of the caster's attacks: "AttackUp" adds to its attack, "SpdUp" divides its attack
// time. Every cast is a buff of its own and the boosts add up; an amount may be a method, asked
// anew in every frame so that the boost follows the fight.
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace boost_spells {
constexpr int64_t kAttackFace = 3;
constexpr int64_t kSpeedFace = 5;
constexpr int32_t kAttackIcon = 3;
constexpr int32_t kSpeedIcon = 1;
constexpr int32_t kAttackSprite = 1040;
constexpr int32_t kSpeedSprite = 611;
constexpr int32_t kBoostSound = 126;

// A timed subscription for a time that may be missing: none.
void SubTimeIfGiven(Obj buff, const Value& time) {
    if (!time.IsUndefined()) buff.Call(v<"SubTime">, time);
}
}  // namespace boost_spells

ZVS_FUNCTION_OF(AttackUpBuff, Activate) {
    self.Call(v<"SubUpdate">);
    boost_spells::SubTimeIfGiven(self, self[v<"_time">]);
    if (kit::IsTrue(self[v<"Drawing">])) self.Call(v<"SubDraw">);
}

ZVS_FUNCTION_OF(AttackUpBuff, Amount) {
    const Value extra = self[v<"AttackExtra">];
    return extra.IsMethod() ? Invoke(extra) : extra;
}

// Added to the attack before its percentages, again every frame after the reset.
ZVS_FUNCTION_OF(AttackUpBuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += Call(m::AttackUpBuff::Amount);
}

ZVS_FUNCTION_OF(AttackUpBuff, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), boost_spells::kAttackIcon, Call(m::AttackUpBuff::Amount));
}

ZVS_CONSTRUCTOR(SpellAttackAdd) { self[v<"Fighter">] = Arg(0); }

// Play(amount, time, drawing): the new "AttackUp" buff; no defaults.
ZVS_METHOD(SpellAttackAdd, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "AttackUp";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"AttackExtra">] = Arg(0);
    buff[v<"Drawing">] = Arg(2);
    buff[v<"_time">] = Arg(1);
    buff[v<"Activate">] = Method(m::AttackUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::AttackUpBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::AttackUpBuff::GetDrawVar, buff.Object());
    if (kit::IsTrue(Arg(2))) New(script<"StructEffect">, fighter, boost_spells::kAttackSprite, boost_spells::kBoostSound);
    buff.Call(v<"Init">, fighter);
    return buff;
}

// The amount as passed, unscaled.
ZVS_METHOD(SpellAttackAdd, GetDrawVar) { return kit::Face(Call(fn<"array_create">, 0), boost_spells::kAttackFace, Arg(0)); }

ZVS_FUNCTION_OF(SpeedUpBuff, Activate) {
    self.Call(v<"SubUpdate">);
    const Value time = self[v<"Time">];
    if (time.IsNumber() && time >= 0) self.Call(v<"SubTime">, time);
    if (kit::IsTrue(self[v<"Drawing">])) self.Call(v<"SubDraw">);
}

// Raises the attack time's divisor: with nothing else, a coefficient c divides it by 1 + c.
ZVS_FUNCTION_OF(SpeedUpBuff, Update) {
    const Value coefficient = self[v<"AttackCoeff">];
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentDown">] += coefficient.IsMethod() ? Invoke(coefficient) : coefficient;
}

ZVS_FUNCTION_OF(SpeedUpBuff, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), boost_spells::kSpeedIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(SpellAttackSpeedUp) { self[v<"Fighter">] = Arg(0); }

// Play(coefficient, time, drawing): the new "SpdUp" buff; no defaults.
ZVS_METHOD(SpellAttackSpeedUp, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "SpdUp";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"AttackCoeff">] = Arg(0);
    buff[v<"Drawing">] = Arg(2);
    buff[v<"Time">] = Arg(1);
    buff[v<"Activate">] = Method(m::SpeedUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::SpeedUpBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::SpeedUpBuff::GetDrawVar, buff.Object());
    if (kit::IsTrue(Arg(2))) New(script<"StructEffect">, fighter, boost_spells::kSpeedSprite, boost_spells::kBoostSound);
    buff.Call(v<"Init">, fighter);
    return buff;
}

ZVS_METHOD(SpellAttackSpeedUp, GetDrawVar) {
    return kit::Face(Call(fn<"array_create">, 0), boost_spells::kSpeedFace, Call(script<"get_percent_spd_string">, Arg(0)));
}

}  // namespace spell
