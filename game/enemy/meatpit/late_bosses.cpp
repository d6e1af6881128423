// Two late bosses of the meat pit: the time boss, whose attack timer ignores the fight being slowed
// and gains three times over from its being sped up, and the giga boss, which comes back from its
// deaths at full health a number of times, each time killing the hero's allies and stripping the
// hero of every defence and effect.
#include "game/enemy/meatpit/boss_frame.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace late_bosses_cpp {
constexpr int32_t kTimeIcon = 1;
constexpr int32_t kRebornIcon = 12;
constexpr int32_t kDeathrattleIcon = 7;
constexpr int32_t kDeathrattleSound = 205;
}  // namespace late_bosses_cpp

// --- ZadedOdavidTime() ---

// Slowed, its timer grows as at normal speed: the frame's scaled growth taken back, the plain one
// added.
ZVS_FUNCTION_OF(ZadedOdavidTimeSlow, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostUpdate">);
}
ZVS_FUNCTION_OF(ZadedOdavidTimeSlow, PostUpdate) {
    const Value t = Global()[v<"TimeCoefficient">];
    if (!(t < 1)) return;
    const Value owner = self[v<"Owner">];
    owner[v<"attackTime">] -= Value(1) / owner[v<"Stat">][v<"AttackTime">].Call(v<"Get">) * t / 60;
    owner[v<"attackTime">] += Value(1) / owner[v<"Stat">][v<"AttackTime">].Call(v<"Get">) / 60;
}
// Sped up by T, its timer runs at 3T - 2: its gain over normal speed is three times the fight's.
ZVS_FUNCTION_OF(ZadedOdavidTimeFast, PostUpdate) {
    const Value t = Global()[v<"TimeCoefficient">];
    if (!(t > 1)) return;
    const Value owner = self[v<"Owner">];
    owner[v<"attackTime">] -= Value(1) / owner[v<"Stat">][v<"AttackTime">].Call(v<"Get">) * t / 60;
    const Value k = (t - 1) * 2 + t;
    owner[v<"attackTime">] += Value(1) / owner[v<"Stat">][v<"AttackTime">].Call(v<"Get">) * k / 60;
}
ZVS_FUNCTION_OF(ZadedOdavidTimeSlow, GetDrawVar) {
    return kit::Row(*this, self[v<"Sprite">], late_bosses_cpp::kTimeIcon, Value(noone));
}

ZVS_CONSTRUCTOR(ZadedOdavidTime) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "ZevivuTime";
    self[v<"Draw">][v<"Sprite">] = Call(fn<"asset_get_index">, "sZadedOdavidTime");
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, 50000, 2, 500);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 100);
}
ZVS_METHOD(ZadedOdavidTime, GetDrawSpells) {
    using namespace late_bosses_cpp;
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, kTimeIcon, Call(script<"GetTextAbility">, "ZevivuTimeIngroreSlow")),
                     kit::Row(*this, kit::kBuffIcons, kTimeIcon, Call(script<"GetTextAbility">, "ZevivuTimeBuffFast")));
}
ZVS_METHOD(ZadedOdavidTime, FightStart) {
    const Value slow = kit::NewSkill(*this, kit::kBenefit, "IngroreSlow");
    slow[v<"Activate">] = Method(m::ZadedOdavidTimeSlow::Activate, slow.Object());
    slow[v<"PostUpdate">] = Method(m::ZadedOdavidTimeSlow::PostUpdate, slow.Object());
    slow[v<"GetDrawVar">] = Method(m::ZadedOdavidTimeSlow::GetDrawVar, slow.Object());
    self[v<"SkillSlow">] = slow;
    slow.Call(v<"Init">, self);
    const Value fast = kit::NewSkill(*this, kit::kBenefit, "BuffFast");
    fast[v<"Activate">] = Method(m::ZadedOdavidTimeSlow::Activate, fast.Object());
    fast[v<"PostUpdate">] = Method(m::ZadedOdavidTimeFast::PostUpdate, fast.Object());
    fast[v<"GetDrawVar">] = Method(m::ZadedOdavidTimeSlow::GetDrawVar, fast.Object());
    self[v<"SkillFast">] = fast;
    fast.Call(v<"Init">, self);
}

// --- ZadedOdavidGiga({hp, at_time, attack, reborn}) ---

