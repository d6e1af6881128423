// Stances: at most one "Stance" buff on a fighter. Attack stance (0) deals and takes half again
// as much; defence stance (1) heals after each attack; cool stance (2) quarters the attack time
// for two seconds and ends in a self-stun; no stance (3) leaves the current one; the secret
// stance (4) strikes random enemies on the game clock and drains a hit point now and then.
#include <cmath>

#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;
using namespace objects;

namespace stance_spell {
enum Kind { kAttack = 0, kDefence = 1, kCool = 2, kNone = 3, kSecret = 4 };
constexpr int64_t kFirstFace = 35;
// By kind: the looping picture and the buff icon (the row of kind 3 is never read).
constexpr int32_t kLoopSprites[] = {772, 47, 687, 813, 813};
constexpr int32_t kIcons[] = {34, 35, 36, 0, 0};
// The secret stance strikes when the rounded clock is a multiple of this many frames, and
// loses a hit point on multiples of the second.
constexpr int64_t kStrikeEvery = 6;
constexpr int64_t kDrainEvery = 24;
constexpr double kGlitch = 0.2;

int32_t KindOf(const Value& kind) { return static_cast<int32_t>(kind.AsReal()); }
}  // namespace stance_spell

ZVS_FUNCTION_OF(StanceBuff, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPostAttack">);
    Value effects = Call(fn<"array_create">, 0);
    Value icons = Call(fn<"array_create">, 0);
    for (int32_t sprite : stance_spell::kLoopSprites) effects.Push(sprite);
    for (int32_t icon : stance_spell::kIcons) icons.Push(kit::Int64(icon));
    self[v<"array_effects">] = effects;
    self[v<"array_icon">] = icons;
    const int32_t kind = stance_spell::KindOf(self[v<"StanceType">]);
    const Value sprite = effects[kind];
    const Value effect = New(script<"StructEffect">, self[v<"Owner">], sprite);
    effect.Call(v<"SetLoopEffect">);
    self[v<"Effect">] = effect;
    self[v<"AttackPercent">] = 0.5;
    self[v<"DefenseStanceHeal">] = 2;
    self[v<"SpdUp">] = 3;
    self[v<"CoolTime">] = 2;
    self[v<"StunEnd">] = 2;
    self[v<"Power">] = 1;
    if (kind == stance_spell::kCool) {
        // Fixed here: a later Power changes the speed, not the length or the stun.
        self[v<"Time">] = self[v<"CoolTime">] * self[v<"Power">];
        self[v<"Stun">] = self[v<"StunEnd">] * self[v<"Power">];
        self.Call(v<"SubTime">, self[v<"Time">]);
    }
}

ZVS_FUNCTION_OF(StanceBuff, Update) {
    const Value owner = self[v<"Owner">];
    const Value stat = owner[v<"Stat">];
    const Value power = self[v<"Power">];
    switch (stance_spell::KindOf(self[v<"StanceType">])) {
    case stance_spell::kAttack: {
        const Value up = self[v<"AttackPercent">] * power;
        stat[v<"Attack">][v<"PercentUp">] += up;
        stat[v<"Vulnerability">][v<"PercentUp">] += up;
        break;
    }
    case stance_spell::kCool: stat[v<"AttackTime">][v<"PercentDown">] += self[v<"SpdUp">] * power; break;
    case stance_spell::kSecret: {
        // The rounded clock, not a count of frames: below normal speed it may hold on
        // consecutive frames, and each of them strikes.
        const int64_t clock = Call(fn<"round">, oTime[v<"Time">]).AsInt64();
        if (clock % stance_spell::kStrikeEvery != 0 || owner[v<"IsDead">].AsBool()) break;
        const Value enemies = owner.Call(v<"GetEnemies">);
        const Value state = Fight[v<"State">];
        if (enemies.Call(v<"Length">) <= 0 || state[v<"Current">] != Value(state[v<"Fighting">])) break;
        const Value target = enemies.Call(v<"FindRandom">);
        owner[v<"Spell">][v<"Attack">].Call(v<"Play">, target, power);
        const Value draw = owner[v<"Draw">];
        draw[v<"XDraw">] = target[v<"x">];
        draw[v<"YDraw">] = target[v<"y">];
        if (clock % stance_spell::kDrainEvery == 0) stat[v<"Hp">].Call(v<"Reduce">, 1);
        oLightSystem.Call(v<"SetGlitch">, stance_spell::kGlitch);
        break;
    }
    default: break;
    }
}

