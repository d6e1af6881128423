// The steel spikes: it never attacks on its own timer but strikes back once per frame when a hit
// gets through, every hit on it counts as 1, and it falls when only steel spikes are left on its
// side.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace steel_spikes_cpp {
constexpr int32_t kStrikeBackIcon = 7;
constexpr int32_t kOneDamageRow = 5;
constexpr int32_t kDieAloneRow = 7;
}  // namespace steel_spikes_cpp

ZVS_FUNCTION_OF(EnemySteelSpikesSkill, Activate) {
    self[v<"Attacked">] = false;
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemySteelSpikesSkill, Update) { self[v<"Attacked">] = false; }
ZVS_FUNCTION_OF(EnemySteelSpikesSkill, GetDamage) {
    if (Value(self[v<"Attacked">]).AsBool()) return;
    self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
    self[v<"Attacked">] = true;
}
ZVS_FUNCTION_OF(EnemySteelSpikesSkill, GetDrawVar) { return cage::Icon(*this, kit::kBuffIcons, steel_spikes_cpp::kStrikeBackIcon); }

// Before dodge, block and armour: crits and vulnerability included, a hit is 1.
ZVS_FUNCTION_OF(EnemySteelSpikesOneDamage, Activate) { self.Call(v<"SubPreGetDamage">); }
ZVS_FUNCTION_OF(EnemySteelSpikesOneDamage, PreGetDamage) { self[v<"Owner">][v<"getDamage">] = 1; }

ZVS_FUNCTION_OF(EnemySteelSpikesAlone, Activate) { self.Call(v<"SubUpdate">); }
// Alone means no fighter of another name on its side, so spikes left together fall together.
ZVS_FUNCTION_OF(EnemySteelSpikesAlone, Update) {
    const Value owner = self[v<"Owner">];
    const Value buddies = owner.Call(v<"GetBuddies">);
    const int32_t n = buddies.Call(v<"Length">).AsInt32();
    for (int32_t i = 0; i < n; ++i)
        if (Value(buddies.Call(v<"Find">, i)[v<"Name">]) != Value(owner[v<"Name">])) return;
    owner.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(EnemySteelSpikes) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "SteelSpikes";
    self[v<"Draw">][v<"Sprite">] = 628;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], kit::kNeverAttacks, params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(EnemySteelSpikes, GetDrawSpells) {
    using namespace steel_spikes_cpp;
    return kit::Rows(*this, cage::Ability(*this, kit::kBuffIcons, kStrikeBackIcon, Call(script<"GetTextAbility">, "Barricade")),
                     cage::Ability(*this, kit::kBuffIcons, kOneDamageRow, Call(script<"GetTextAbility">, self[v<"Name">], 1)),
                     cage::Ability(*this, kit::kAbilityIcons, kDieAloneRow, Call(script<"GetTextAbility">, "DieAlone")));
}
ZVS_METHOD(EnemySteelSpikes, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "AttackWhenTakeDamage");
    skill[v<"Activate">] = Method(m::EnemySteelSpikesSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemySteelSpikesSkill::Update, skill.Object());
    skill[v<"GetDamage">] = Method(m::EnemySteelSpikesSkill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemySteelSpikesSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    const Value one = kit::NewSkill(*this);
    one[v<"Activate">] = Method(m::EnemySteelSpikesOneDamage::Activate, one.Object());
    one[v<"PreGetDamage">] = Method(m::EnemySteelSpikesOneDamage::PreGetDamage, one.Object());
    self[v<"Skill2">] = one;
    one.Call(v<"Init">, self);
    const Value alone = kit::NewSkill(*this);
    alone[v<"Activate">] = Method(m::EnemySteelSpikesAlone::Activate, alone.Object());
    alone[v<"Update">] = Method(m::EnemySteelSpikesAlone::Update, alone.Object());
    self[v<"Skill3">] = alone;
    alone.Call(v<"Init">, self);
}

}  // namespace enemy
