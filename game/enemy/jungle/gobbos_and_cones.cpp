// The jungle's gobbos and cones: the gobbo, whose damage spread widens with every blow up to a
// limit its maker sets; the gobbo mk2, whose turns alternate between armour and a blow; the plain
// cone; the cone that slows whatever it hits; and the cone that may stun it.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace gobbos_and_cones_cpp {
constexpr int32_t kGobboIcon = 3;
constexpr int32_t kArmorRow = 5;
constexpr int32_t kBlowRow = 6;
constexpr int32_t kBoxArmor = 2;
constexpr int32_t kBoxBlow = 1;
constexpr int32_t kGobbo2Pace = 5;
constexpr int32_t kSlowRow = 2;
constexpr int32_t kStunRow = 15;
constexpr double kSlowTime = 3;
constexpr double kStunChance = 0.25;
}  // namespace gobbos_and_cones_cpp

namespace gobbos_and_cones {
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, const Value& atTime, double spread) {
    const Value params = f.Arg(0);
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, params[v<"hp">], atTime, params[v<"attack">]);
    if (spread > 0) f.self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, spread);
}
// A cone's one skill, answering its own blows.
template <class F>
void OnBlows(F& f, const ScriptName& activate, const ScriptName& postAttack) {
    const Value skill = kit::NewSkill(f, kit::kBenefit);
    skill[v<"Activate">] = f.Method(activate, skill.Object());
    skill[v<"PostAttack">] = f.Method(postAttack, skill.Object());
    f.self[v<"Skill">] = skill;
    skill.Call(v<"Init">, f.self);
}
}  // namespace gobbos_and_cones

// --- EnemyGobbo({hp, at_time, attack, attack_max_range}) ---

ZVS_FUNCTION_OF(EnemyGobboSkill, Activate) {
    self[v<"AttackRangeAddMax">] = self[v<"Creator">][v<"AttackMaxRange">];
    self[v<"AttackRangeAdd">] = 0;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
}
ZVS_FUNCTION_OF(EnemyGobboSkill, PostAttack) {
    self[v<"AttackRangeAdd">] = Call(fn<"min">, self[v<"AttackRangeAddMax">], self[v<"AttackRangeAdd">] + 1);
}
// Only ever upwards: the roll after a hit draws from 0 to the spread of that frame.
ZVS_FUNCTION_OF(EnemyGobboSkill, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"RangeExtraMax">] += self[v<"AttackRangeAdd">];
}
ZVS_FUNCTION_OF(EnemyGobboSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, gobbos_and_cones_cpp::kGobboIcon, self[v<"AttackRangeAdd">]);
}

ZVS_CONSTRUCTOR(EnemyGobbo) {
    Inherit(script<"EnemyTemplate">, Value());
    gobbos_and_cones::Frame(*this, "Gobbo", 202, 210, Arg(0)[v<"at_time">], 0);
    self[v<"Archetype">] = "Gobbo";
    self[v<"AttackMaxRange">] = Arg(0)[v<"attack_max_range">];
}
ZVS_METHOD(EnemyGobbo, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, gobbos_and_cones_cpp::kGobboIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyGobbo, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyGobboSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyGobboSkill::PostAttack, skill.Object());
    skill[v<"Update">] = Method(m::EnemyGobboSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyGobboSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyGobbo2({hp, attack, armor_up}) ---

// An armour turn is no attack: the animation and sound, no target, no attack triggers.
ZVS_FUNCTION_OF(EnemyGobbo2Box, Attack) {
    const Value gobbo = self[v<"Fighter">];
    if (self[v<"Mod">] == text<"Armor">) {
        gobbo[v<"Spell">][v<"ArmorUp">].Call(v<"Play">, gobbo[v<"ArmorBuff">]);
        gobbo[v<"Draw">].Call(v<"Attacked">);
        self[v<"Mod">] = "Attack";
        return;
    }
    gobbo[v<"Spell">][v<"Attack">].Call(v<"Play">, gobbo[v<"Target">]);
    self[v<"Mod">] = "Armor";
}
// The next turn's kind and amount, on either side.
ZVS_FUNCTION_OF(EnemyGobbo2Box, Update) {
    using namespace gobbos_and_cones_cpp;
    const Value gobbo = self[v<"Fighter">];
    const bool armor = self[v<"Mod">] == text<"Armor">;
    self[v<"Index">] = armor ? kBoxArmor : kBoxBlow;
    self[v<"Number">] = armor ? Value(gobbo[v<"ArmorBuff">]) : gobbo[v<"Stat">][v<"Attack">].Call(v<"GetCalculated">, true);
}

ZVS_CONSTRUCTOR(EnemyGobbo2) {
    using namespace gobbos_and_cones_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    gobbos_and_cones::Frame(*this, "Gobbo2", 580, 77, Value(kGobbo2Pace), 2);
    self[v<"Archetype">] = "Gobbo";
    self[v<"ArmorBuff">] = Arg(0)[v<"armor_up">];
    const Value box = self[v<"AttackBox">];
    box[v<"Mod">] = "Armor";
    box[v<"Attack">] = Method(m::EnemyGobbo2Box::Attack, box.Object());
    box[v<"Update">] = Method(m::EnemyGobbo2Box::Update, box.Object());
}
ZVS_METHOD(EnemyGobbo2, GetDrawSpells) {
    using namespace gobbos_and_cones_cpp;
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, kArmorRow, Call(script<"GetTextAbility">, "Gobbo2_1", self[v<"ArmorBuff">])),
                     kit::Row(*this, kit::kBuffIcons, kBlowRow, Call(script<"GetTextAbility">, "Gobbo2_2")));
}

