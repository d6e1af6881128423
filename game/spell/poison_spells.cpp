// Damage over time. Poison: one "Poison" buff whose stacks strike through the damage road at the
// first caster's interval, one stack fewer each strike, gone with the last stack or the fight.
// Radiation: one "Radiation" buff that drains a share of the maximum hit points past every
// defence while a fight is on, and stays from fight to fight until death or the level's end.
#include <cmath>

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;
using namespace objects;

namespace poison_spells {
constexpr int64_t kPoisonFace = 8;
constexpr int32_t kPoisonIcon = 10;
constexpr int32_t kRadiationIcon = 25;
constexpr int32_t kPoisonSprite = 959;
constexpr int32_t kPoisonSound = 109;
constexpr int32_t kStrikeSprite = 1010;
constexpr int32_t kStrikeSound = 203;
constexpr int32_t kRadiationSprite = 660;
constexpr int32_t kRadiationSound = 161;
constexpr int32_t kDrainSprite = 1149;
constexpr int32_t kDrainSound = 241;
// The keyword's interval: the base poison time, whatever the caster's.
constexpr double kKeywordInterval = 1.5;
// One stack drains the maximum hit points once in this many updates at normal speed.
constexpr int32_t kRadiationTiming = 75000;
}  // namespace poison_spells

// The interval is the first caster's poison time now; later casters change neither it nor the
// attacker.
ZVS_FUNCTION_OF(PoisonBuff, Activate) {
    self.Call(v<"SubTime">, self[v<"Creator">][v<"Stat">][v<"Poisonous">].Call(v<"GetTime">));
    self.Call(v<"SubDraw">);
    self[v<"Stack">] = 0;
}

// A strike for the stacks (the damage road rounds them), then one stack fewer and a new interval.
ZVS_FUNCTION_OF(PoisonBuff, TimeEnd) {
    if (self[v<"Stack">] > 0) {
        const Value owner = self[v<"Owner">];
        owner.Call(v<"GetDamage">, self[v<"Stack">], self[v<"Creator">]);
        New(script<"StructEffect">, owner, poison_spells::kStrikeSprite, poison_spells::kStrikeSound);
        self[v<"Stack">] = Call(fn<"max">, 0, self[v<"Stack">] - 1);
        self[v<"Time">] = self[v<"SetTime">];
    }
    if (self[v<"Stack">] <= 0) self.Call(v<"End">);
}

ZVS_FUNCTION_OF(PoisonBuff, GetDrawVar) { return kit::Icon(Call(fn<"array_create">, 0), poison_spells::kPoisonIcon, self[v<"Stack">]); }

ZVS_CONSTRUCTOR(SpellPoison) { self[v<"Fighter">] = Arg(0); }

// Play(target = caster's Target, amount = 1): stacks scaled by the poison stat; the target's
// buffs hear of the poison buff before they are added, the caster's after.
ZVS_METHOD(SpellPoison, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value target = kit::Or(Arg(0), fighter[v<"Target">]);
    const Value amount = fighter[v<"Stat">][v<"Poisonous">].Call(v<"ColculateAdd">, kit::Or(Arg(1), 1));
    const Value buffs = target[v<"Buffs">];
    Value buff = buffs.Call(v<"FindByName">, "Poison");
    if (buff == noone) {
        buff = New(script<"Buff">);
        buff[v<"Type">] = kit::Int64(kit::kDebuff);
        buff[v<"Name">] = "Poison";
        buff[v<"Activate">] = Method(m::PoisonBuff::Activate, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::PoisonBuff::GetDrawVar, buff.Object());
        buff[v<"TimeEnd">] = Method(m::PoisonBuff::TimeEnd, buff.Object());
        buff.Call(v<"Init">, fighter, target);
    } else {
        buffs.Call(v<"TriggerGetBuff">, buff);
    }
    buff[v<"Stack">] += amount;
    New(script<"StructEffect">, target, poison_spells::kPoisonSprite, poison_spells::kPoisonSound);
    fighter[v<"Buffs">].Call(v<"TriggerSpellPoison">, buff);
}

ZVS_METHOD(SpellPoison, GetDrawVar) {
    const Value amount = self[v<"Fighter">][v<"Stat">][v<"Poisonous">].Call(v<"ColculateAdd">, kit::Or(Arg(0), 1));
    return kit::Face(Call(fn<"array_create">, 0), poison_spells::kPoisonFace, amount);
}

