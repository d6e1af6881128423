// How the caster's next blows land and how fast they come: crit charges (all spent by the next
// attack), berserk (a buff per cast: twice as fast, half again as vulnerable) and combo (one
// "Combo" buff whose stacks shorten the attack time, one stack used by each attack).
#include <algorithm>

#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace crit_spells {
constexpr int64_t kCritFace = 19;
constexpr int64_t kBerserkFace = 15;
constexpr int64_t kComboFace = 27;
constexpr int32_t kBerserkIcon = 8;
constexpr int32_t kComboIcon = 26;
constexpr int32_t kCritSprite = 593;
constexpr int32_t kComboSprite = 621;
constexpr int32_t kCastSound = 126;
constexpr int32_t kSpeedSprite = 611;
// The berserk aura: its start, loop and end.
constexpr int32_t kAuraStart = 957;
constexpr int32_t kAuraLoop = 627;
constexpr int32_t kAuraEnd = 900;
constexpr int32_t kAuraSound = 66;
constexpr double kBerserkSpeed = 1.0;
constexpr double kBerserkVulnerability = 0.5;
// An attack never comes faster than once a frame.
constexpr double kOneFrame = 1.0 / 60.0;
}  // namespace crit_spells

ZVS_CONSTRUCTOR(SpellCrit) { self[v<"Fighter">] = Arg(0); }

// Play(charges): the next attack is a critical hit, multiplied by the charges + 1.
ZVS_METHOD(SpellCrit, Play) {
    const Value fighter = self[v<"Fighter">];
    fighter[v<"Stat">][v<"Crit">].Call(v<"Add">, Arg(0));
    New(script<"StructEffect">, fighter, crit_spells::kCritSprite, crit_spells::kCastSound);
}

ZVS_METHOD(SpellCrit, GetDrawVar) { return kit::Face(Call(fn<"array_create">, 0), crit_spells::kCritFace, Arg(0)); }

ZVS_METHOD(SpellCrit, Text) { return Call(script<"GetTextKeyWord">, "Crit", Call(script<"get_percent">, 1)); }

// --- berserk ---

ZVS_FUNCTION_OF(BerserkBuff, Activate) {
    self[v<"AttackTimePercent">] = crit_spells::kBerserkSpeed;
    self[v<"VulnerabilityPercent">] = crit_spells::kBerserkVulnerability;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    const Value time = self[v<"_time">];
    if (!time.IsUndefined()) self.Call(v<"SubTime">, time);
    self.Call(v<"SubDie">);
    const Value owner = self[v<"Owner">];
    self[v<"EffectSpd">] = New(script<"StructEffect">, owner, crit_spells::kSpeedSprite);
    const Value aura = New(script<"StructEffect">, owner, crit_spells::kAuraStart, crit_spells::kAuraSound);
    aura.Call(v<"SetLoopEffect">, crit_spells::kAuraStart, crit_spells::kAuraLoop, crit_spells::kAuraEnd);
    self[v<"Effect">] = aura;
}

ZVS_FUNCTION_OF(BerserkBuff, Update) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    stat[v<"AttackTime">][v<"PercentDown">] += self[v<"AttackTimePercent">];
    stat[v<"Vulnerability">][v<"Percent">] += self[v<"VulnerabilityPercent">];
}

ZVS_FUNCTION_OF(BerserkBuff, PreClear) { self[v<"Effect">].Call(v<"LoopEnd">); }

ZVS_FUNCTION_OF(BerserkBuff, GetDrawVar) { return kit::Icon(Call(fn<"array_create">, 0), crit_spells::kBerserkIcon, 0); }

ZVS_CONSTRUCTOR(SpellBerserk) {
    self[v<"Fighter">] = Arg(0);
    self[v<"buff">] = noone;
}

// Play(time): a new "Berserk" buff each cast (9998 lasts the fight, -1 beyond it); kept as buff.
ZVS_METHOD(SpellBerserk, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"buff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"_time">] = Arg(0);
    buff[v<"Name">] = "Berserk";
    buff[v<"Activate">] = Method(m::BerserkBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::BerserkBuff::Update, buff.Object());
    buff[v<"PreClear">] = Method(m::BerserkBuff::PreClear, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::BerserkBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self[v<"Fighter">]);
    return buff;
}

ZVS_METHOD(SpellBerserk, GetDrawVar) { return kit::Face(Call(fn<"array_create">, 0), crit_spells::kBerserkFace, Arg(0)); }

ZVS_METHOD(SpellBerserk, Text) {
    return Call(script<"GetTextKeyWord">, "Berserk", Call(script<"get_percent">, crit_spells::kBerserkSpeed),
                Call(script<"get_percent">, crit_spells::kBerserkVulnerability));
}

// --- combo ---

ZVS_FUNCTION_OF(ComboBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPreAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
}

// Takes the combo stat's seconds off the attack time, never below one frame; whatever else has
// changed the attack time earlier in the frame is read first.
ZVS_FUNCTION_OF(ComboBuff, Update) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    const Value attackTime = stat[v<"AttackTime">];
    const double time = attackTime.Call(v<"Get">).AsReal();
    const double extra = attackTime[v<"Extra">].AsReal();
    const double combo = stat[v<"ComboBoy">].Call(v<"Get">).AsReal();
    attackTime[v<"Extra">] = std::max(crit_spells::kOneFrame - time, extra - combo);
}

// Each attack uses a stack; the last one ends the buff.
ZVS_FUNCTION_OF(ComboBuff, PreAttack) {
    self[v<"Stack">] -= 1;
    self[v<"Owner">][v<"Buffs">].Call(v<"TriggerComboProc">, self);
    if (self[v<"Stack">] <= 0) self.Call(v<"End">);
}

ZVS_FUNCTION_OF(ComboBuff, GetDrawVar) { return kit::Icon(Call(fn<"array_create">, 0), crit_spells::kComboIcon, self[v<"Stack">]); }

ZVS_CONSTRUCTOR(SpellCombo) { self[v<"Fighter">] = Arg(0); }

// Play(stacks = 1): unscaled stacks on the caster's one "Combo" buff; that buff.
ZVS_METHOD(SpellCombo, Play) {
    const Value fighter = self[v<"Fighter">];
    Value buff = fighter[v<"Buffs">].Call(v<"FindByName">, "Combo");
    if (buff == noone) {
        buff = New(script<"Buff">);
        buff[v<"Type">] = kit::Int64(kit::kBenefit);
        buff[v<"Name">] = "Combo";
        buff[v<"Stack">] = 0;
        buff[v<"Activate">] = Method(m::ComboBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::ComboBuff::Update, buff.Object());
        buff[v<"PreAttack">] = Method(m::ComboBuff::PreAttack, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::ComboBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, fighter);
    }
    buff[v<"Stack">] += kit::Or(Arg(0), 1);
    New(script<"StructEffect">, fighter, crit_spells::kComboSprite, crit_spells::kCastSound);
    return buff;
}

ZVS_METHOD(SpellCombo, GetDrawVar) { return kit::FaceOne(Call(fn<"array_create">, 0), crit_spells::kComboFace, Arg(0)); }

ZVS_METHOD(SpellCombo, Count) {
    const Value buff = self[v<"Fighter">][v<"Buffs">].Call(v<"FindByName">, "Combo");
    return buff == noone ? Value(0) : Value(buff[v<"Stack">]);
}

ZVS_METHOD(SpellCombo, Text) { return Call(script<"GetTextKeyWord">, "Combo", 1); }

}  // namespace spell