ZVS_FUNCTION_OF(StanceBuff, PostAttack) {
    if (stance_spell::KindOf(self[v<"StanceType">]) != stance_spell::kDefence) return;
    self[v<"Owner">][v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"DefenseStanceHeal">] * self[v<"Power">]);
}

// The cool stance runs out: the owner stuns itself and leaves the stance.
ZVS_FUNCTION_OF(StanceBuff, TimeEnd) {
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Bash">].Call(v<"Play">, owner, self[v<"Stun">]);
    owner[v<"Spell">][v<"Stance">].Call(v<"Play">, stance_spell::kNone);
}

// A stance outlasts the fight.
ZVS_FUNCTION_OF(StanceBuff, FightEnd) {}

ZVS_FUNCTION_OF(StanceBuff, PostClear) { self[v<"Effect">].Call(v<"LoopEnd">); }

ZVS_FUNCTION_OF(StanceBuff, GetDrawVar) {
    const Value icons = self[v<"array_icon">];
    return kit::Icon(Call(fn<"array_create">, 0), icons[stance_spell::KindOf(self[v<"StanceType">])], kit::kNoFigure);
}

ZVS_CONSTRUCTOR(SpellStance) { self[v<"Fighter">] = Arg(0); }

// Play(kind): undefined when already in that stance; the new stance buff; for kind 3 the stance
// left (cleared at once), or noone when there was none.
ZVS_METHOD(SpellStance, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value kind = Arg(0);
    const Value buffs = fighter[v<"Buffs">];
    Value buff = buffs.Call(v<"FindByName">, "Stance");
    if (buff.IsInstanceof(script<"Buff">)) {
        if (buff[v<"StanceType">] == kind) return Value();
        buff.Call(v<"Clear">);
        buffs.Call(v<"TriggerStanceEnd">, buff, buff[v<"StanceType">]);
    }
    if (kind != Value(stance_spell::kNone)) {
        buff = New(script<"Buff">);
        buff[v<"Name">] = "Stance";
        buff[v<"StanceType">] = kind;
        buff[v<"Activate">] = Method(m::StanceBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::StanceBuff::Update, buff.Object());
        buff[v<"PostAttack">] = Method(m::StanceBuff::PostAttack, buff.Object());
        buff[v<"TimeEnd">] = Method(m::StanceBuff::TimeEnd, buff.Object());
        buff[v<"FightEnd">] = Method(m::StanceBuff::FightEnd, buff.Object());
        buff[v<"PostClear">] = Method(m::StanceBuff::PostClear, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::StanceBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, fighter);
        buffs.Call(v<"TriggerStance">, buff, kind);
    }
    return buff;
}

ZVS_METHOD(SpellStance, Get) {
    const Value buff = self[v<"Fighter">][v<"Buffs">].Call(v<"FindByName">, "Stance");
    return buff == noone ? kit::Int64(stance_spell::kNone) : Value(buff[v<"StanceType">]);
}

ZVS_METHOD(SpellStance, GetDrawVar) {
    return kit::Face(Call(fn<"array_create">, 0), stance_spell::kFirstFace + Arg(0).AsInt64(), kit::kNoFigure);
}

// Text(kind): the keywords "Stance1" to "Stance5".
ZVS_METHOD(SpellStance, Text) {
    return Call(script<"GetTextKeyWord">, Value("Stance") + (Value(Arg(0)) + 1).String());
}

}  // namespace spell