// --- EnemyCone({hp, at_time, attack}): no ability, no skill ---

ZVS_CONSTRUCTOR(EnemyCone) {
    Inherit(script<"EnemyTemplate">, Value());
    gobbos_and_cones::Frame(*this, "Cone", 390, 77, Arg(0)[v<"at_time">], 1);
}

// --- EnemyConeBuff({hp, at_time, attack, attack_slow}) ---

ZVS_FUNCTION_OF(EnemyConeBuffSkill, Activate) { self.Call(v<"SubPostAttack">); }
// Its own target of the moment, a slow of its own each blow.
ZVS_FUNCTION_OF(EnemyConeBuffSkill, PostAttack) {
    const Value owner = self[v<"Owner">];
    const Value creator = self[v<"Creator">];
    owner[v<"Spell">][v<"AttackSpeedDown">].Call(v<"Play">, owner[v<"Target">], creator[v<"AttackSlow">], creator[v<"TimeSlow">], true);
}

ZVS_CONSTRUCTOR(EnemyConeBuff) {
    Inherit(script<"EnemyTemplate">, Value());
    gobbos_and_cones::Frame(*this, "ConeBuff", 700, 77, Arg(0)[v<"at_time">], 1);
    self[v<"AttackSlow">] = Arg(0)[v<"attack_slow">];
    self[v<"TimeSlow">] = gobbos_and_cones_cpp::kSlowTime;
}
ZVS_METHOD(EnemyConeBuff, FightStart) {
    gobbos_and_cones::OnBlows(*this, m::EnemyConeBuffSkill::Activate, m::EnemyConeBuffSkill::PostAttack);
}
ZVS_METHOD(EnemyConeBuff, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, gobbos_and_cones_cpp::kSlowRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}

// --- EnemyConeGansta({hp, at_time, attack, time_bash}) ---

ZVS_FUNCTION_OF(EnemyConeGanstaSkill, Activate) { self.Call(v<"SubPostAttack">); }
// One draw a blow; the stun goes through its maker's spell.
ZVS_FUNCTION_OF(EnemyConeGanstaSkill, PostAttack) {
    const Value creator = self[v<"Creator">];
    if (!(creator[v<"Chance">] > Call(fn<"random">, 1))) return;
    const Value target = self[v<"Owner">][v<"Target">];
    creator[v<"Spell">][v<"Bash">].Call(v<"Play">, target, creator[v<"TimeBash">]);
}

ZVS_CONSTRUCTOR(EnemyConeGansta) {
    Inherit(script<"EnemyTemplate">, Value());
    gobbos_and_cones::Frame(*this, "ConeGansta", 653, 77, Arg(0)[v<"at_time">], 2);
    self[v<"TimeBash">] = Arg(0)[v<"time_bash">];
    self[v<"Chance">] = gobbos_and_cones_cpp::kStunChance;
}
ZVS_METHOD(EnemyConeGansta, FightStart) {
    gobbos_and_cones::OnBlows(*this, m::EnemyConeGanstaSkill::Activate, m::EnemyConeGanstaSkill::PostAttack);
}
ZVS_METHOD(EnemyConeGansta, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, gobbos_and_cones_cpp::kStunRow,
                                     Call(script<"GetTextAbility">, self[v<"Name">], Call(script<"get_percent">, self[v<"Chance">]))));
}

}  // namespace enemy
