// The dungeon's dumped, which always attacks exactly as often as what it aims at, and its gobbos:
// the healer, which heals the most hurt other fighter of its side instead of attacking; the
// pickaxe, which stuns a random fighter of the whole fight after each blow; and the axe, which
// hits a random fighter of its own side before each blow.
#include "game/enemy/dungeon/dungeon_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace dungeon_gobbos_cpp {
constexpr int32_t kDumpedIcon = 5;
constexpr int32_t kHealerRow = 11;
constexpr int32_t kBoxHeal = 6;
constexpr int32_t kPickaxeIcon = 6;
constexpr int32_t kAxeIcon = 5;
constexpr int32_t kDumpedPace = 2;
}  // namespace dungeon_gobbos_cpp

namespace dungeon_gobbos {
// The enemy's one skill under its own name, started on the enemy.
template <class F>
Value Skill(F& f, int64_t type, const ScriptName& activate) {
    const Value skill = kit::NewSkill(f, type, f.self[v<"Name">]);
    skill[v<"Activate">] = f.Method(activate, skill.Object());
    return skill;
}
template <class F>
void Start(F& f, const Value& skill) {
    f.self[v<"Skill">] = skill;
    skill.Call(v<"Init">, f.self);
}
}  // namespace dungeon_gobbos

// --- EnemyDumped({hp, attack}) ---

ZVS_FUNCTION_OF(EnemyDumpedSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostUpdate">);
}
// Its base pace is its target's, modifiers included, frame by frame.
ZVS_FUNCTION_OF(EnemyDumpedSkill, PostUpdate) {
    self[v<"Target">] = self[v<"Owner">][v<"Target">];
    self[v<"Owner">][v<"Stat">][v<"AttackTime">].Call(v<"Set">, self[v<"Target">][v<"Stat">][v<"AttackTime">].Call(v<"Get">));
}
ZVS_FUNCTION_OF(EnemyDumpedSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, dungeon_gobbos_cpp::kDumpedIcon,
                    self[v<"Owner">][v<"Target">][v<"Stat">][v<"AttackTime">].Call(v<"Get">));
}

ZVS_CONSTRUCTOR(EnemyDumped) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon::Frame(*this, 170, "Dumped", 77, Value(dungeon_gobbos_cpp::kDumpedPace), Arg(0)[v<"attack">], 2);
}
ZVS_METHOD(EnemyDumped, FightStart) {
    const Value skill = dungeon_gobbos::Skill(*this, 0, m::EnemyDumpedSkill::Activate);
    skill[v<"PostUpdate">] = Method(m::EnemyDumpedSkill::PostUpdate, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDumpedSkill::GetDrawVar, skill.Object());
    dungeon_gobbos::Start(*this, skill);
}
ZVS_METHOD(EnemyDumped, GetDrawSpells) { return kit::OneRow(*this, kit::kAbilityIcons, dungeon_gobbos_cpp::kDumpedIcon); }

// --- EnemyGobboHealer({hp, at_time, heal}) ---

// The most hurt of the others (the last of equals); never itself. No attack is made.
ZVS_FUNCTION_OF(EnemyGobboHealerBox, Attack) {
    const Value healer = self[v<"Fighter">];
    const Value side = healer.Call(v<"GetBuddies">);
    const int32_t length = side.Call(v<"Length">).AsInt32();
    if (length <= 1) return;
    Value best = -1;
    Value chosen = noone;
    for (int32_t i = 0; i < length; ++i) {
        const Value fighter = side.Call(v<"Find">, i);
        const Value stat = fighter[v<"Stat">];
        const Value loss = stat[v<"MaxHp">].Call(v<"Get">) - stat[v<"Hp">].Call(v<"Get">);
        if (loss >= best && fighter != healer) {
            best = loss;
            chosen = fighter;
        }
    }
    if (chosen != noone) chosen[v<"Spell">][v<"Heal">].Call(v<"Play">, self[v<"Heal">]);
    healer[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(EnemyGobboHealerBox, Update) {
    self[v<"Index">] = dungeon_gobbos_cpp::kBoxHeal;
    self[v<"Number">] = self[v<"Heal">];
}

ZVS_CONSTRUCTOR(EnemyGobboHealer) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Archetype">] = "Gobbo";
    dungeon::Frame(*this, 1041, "GobboHealer", 126, Arg(0)[v<"at_time">], Value(0), 0);
    self[v<"Heal">] = Arg(0)[v<"heal">];
    const Value box = self[v<"AttackBox">];
    box[v<"Heal">] = self[v<"Heal">];
    box[v<"Attack">] = Method(m::EnemyGobboHealerBox::Attack, box.Object());
    box[v<"Update">] = Method(m::EnemyGobboHealerBox::Update, box.Object());
}
ZVS_METHOD(EnemyGobboHealer, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, dungeon_gobbos_cpp::kHealerRow); }

