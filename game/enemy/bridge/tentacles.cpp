// The bridge's tentacles, each reading the player's pointer: the first summons a flesh whenever
// the pointer has stood still over the last five frames, the second attacks faster the closer
// the pointer is to it, the third is hurt whenever the hero's aim comes back to it.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace tentacles_cpp {
constexpr int32_t kStillIcon = 2;
constexpr int32_t kStillRow = 2;
constexpr int32_t kSpeedIcon = 1;
constexpr int32_t kSpeedRow = 1;
constexpr int32_t kWoundRow = 1;
constexpr double kSummonPause = 0.25;
constexpr int32_t kWindow = 5;
constexpr int32_t kFleshBudget = 25;
constexpr int32_t kWound = 5;
}  // namespace tentacles_cpp

namespace tentacles {
template <class F>
void Frame(F& f, const char* name, int32_t sprite) {
    cage::Frame(f, name, sprite, 77);
}
template <class F>
Value OneRow(F& f, int32_t frame) {
    return kit::Rows(f, cage::Ability(f, kit::kBuffIcons, frame, f.Call(script<"GetTextAbility">, f.self[v<"Name">])));
}
}  // namespace tentacles

// --- EnemyTentacleThing1({hp, at_time, attack, lvl}) ---

ZVS_FUNCTION_OF(EnemyTentacleThing1Skill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, tentacles_cpp::kSummonPause);
    self.Call(v<"SubDie">);
    self[v<"Time">] = 0;
    self[v<"array_mouse_pos">] = Call(fn<"array_create">, 0);
    self[v<"FleshLvl">] = self[v<"Creator">][v<"FleshLvl">];
}
// A sliding window of five samples, each the product of the pointer's room coordinates: all five
// alike means the pointer stood still.
ZVS_FUNCTION_OF(EnemyTentacleThing1Skill, Update) {
    Value samples = self[v<"array_mouse_pos">];
    samples.Push(Value(g<"mouse_x">) * Value(g<"mouse_y">));
    self[v<"array_mouse_pos">] = samples;
    if (samples.Length() < tentacles_cpp::kWindow) return;
    bool still = true;
    for (int32_t i = 1; i < tentacles_cpp::kWindow; ++i) still = still && Value(samples[i - 1]) == Value(samples[i]);
    const Value creator = self[v<"Creator">];
    if (still && self[v<"Time">] == 0 && Value(creator[v<"FleshCount">]) > 0) {
        creator[v<"FleshCount">] -= 1;
        const Value lvl = self[v<"FleshLvl">];
        const Value hp = Call(fn<"irandom_range">, 5, 10) * lvl;
        const Value atTime = Call(fn<"random_range">, 1.5, 2.5);
        const Value attack = Call(fn<"irandom_range">, 1, 3) * lvl;
        self[v<"Owner">][v<"Spell">][v<"Summon">].Call(
            v<"Play">, New(script<"EnemyFlesh">, Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}})));
        self[v<"Time">] = self[v<"SetTime">];
    }
    Call(fn<"array_delete">, samples, 0, 1);
    self[v<"array_mouse_pos">] = samples;
}
// The timer only paces the summons: running out ends nothing.
ZVS_FUNCTION_OF(EnemyTentacleThing1Skill, TimeEnd) {}
ZVS_FUNCTION_OF(EnemyTentacleThing1Skill, GetDrawVar) { return cage::Icon(*this, kit::kAbilityIcons, tentacles_cpp::kStillIcon); }

ZVS_CONSTRUCTOR(EnemyTentacleThing1) {
    Inherit(script<"EnemyTemplate">, Value());
    tentacles::Frame(*this, "TentacleThing1", 441);
    self[v<"FleshLvl">] = Arg(0)[v<"lvl">];
    self[v<"FleshCount">] = tentacles_cpp::kFleshBudget;
}
ZVS_METHOD(EnemyTentacleThing1, GetDrawSpells) { return tentacles::OneRow(*this, tentacles_cpp::kStillRow); }
ZVS_METHOD(EnemyTentacleThing1, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyTentacleThing1Skill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyTentacleThing1Skill::Update, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyTentacleThing1Skill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyTentacleThing1Skill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyTentacleThing2({hp, at_time, attack, spd_coef}) ---

ZVS_FUNCTION_OF(EnemyTentacleThing2Skill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"SpdUp">] = 0;
}
// SpdCoef with the pointer on it, nothing one view width away, a slowdown farther off. The
// modifier is renewed every frame.
ZVS_FUNCTION_OF(EnemyTentacleThing2Skill, Update) {
    const Value owner = self[v<"Owner">];
    const Value draw = owner[v<"Draw">];
    const Value distance = Call(fn<"point_distance">, draw[v<"X">], draw[v<"Y">], Value(g<"mouse_x">), Value(g<"mouse_y">));
    const Value width = Screen[v<"Width">];
    self[v<"SpdUp">] = (width - distance) / (width / self[v<"Creator">][v<"SpdCoef">]);
    owner[v<"Stat">][v<"AttackTime">][v<"PercentDown">] += self[v<"SpdUp">];
}
ZVS_FUNCTION_OF(EnemyTentacleThing2Skill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, tentacles_cpp::kSpeedIcon, Call(script<"get_percent">, self[v<"SpdUp">]));
}

ZVS_CONSTRUCTOR(EnemyTentacleThing2) {
    Inherit(script<"EnemyTemplate">, Value());
    tentacles::Frame(*this, "TentacleThing2", 917);
    self[v<"SpdCoef">] = Arg(0)[v<"spd_coef">];
}
ZVS_METHOD(EnemyTentacleThing2, GetDrawSpells) { return tentacles::OneRow(*this, tentacles_cpp::kSpeedRow); }
ZVS_METHOD(EnemyTentacleThing2, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "SpdUp");
    skill[v<"Activate">] = Method(m::EnemyTentacleThing2Skill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyTentacleThing2Skill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyTentacleThing2Skill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyTentacleThing3({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyTentacleThing3Skill, Activate) {
    self.Call(v<"SubUpdate">);
    self[v<"NonTarget">] = false;
}
// A hit of 5 on the first frame the hero's aim is back after at least one frame elsewhere.
ZVS_FUNCTION_OF(EnemyTentacleThing3Skill, Update) {
    const Value owner = self[v<"Owner">];
    const bool aimed = Value(Fight[v<"Hero">][v<"Target">]) == owner;
    if (Value(self[v<"NonTarget">]).AsBool() && aimed) {
        owner.Call(v<"GetDamage">, tentacles_cpp::kWound);
        self[v<"NonTarget">] = false;
    }
    if (!aimed) self[v<"NonTarget">] = true;
}

ZVS_CONSTRUCTOR(EnemyTentacleThing3) {
    Inherit(script<"EnemyTemplate">, Value());
    tentacles::Frame(*this, "TentacleThing3", 1067);
}
ZVS_METHOD(EnemyTentacleThing3, GetDrawSpells) { return tentacles::OneRow(*this, tentacles_cpp::kWoundRow); }
ZVS_METHOD(EnemyTentacleThing3, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff);
    skill[v<"Activate">] = Method(m::EnemyTentacleThing3Skill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyTentacleThing3Skill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
