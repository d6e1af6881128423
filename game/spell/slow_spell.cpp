// The slow: a "SpdDown" buff on the fighter given, every cast a buff of its own, lengthening its
// attack time by a share that may be a method asked every frame. Nothing of a caster enters it,
// so the spell has no caster.
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace slow_spell {
constexpr int64_t kSlowFace = 6;
constexpr int32_t kSlowIcon = 2;
constexpr int32_t kSlowSprite = 1007;
constexpr int32_t kSlowSound = 23;
}  // namespace slow_spell

ZVS_FUNCTION_OF(SlowBuff, Activate) {
    self.Call(v<"SubUpdate">);
    const Value time = self[v<"Time">];
    if (time.IsNumber() && time > 0) self.Call(v<"SubTime">, time);
    if (kit::IsTrue(self[v<"Drawing">])) self.Call(v<"SubDraw">);
}

ZVS_FUNCTION_OF(SlowBuff, Update) {
    const Value coefficient = self[v<"AttackCoeff">];
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"PercentUp">] += coefficient.IsMethod() ? Invoke(coefficient) : coefficient;
}

ZVS_FUNCTION_OF(SlowBuff, GetDrawVar) { return kit::Icon(Call(fn<"array_create">, 0), slow_spell::kSlowIcon, kit::kNoFigure); }

ZVS_CONSTRUCTOR(SpellAttackSpeedDown) {}

// Play(target, coefficient, time, drawing): the new buff, created and owned by the target.
ZVS_METHOD(SpellAttackSpeedDown, Play) {
    const Value target = Arg(0);
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "SpdDown";
    buff[v<"Type">] = kit::Int64(kit::kDebuff);
    buff[v<"AttackCoeff">] = Arg(1);
    buff[v<"Drawing">] = Arg(3);
    buff[v<"Time">] = Arg(2);
    buff[v<"Activate">] = Method(m::SlowBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::SlowBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::SlowBuff::GetDrawVar, buff.Object());
    if (kit::IsTrue(Arg(3))) New(script<"StructEffect">, target, slow_spell::kSlowSprite, slow_spell::kSlowSound);
    buff.Call(v<"Init">, target);
    return buff;
}

ZVS_METHOD(SpellAttackSpeedDown, GetDrawVar) {
    return kit::Face(Call(fn<"array_create">, 0), slow_spell::kSlowFace, Call(script<"get_percent_spd_string">, Arg(0)));
}

}  // namespace spell