// --- EnemyGobboPickaxe({hp, at_time, attack, stun}) ---

ZVS_FUNCTION_OF(EnemyGobboPickaxeSkill, Activate) {
    self[v<"StunTime">] = self[v<"Creator">][v<"StunTime">];
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
}
// Anyone in the fight, itself and its side too, after the blow's damage.
ZVS_FUNCTION_OF(EnemyGobboPickaxeSkill, PostAttack) {
    const Value pick = Value(Fight[v<"Fighters">]).Call(v<"FindRandom">);
    if (pick != noone) self[v<"Owner">][v<"Spell">][v<"Bash">].Call(v<"Play">, pick, self[v<"StunTime">]);
}
ZVS_FUNCTION_OF(EnemyGobboPickaxeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, dungeon_gobbos_cpp::kPickaxeIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyGobboPickaxe) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Archetype">] = "Gobbo";
    dungeon::Frame(*this, 923, "GobboPickaxe", 77, Arg(0)[v<"at_time">], Arg(0)[v<"attack">], 2);
    self[v<"StunTime">] = Arg(0)[v<"stun">];
}
ZVS_METHOD(EnemyGobboPickaxe, GetDrawSpells) { return kit::OneRow(*this, kit::kAbilityIcons, dungeon_gobbos_cpp::kPickaxeIcon); }
ZVS_METHOD(EnemyGobboPickaxe, FightStart) {
    const Value skill = dungeon_gobbos::Skill(*this, kit::kDebuff, m::EnemyGobboPickaxeSkill::Activate);
    skill[v<"PostAttack">] = Method(m::EnemyGobboPickaxeSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyGobboPickaxeSkill::GetDrawVar, skill.Object());
    dungeon_gobbos::Start(*this, skill);
}

// --- EnemyGobboAxe({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyGobboAxeSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPreAttack">);
}
// Its own side, itself included, takes its pending blow from nobody; its own attack goes on.
ZVS_FUNCTION_OF(EnemyGobboAxeSkill, PreAttack) {
    const Value owner = self[v<"Owner">];
    const Value pick = owner.Call(v<"GetBuddies">).Call(v<"FindRandom">);
    if (pick != noone) pick.Call(v<"GetDamage">, owner[v<"Stat">][v<"Attack">].Call(v<"Get">, true));
}
ZVS_FUNCTION_OF(EnemyGobboAxeSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, dungeon_gobbos_cpp::kAxeIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyGobboAxe) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Archetype">] = "Gobbo";
    dungeon::Frame(*this, 596, "GobboAxe", 210, Arg(0)[v<"at_time">], Arg(0)[v<"attack">], 3);
}
ZVS_METHOD(EnemyGobboAxe, GetDrawSpells) { return kit::OneRow(*this, kit::kAbilityIcons, dungeon_gobbos_cpp::kAxeIcon); }
ZVS_METHOD(EnemyGobboAxe, FightStart) {
    const Value skill = dungeon_gobbos::Skill(*this, kit::kDebuff, m::EnemyGobboAxeSkill::Activate);
    skill[v<"PreAttack">] = Method(m::EnemyGobboAxeSkill::PreAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyGobboAxeSkill::GetDrawVar, skill.Object());
    dungeon_gobbos::Start(*this, skill);
}

}  // namespace enemy
