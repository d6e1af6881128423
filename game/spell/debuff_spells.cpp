// Debuffs that make a fighter easier to kill, each one buff on it whose stacks later casts raise.
// Maim: every hit it takes grows by the stacks before dodge, block and armour (the fight). Accurate:
// every fighter aiming at it attacks faster (the fight, or until no stack is left). Death: it takes
// and deals a tenth more per stack, for as long as it exists.
#include "game/objects.h"
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;
using namespace objects;

namespace debuff_spells {
constexpr int64_t kMaimFace = 23;
constexpr int64_t kAccurateFace = 32;
constexpr int32_t kMaimIcon = 24;
constexpr int32_t kAccurateIcon = 33;
constexpr int32_t kDeathIcon = 30;
constexpr int32_t kMaimSprite = 882;
constexpr int32_t kMaimSound = 197;
constexpr int32_t kMaimHitSprite = 1113;
constexpr int32_t kMaimHitSound = 107;
constexpr int32_t kAccurateSprite = 1283;
constexpr int32_t kAccurateLoopSprite = 424;
constexpr int32_t kDeathSprite = 273;
constexpr int32_t kCastSound = 23;
constexpr double kAccurateShare = 0.3;
constexpr double kDeathShare = 0.1;

// The stacks of the named buff on each of the caster's enemies: whether any has one, and the sum.
bool AnyEnemyHas(const Value& caster, const char* name, double* sum) {
    const Value enemies = caster.Call(v<"GetEnemies">);
    bool any = false;
    for (int32_t i = 0; i < enemies.Call(v<"Length">); ++i) {
        const Value buff = enemies.Call(v<"Find">, i)[v<"Buffs">].Call(v<"FindByName">, Value(name));
        if (buff == noone) continue;
        any = true;
        if (!sum) return true;
        *sum += buff[v<"Stack">].AsReal();
    }
    return any;
}
}  // namespace debuff_spells

// --- maim ---

ZVS_FUNCTION_OF(MaimBuff, Activate) {
    self[v<"Stack">] = 0;
    self.Call(v<"SubPreGetDamage">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}

// The stacks join the hit after its vulnerability and rounding, on dodged and blocked hits too.
ZVS_FUNCTION_OF(MaimBuff, PreGetDamage) {
    const Value owner = self[v<"Owner">];
    owner[v<"getDamage">] += self[v<"Stack">];
    New(script<"StructEffect">, owner, debuff_spells::kMaimHitSprite, debuff_spells::kMaimHitSound);
}

ZVS_FUNCTION_OF(MaimBuff, GetDrawVar) { return kit::Icon(Call(fn<"array_create">, 0), debuff_spells::kMaimIcon, self[v<"Stack">]); }

ZVS_CONSTRUCTOR(SpellMaim) { self[v<"Fighter">] = Arg(0); }

// Play(target, amount = 1): unscaled stacks; the target's buffs hear of the buff before they are
// added, the caster's after.
ZVS_METHOD(SpellMaim, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value target = Arg(0);
    const Value buffs = target[v<"Buffs">];
    Value buff = buffs.Call(v<"FindByName">, "Maim");
    if (buff == noone) {
        buff = New(script<"Buff">);
        buff[v<"Type">] = kit::Int64(kit::kDebuff);
        buff[v<"Name">] = "Maim";
        buff[v<"Activate">] = Method(m::MaimBuff::Activate, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::MaimBuff::GetDrawVar, buff.Object());
        buff[v<"PreGetDamage">] = Method(m::MaimBuff::PreGetDamage, buff.Object());
        buff.Call(v<"Init">, fighter, target);
    } else {
        buffs.Call(v<"TriggerGetBuff">, buff);
    }
    New(script<"StructEffect">, target, debuff_spells::kMaimSprite, debuff_spells::kMaimSound);
    buff[v<"Stack">] += kit::Or(Arg(1), 1);
    fighter[v<"Buffs">].Call(v<"TriggerSpellMaim">, buff);
}

ZVS_METHOD(SpellMaim, Check) { return debuff_spells::AnyEnemyHas(self[v<"Fighter">], "Maim", nullptr); }

ZVS_METHOD(SpellMaim, Count) {
    double sum = 0;
    debuff_spells::AnyEnemyHas(self[v<"Fighter">], "Maim", &sum);
    return sum;
}

// No default: left out, the number is undefined.
ZVS_METHOD(SpellMaim, GetDrawVar) { return kit::FaceOne(Call(fn<"array_create">, 0), debuff_spells::kMaimFace, Arg(0)); }

ZVS_METHOD(SpellMaim, Text) { return Call(script<"GetTextKeyWord">, "Maim", 1); }

// --- accurate ---

// The share per stack is fixed here, with the first caster's "AccurateBuff".
ZVS_FUNCTION_OF(AccurateBuff, Activate) {
    self[v<"Name">] = "Accurate";
    self[v<"Stack">] = 0;
    self[v<"SpdUp">] = debuff_spells::kAccurateShare;
    const Value bonus = self[v<"Creator">][v<"Buffs">].Call(v<"FindByName">, "AccurateBuff");
    if (bonus != noone) self[v<"SpdUp">] += bonus[v<"ExtraBuff">];
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
    const Value effect = New(script<"StructEffect">, self[v<"Owner">], debuff_spells::kAccurateLoopSprite);
    effect.Call(v<"SetLoopEffect">);
    self[v<"Effect">] = effect;
}

// Every fighter of the fight aiming at the owner (pets are not among them) attacks faster until
// its next reset. Only stats change, so the roster is walked in place rather than copied: this
// runs for every accurate buff every frame.
ZVS_FUNCTION_OF(AccurateBuff, Update) {
    const Value owner = self[v<"Owner">];
    const Value share = self[v<"SpdUp">] * self[v<"Stack">];
    const Value fighters = Fight[v<"Fighters">][v<"list">];
    const int32_t count = Call(fn<"ds_list_size">, fighters).AsInt32();
    for (int32_t i = 0; i < count; ++i) {
        const Value fighter = Call(fn<"ds_list_find_value">, fighters, i);
        if (fighter[v<"Target">] == owner) fighter[v<"Stat">][v<"AttackTime">][v<"PercentDown">] += share;
    }
    if (self[v<"Stack">] <= 0) self.Call(v<"End">);
}

ZVS_FUNCTION_OF(AccurateBuff, PostClear) { self[v<"Effect">].Call(v<"LoopEnd">); }

ZVS_FUNCTION_OF(AccurateBuff, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), debuff_spells::kAccurateIcon, self[v<"Stack">]);
}