ZVS_METHOD(SpellPoison, Text) { return Call(script<"GetTextKeyWord">, "Poison", poison_spells::kKeywordInterval); }

// Count(): the poison on the fight's enemy side, whoever casts.
ZVS_METHOD(SpellPoison, Count) {
    const Value enemies = Fight[v<"Enemies">];
    Value sum = 0;
    for (int32_t i = 0; i < enemies.Call(v<"Length">); ++i) {
        const Value buff = enemies.Call(v<"Find">, i)[v<"Buffs">].Call(v<"FindByName">, "Poison");
        if (buff != noone) sum += buff[v<"Stack">];
    }
    return sum;
}

// --- radiation ---

ZVS_FUNCTION_OF(RadiationBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
    self.Call(v<"SubStateEnd">);
    self.Call(v<"SubLevelWin">);
    self[v<"Stack">] = 0;
    self[v<"Damage">] = 0;
    self[v<"RadiationTiming">] = poison_spells::kRadiationTiming;
}

// The drain gathers while the fight is on and takes whole hit points straight from the owner;
// the ring of its icon shows how near the next one is.
ZVS_FUNCTION_OF(RadiationBuff, Update) {
    const Value state = Fight[v<"State">];
    if (state[v<"Current">] != Value(state[v<"Fighting">])) return;
    const Value owner = self[v<"Owner">];
    const Value maxHp = owner[v<"Stat">][v<"MaxHp">].Call(v<"Get">);
    self[v<"Damage">] += self[v<"Stack">] * maxHp * Global()[v<"TimeCoefficient">] / self[v<"RadiationTiming">];
    if (self[v<"Damage">] > 1) {
        const double damage = self[v<"Damage">].AsReal();
        owner[v<"Stat">][v<"Hp">].Call(v<"Reduce">, std::trunc(damage));
        self[v<"Damage">] = std::fmod(damage, 1.0);
        New(script<"StructEffect">, owner, poison_spells::kDrainSprite, poison_spells::kDrainSound);
    }
    self[v<"SetTime">] = 1;
    self[v<"Time">] = Value(1) - self[v<"Damage">];
}

// Only the end of the level-change state ends it.
ZVS_FUNCTION_OF(RadiationBuff, StateEnd) {
    if (Arg(0) == Value(oControl[v<"State">][v<"ChangeLevel">])) self.Call(v<"End">);
}

ZVS_FUNCTION_OF(RadiationBuff, LevelWin) { self.Call(v<"End">); }

ZVS_FUNCTION_OF(RadiationBuff, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), poison_spells::kRadiationIcon, self[v<"Stack">]);
}

ZVS_CONSTRUCTOR(SpellRadiation) { self[v<"Fighter">] = Arg(0); }

// Play(target, amount): a "ClearNextRadiation" on the target takes the next positive amount
// whole; otherwise the stacks move by the amount, never below 0.
ZVS_METHOD(SpellRadiation, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value target = Arg(0);
    const Value amount = Arg(1);
    const Value buffs = target[v<"Buffs">];
    const Value shield = buffs.Call(v<"FindByName">, "ClearNextRadiation");
    if (shield != noone && amount > 0) {
        shield.Call(v<"Clear">);
        return;
    }
    Value buff = buffs.Call(v<"FindByName">, "Radiation");
    if (buff == noone) {
        buff = New(script<"Buff">);
        buff[v<"Type">] = kit::Int64(kit::kDebuff);
        buff[v<"Name">] = "Radiation";
        buff[v<"Activate">] = Method(m::RadiationBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::RadiationBuff::Update, buff.Object());
        buff[v<"StateEnd">] = Method(m::RadiationBuff::StateEnd, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::RadiationBuff::GetDrawVar, buff.Object());
        buff[v<"LevelWin">] = Method(m::RadiationBuff::LevelWin, buff.Object());
        buff.Call(v<"Init">, fighter, target);
    }
    buff[v<"Stack">] = Call(fn<"max">, 0, buff[v<"Stack">] + amount);
    New(script<"StructEffect">, target, poison_spells::kRadiationSprite, poison_spells::kRadiationSound);
}

}  // namespace spell
