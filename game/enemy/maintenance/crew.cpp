// The maintenance crew: the guy loads a random bullet into every fighter of its side when the
// fight starts and after each of its attacks; the armed shotgun, while its counter lasts, copies
// itself after each attack with its stats of that moment.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace crew_cpp {
constexpr int32_t kLoaderRow = 20;
constexpr int32_t kCopyRow = 2;
constexpr int32_t kLastBulletType = 3;
constexpr int32_t kCopies = 4;
}  // namespace crew_cpp

// --- EnemyMaintenanceGuy({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyMaintenanceGuySkill, Activate) {
    self.Call(v<"LoadBullet">);
    self.Call(v<"SubPostAttack">);
}
// One draw per fighter, the guy itself included.
ZVS_FUNCTION_OF(EnemyMaintenanceGuySkill, LoadBullet) {
    for (Value fighter : self[v<"Owner">].Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        fighter[v<"Spell">][v<"Bullet">].Call(v<"Play">, Call(fn<"irandom">, crew_cpp::kLastBulletType));
}
ZVS_FUNCTION_OF(EnemyMaintenanceGuySkill, PostAttack) { self.Call(v<"LoadBullet">); }

ZVS_CONSTRUCTOR(EnemyMaintenanceGuy) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "MaintenanceGuy", 486, 77);
}
ZVS_METHOD(EnemyMaintenanceGuy, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, crew_cpp::kLoaderRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyMaintenanceGuy, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"LoadBullet">] = Method(m::EnemyMaintenanceGuySkill::LoadBullet, skill.Object());
    skill[v<"Activate">] = Method(m::EnemyMaintenanceGuySkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyMaintenanceGuySkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyArmedShotgun({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyArmedShotgunSkill, Activate) { self.Call(v<"SubPostAttack">); }
// The copy carries the counter as it stands after this copy, so one shotgun with n gives at most
// 2^n - 1 copies in all. A copy refused by a full side is lost with its count.
ZVS_FUNCTION_OF(EnemyArmedShotgunSkill, PostAttack) {
    const Value creator = self[v<"Creator">];
    if (!(Value(creator[v<"MaxGun">]) > 0)) return;
    creator[v<"MaxGun">] -= 1;
    const Value owner = self[v<"Owner">];
    const Value stat = owner[v<"Stat">];
    const Value copy = New(script<"EnemyArmedShotgun">, Struct({{v<"hp">, stat[v<"Hp">].Call(v<"Get">)},
                                                               {v<"at_time">, stat[v<"AttackTime">].Call(v<"Get">)},
                                                               {v<"attack">, stat[v<"Attack">].Call(v<"Get">)}}));
    copy[v<"MaxGun">] = creator[v<"MaxGun">];
    owner[v<"Spell">][v<"Summon">].Call(v<"Play">, copy);
}

ZVS_CONSTRUCTOR(EnemyArmedShotgun) {
    Inherit(script<"EnemyTemplate">, Value());
    cage::Frame(*this, "ArmedShotgun", 582, 77);
    self[v<"MaxGun">] = crew_cpp::kCopies;
}
ZVS_METHOD(EnemyArmedShotgun, GetDrawSpells) {
    return kit::Rows(*this, cage::Ability(*this, kit::kAbilityIcons, crew_cpp::kCopyRow, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyArmedShotgun, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyArmedShotgunSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyArmedShotgunSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
