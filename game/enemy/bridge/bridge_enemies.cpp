// The bridge's plain enemies: the Noone, never drawn once the fight prepares; the spider, which
// infects itself and whose infection spreads to every living fighter whenever an infected one
// dies; the flesh, a body others summon; the meat spider, hurt only while it winds up; and the
// jucier, whose attack kills an ally of its own and puts two flesh in its place.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace bridge_enemies_cpp {
constexpr int32_t kNooneRow = 0;
constexpr int32_t kSpiderRow = 16;
constexpr int32_t kWindUpIcon = 5;
constexpr int32_t kJucierRow = 7;
constexpr int32_t kInfections = 25;
constexpr int32_t kFleshBudget = 10;
constexpr int32_t kFleshPerAttack = 2;
}  // namespace bridge_enemies_cpp

namespace bridge_enemies {
template <class F>
Value OneRow(F& f, int32_t sheet, int32_t frame) {
    return kit::Rows(f, cage::Ability(f, sheet, frame, f.Call(script<"GetTextAbility">, f.self[v<"Name">])));
}
}  // namespace bridge_enemies

// --- EnemyNoone({hp, at_time, attack}) ---

ZVS_CONSTRUCTOR(EnemyNoone) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "Noone", 813, 77, false);
}
ZVS_METHOD(EnemyNoone, GetDrawSpells) { return bridge_enemies::OneRow(*this, kit::kBuffIcons, bridge_enemies_cpp::kNooneRow); }
// Out of the draw order only: it still fights.
ZVS_METHOD(EnemyNoone, PreFightStart) { Call(script<"RemoveFighterDraw">, self); }

// --- EnemySpider({hp, at_time, attack, poison}) ---

// The infected fighter's death reaches every living fighter through the spider's own budget, even
// once the spider is dead.
ZVS_FUNCTION_OF(SpiderInfection, Activate) { self.Call(v<"SubDie">); }
ZVS_FUNCTION_OF(SpiderInfection, Die) {
    const Value creator = self[v<"Creator">];
    for (Value fighter : Value(Fight[v<"Fighters">]).Call(v<"GetArray">).Elements())
        if (!Value(fighter[v<"IsDead">]).AsBool()) creator.Call(v<"SpellInfection">, fighter, self[v<"Poison">]);
}

ZVS_CONSTRUCTOR(EnemySpider) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "Spider", 475, 210);
    self[v<"Poison">] = Arg(0)[v<"poison">];
    self[v<"Infection">] = bridge_enemies_cpp::kInfections;
}
ZVS_METHOD(EnemySpider, GetDrawSpells) { return bridge_enemies::OneRow(*this, kit::kBuffIcons, bridge_enemies_cpp::kSpiderRow); }
ZVS_METHOD(EnemySpider, FightStart) { self.Call(v<"SpellInfection">, self, self[v<"Poison">]); }
ZVS_METHOD(EnemySpider, SpellInfection) {
    if (!(Value(self[v<"Infection">]) > 0)) return;
    self[v<"Infection">] -= 1;
    const Value target = Arg(0);
    const Value buff = kit::NewSkill(*this, kit::kDebuff);
    buff[v<"Poison">] = Arg(1);
    buff[v<"Activate">] = Method(m::SpiderInfection::Activate, buff.Object());
    buff[v<"Die">] = Method(m::SpiderInfection::Die, buff.Object());
    buff.Call(v<"Init">, self, target);
    self[v<"Spell">][v<"Poison">].Call(v<"Play">, target, Arg(1));
}

// --- EnemyFlesh({hp, at_time, attack}) ---

ZVS_CONSTRUCTOR(EnemyFlesh) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Archetype">] = "Flesh";
    self[v<"Name">] = "Flesh";
    self[v<"Draw">][v<"Sprite">] = Call(fn<"choose">, 622, 444, 766);
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
}