ZVS_CONSTRUCTOR(SpellAccurate) { self[v<"Fighter">] = Arg(0); }

// Play(target, amount = 1): unscaled stacks; no cast is told to the caster's buffs.
ZVS_METHOD(SpellAccurate, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value target = Arg(0);
    const Value buffs = target[v<"Buffs">];
    Value buff = buffs.Call(v<"FindByName">, "Accurate");
    if (buff == noone) {
        buff = New(script<"Buff">);
        buff[v<"Type">] = kit::Int64(kit::kDebuff);
        buff[v<"Activate">] = Method(m::AccurateBuff::Activate, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::AccurateBuff::GetDrawVar, buff.Object());
        buff[v<"Update">] = Method(m::AccurateBuff::Update, buff.Object());
        buff[v<"PostClear">] = Method(m::AccurateBuff::PostClear, buff.Object());
        buff.Call(v<"Init">, fighter, target);
    } else {
        buffs.Call(v<"TriggerGetBuff">, buff);
    }
    New(script<"StructEffect">, target, debuff_spells::kAccurateSprite, debuff_spells::kCastSound);
    buff[v<"Stack">] += kit::Or(Arg(1), 1);
}

ZVS_METHOD(SpellAccurate, Check) { return debuff_spells::AnyEnemyHas(self[v<"Fighter">], "Accurate", nullptr); }

ZVS_METHOD(SpellAccurate, Count) {
    double sum = 0;
    debuff_spells::AnyEnemyHas(self[v<"Fighter">], "Accurate", &sum);
    return sum;
}

ZVS_METHOD(SpellAccurate, GetDrawVar) {
    return kit::FaceOne(Call(fn<"array_create">, 0), debuff_spells::kAccurateFace, kit::Or(Arg(0), 1));
}

// The base share, whatever a caster's bonus.
ZVS_METHOD(SpellAccurate, Text) {
    return Call(script<"GetTextKeyWord">, "Accurate", Call(script<"get_percent">, debuff_spells::kAccurateShare));
}

// --- death ---

ZVS_FUNCTION_OF(DeathBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"Stack">] = 0;
}

ZVS_FUNCTION_OF(DeathBuff, Update) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    const Value share = self[v<"Stack">] * debuff_spells::kDeathShare;
    stat[v<"Vulnerability">][v<"Percent">] += share;
    stat[v<"Attack">][v<"Percent">] += share;
}

ZVS_FUNCTION_OF(DeathBuff, GetDrawVar) { return kit::Icon(Call(fn<"array_create">, 0), debuff_spells::kDeathIcon, self[v<"Stack">]); }

ZVS_CONSTRUCTOR(SpellDeath) { self[v<"Fighter">] = Arg(0); }

// Play(target, amount): the stacks move by the amount, never below 0; no trigger for a buff
// already there.
ZVS_METHOD(SpellDeath, Play) {
    const Value target = Arg(0);
    Value buff = target[v<"Buffs">].Call(v<"FindByName">, "Death");
    if (buff == noone) {
        buff = New(script<"Buff">);
        buff[v<"Type">] = kit::Int64(kit::kDebuff);
        buff[v<"Name">] = "Death";
        buff[v<"Activate">] = Method(m::DeathBuff::Activate, buff.Object());
        buff[v<"Update">] = Method(m::DeathBuff::Update, buff.Object());
        buff[v<"GetDrawVar">] = Method(m::DeathBuff::GetDrawVar, buff.Object());
        buff.Call(v<"Init">, self[v<"Fighter">], target);
    }
    buff[v<"Stack">] = Call(fn<"max">, 0, buff[v<"Stack">] + Arg(1));
    New(script<"StructEffect">, target, debuff_spells::kDeathSprite, debuff_spells::kCastSound);
}

}  // namespace spell