// One fighter of the hero's side at a revival: an ally dies; the hero loses armour, block, its
// dodge and parry and every good or bad effect (the neutral ones stay).
ZVS_FUNCTION_OF(ZadedOdavidGiga, Strip) {
    const Value fighter = Arg(0);
    if (fighter != Fight[v<"Hero">]) {
        fighter.Call(v<"Died">);
        return;
    }
    const Value stat = fighter[v<"Stat">];
    stat[v<"Armor">].Call(v<"Set">, 0);
    const Value dodge = fighter[v<"Buffs">].Call(v<"FindByName">, "Dodge");
    if (dodge != noone) dodge.Call(v<"End">);
    stat[v<"Block">].Call(v<"Set">, 0);
    const Value parry = fighter[v<"Buffs">].Call(v<"FindByName">, "Parry");
    if (parry != noone) parry.Call(v<"End">);
    Value kinds = Call(fn<"array_create">, 0);
    kinds.Push(kit::Int64(kit::kDebuff));
    kinds.Push(kit::Int64(kit::kBenefit));
    for (Value buff : Value(fighter[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">).Elements())
        if (Call(script<"check_val">, kinds, buff[v<"Type">]).AsBool()) buff.Call(v<"End">);
}

ZVS_FUNCTION_OF(ZadedOdavidGigaReborn, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
// While revivals are left: back at full health, and the hero's side pays for it.
ZVS_FUNCTION_OF(ZadedOdavidGigaReborn, Die) {
    const Value boss = self[v<"Creator">];
    if (boss[v<"Reborn">] > 0) {
        const Value owner = self[v<"Owner">];
        owner[v<"Spell">][v<"Rebirth">].Call(v<"Play">, owner[v<"Stat">][v<"MaxHp">].Call(v<"Get">));
        Call(script<"CallBuddies">, Method(m::ZadedOdavidGiga::Strip, boss.Object()));
        boss[v<"Reborn">] -= 1;
    }
    if (boss[v<"Reborn">] == 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(ZadedOdavidGigaReborn, GetDrawVar) {
    return kit::Row(*this, self[v<"Sprite">], late_bosses_cpp::kRebornIcon, self[v<"Creator">][v<"Reborn">]);
}

ZVS_FUNCTION_OF(ZadedOdavidGigaDeathrattle, Activate) { self.Call(v<"SubDie">); }
// At every death, where the boss stood.
ZVS_FUNCTION_OF(ZadedOdavidGigaDeathrattle, Die) {
    const Value effect = New(script<"StructEffect">, Fight[v<"Hero">], Call(fn<"asset_get_index">, "sZadedOdavidGigaDeathrattle"),
                             late_bosses_cpp::kDeathrattleSound);
    const Value draw = self[v<"Owner">][v<"Draw">];
    effect.Call(v<"SetPose">, draw[v<"FighterX">], draw[v<"Y">]);
}

ZVS_CONSTRUCTOR(ZadedOdavidGiga) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "ZevivuGiga";
    self[v<"Draw">][v<"Sprite">] = Call(fn<"asset_get_index">, "sZadedOdavidGiga");
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Reborn">] = params[v<"reborn">];
}
ZVS_METHOD(ZadedOdavidGiga, GetDrawSpells) {
    using namespace late_bosses_cpp;
    return kit::Rows(*this,
                     kit::Row(*this, kit::kBuffIcons, kRebornIcon, Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Reborn">])),
                     kit::Row(*this, kit::kAbilityIcons, kDeathrattleIcon, Call(script<"GetTextAbility">, "ZevivuGigaDeathrattle")));
}
ZVS_METHOD(ZadedOdavidGiga, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::ZadedOdavidGigaReborn::Activate, skill.Object());
    skill[v<"Die">] = Method(m::ZadedOdavidGigaReborn::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::ZadedOdavidGigaReborn::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    const Value rattle = kit::NewSkill(*this);
    rattle[v<"Activate">] = Method(m::ZadedOdavidGigaDeathrattle::Activate, rattle.Object());
    rattle[v<"Die">] = Method(m::ZadedOdavidGigaDeathrattle::Die, rattle.Object());
    self[v<"SkillEffect">] = rattle;
    rattle.Call(v<"Init">, self);
    boss_frame::SayUntilCompleted(*this, {"Zevivu_MP_Boss5_1", "Zevivu_MP_Boss5_2", "Zevivu_MP_Boss5_3"});
}

}  // namespace enemy
