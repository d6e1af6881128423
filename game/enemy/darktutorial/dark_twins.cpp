// The dark tutorial's twins of the tutorial's cursed deck and armour rack and of the plague doctor:
// a small cursed deck with a pace drawn once; an armour rack that wears every real gear item of the
// fighter it strikes; and a plague doctor that puts a doctor like itself on the hero's side for
// the fight.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace dark_twins_cpp {
constexpr int32_t kRackIcon = 23;
constexpr double kDeckPaceLow = 1;
constexpr double kDeckPaceHigh = 5;
}  // namespace dark_twins_cpp

namespace dark_twins {
// A taken-off item's effect leaves the old wearer's lists now rather than at the fight's clear
// pass, which would otherwise also take it off the lists its new wearer puts it on.
template <class F>
void ClearNow(F& f, const Value& effect) {
    Fight[v<"ListBuffClear">].Call(v<"Remove">, effect);
    effect.Call(v<"Clear">);
    effect[v<"ClearList">] = f.New(script<"List">);
}
}  // namespace dark_twins

// --- EnemyMiniCursedDeck() ---

ZVS_CONSTRUCTOR(EnemyMiniCursedDeck) {
    using namespace dark_twins_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "CursedDeck";
    self[v<"Draw">][v<"Sprite">] = 388;
    self[v<"SoundGetDamage">] = 9;
    kit::Stats(self, 5, Call(fn<"random_range">, kDeckPaceLow, kDeckPaceHigh), 1);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}

// --- EnemyDarkArmorRack({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyDarkArmorRackSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDie">);
}
// Every real item of the target's slots changes hands for good, its effect with it; the target
// keeps empty slots, and an item the rack wore in that slot is lost.
ZVS_FUNCTION_OF(EnemyDarkArmorRackSkill, PostAttack) {
    const Value rack = self[v<"Owner">];
    const Value target = rack[v<"Target">];
    if (target == noone) return;
    const Value slots = target[v<"ListGear">];
    for (int32_t i = 0; Value(i) < slots.Call(v<"Length">); ++i) {
        const Value gear = slots.Call(v<"Find">, i);
        if (!gear.IsInstanceof(script<"StructGear">) || gear.IsInstanceof(script<"StructGearTemplate">)) continue;
        gear.Call(v<"TakeOff">);
        dark_twins::ClearNow(*this, gear[v<"GearBuff">]);
        gear[v<"Hero">] = rack;
        gear.Call(v<"Equip">);
        Value(rack[v<"ListGear">]).Call(v<"Write">, gear[v<"Type">], gear);
    }
}

ZVS_CONSTRUCTOR(EnemyDarkArmorRack) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "ArmorRackBuff";
    self[v<"Draw">][v<"Sprite">] = 692;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
}
ZVS_METHOD(EnemyDarkArmorRack, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, dark_twins_cpp::kRackIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyDarkArmorRack, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyDarkArmorRackSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyDarkArmorRackSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyDarkPlagueDoctor({hp, at_time, attack, ef_power}) ---

// The ally's fight's end is its death, however the fight ends.
ZVS_FUNCTION_OF(EnemyDarkPlagueDoctorAlly, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(EnemyDarkPlagueDoctorAlly, FightEnd) { self[v<"Owner">].Call(v<"Died">); }

// The doctor's name, body, stats and texts, without its skill on itself.
ZVS_CONSTRUCTOR(EnemyDarkPlagueDoctor) {
    Inherit(script<"EnemyPlagueDoctor">, Arg(0));
    self[v<"Lvl">] = Arg(0);
}
// A doctor like itself joins the hero's side with its own skill, for this fight only.
ZVS_METHOD(EnemyDarkPlagueDoctor, FightStart) {
    const Value ally = New(script<"EnemyPlagueDoctor">, self[v<"Lvl">]);
    ally[v<"Side">] = "Good";
    Call(script<"AddFighter">, ally);
    const Value ending = New(script<"Buff">);
    ending[v<"Activate">] = Method(m::EnemyDarkPlagueDoctorAlly::Activate, ending.Object());
    ending[v<"FightEnd">] = Method(m::EnemyDarkPlagueDoctorAlly::FightEnd, ending.Object());
    self[v<"EnemyBuff">] = ending;
    ending.Call(v<"Init">, self, ally);
}

}  // namespace enemy