// --- EnemyMeatSpider({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyMeatSpiderSkill, Activate) {
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubDraw">);
}
// Hurt only once its attack progress is past the wind-up mark.
ZVS_FUNCTION_OF(EnemyMeatSpiderSkill, GetDamage) {
    const Value owner = self[v<"Owner">];
    if (Value(owner[v<"attackTime">]) <= Value(owner[v<"attackPrepare">])) owner[v<"getDamage">] = 0;
}
ZVS_FUNCTION_OF(EnemyMeatSpiderSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, bridge_enemies_cpp::kWindUpIcon); }

ZVS_CONSTRUCTOR(EnemyMeatSpider) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "MeatSpider", 825, 77);
}
ZVS_METHOD(EnemyMeatSpider, GetDrawSpells) { return bridge_enemies::OneRow(*this, kit::kBuffIcons, bridge_enemies_cpp::kWindUpIcon); }
ZVS_METHOD(EnemyMeatSpider, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyMeatSpiderSkill::Activate, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemyMeatSpiderSkill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMeatSpiderSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyJucier({hp, at_time, lvl}) ---

namespace bridge_enemies {
// A flesh of 5-10 hit points and 1-3 attack, both times the level, every 1.5 to 2.5 seconds.
template <class F>
Value Flesh(F& f, const Value& lvl) {
    const Value hp = f.Call(fn<"irandom_range">, 5, 10) * lvl;
    const Value atTime = f.Call(fn<"random_range">, 1.5, 2.5);
    const Value attack = f.Call(fn<"irandom_range">, 1, 3) * lvl;
    return f.New(script<"EnemyFlesh">, f.Struct({{v<"hp">, hp}, {v<"at_time">, atTime}, {v<"attack">, attack}}));
}
}  // namespace bridge_enemies

// No blow: the last of its side other than itself dies outright, and while the budget lasts two
// flesh take its place. Alone, nothing happens at all.
ZVS_FUNCTION_OF(JucierBox, Attack) {
    const Value jucier = self[v<"Fighter">];
    const Value side = jucier.Call(v<"GetBuddies">);
    const int32_t n = side.Call(v<"Length">).AsInt32();
    if (n <= 1) return;
    Value victim = noone;
    for (int32_t i = 0; i < n; ++i) {
        const Value fighter = side.Call(v<"Find">, i);
        if (fighter != jucier) victim = fighter;
    }
    victim.Call(v<"Died">);
    if (Value(jucier[v<"MaxFlesh">]) > 0) {
        for (int32_t i = 0; i < bridge_enemies_cpp::kFleshPerAttack; ++i)
            jucier[v<"Spell">][v<"Summon">].Call(v<"Play">, bridge_enemies::Flesh(*this, self[v<"FleshLvl">]));
        jucier[v<"MaxFlesh">] -= bridge_enemies_cpp::kFleshPerAttack;
    }
    jucier[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(JucierBox, Update) {
    self[v<"Index">] = bridge_enemies_cpp::kJucierRow;
    self[v<"Number">] = self[v<"Fighter">][v<"MaxFlesh">];
}

ZVS_CONSTRUCTOR(EnemyJucier) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Jucier";
    self[v<"Draw">][v<"Sprite">] = 261;
    self[v<"SoundAttack">] = 126;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], 0);
    self[v<"FleshLvl">] = params[v<"lvl">];
    self[v<"MaxFlesh">] = bridge_enemies_cpp::kFleshBudget;
    // The box keeps its own copy of the level.
    const Value box = self[v<"AttackBox">];
    box[v<"FleshLvl">] = self[v<"FleshLvl">];
    box[v<"Attack">] = Method(m::JucierBox::Attack, box.Object());
    box[v<"Update">] = Method(m::JucierBox::Update, box.Object());
}
ZVS_METHOD(EnemyJucier, GetDrawSpells) { return bridge_enemies::OneRow(*this, kit::kAbilityIcons, bridge_enemies_cpp::kJucierRow); }

}  // namespace enemy
