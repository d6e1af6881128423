// BulletGuy, the rock level's third boss: a huge hp pool, two light blows a second, and every two
// seconds three random bullets loaded into its own gun. It keeps the fighter's own Type: effects
// that spare bosses do not spare it.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace bullet_guy_cpp {
constexpr int32_t kSprite = 893;
constexpr int32_t kSound = 77;
constexpr int32_t kIcon = 20;
// Kinds 0 to 3; the killing bullet never comes from the reload.
constexpr int32_t kLastKind = 3;
}  // namespace bullet_guy_cpp

ZVS_FUNCTION_OF(BulletGuyReload, Activate) { self.Call(v<"SubTime">, self[v<"Creator">][v<"Time">]); }
// The timer starts again at its full time; what ran below zero is not carried over.
ZVS_FUNCTION_OF(BulletGuyReload, TimeEnd) {
    self.Call(v<"LoadBullet">);
    self[v<"Time">] = self[v<"SetTime">];
}
ZVS_FUNCTION_OF(BulletGuyReload, LoadBullet) {
    const Value owner = self[v<"Owner">];
    const int32_t count = Value(self[v<"Creator">][v<"Bullet">]).AsInt32();
    for (int32_t i = 0; i < count; ++i)
        owner[v<"Spell">][v<"Bullet">].Call(v<"Play">, Call(fn<"irandom">, bullet_guy_cpp::kLastKind));
}

ZVS_CONSTRUCTOR(EnemyBulletGuy) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "BulletGuy";
    self[v<"Draw">][v<"Sprite">] = bullet_guy_cpp::kSprite;
    self[v<"SoundAttack">] = bullet_guy_cpp::kSound;
    kit::Stats(self, 4000, 0.5, 5);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"Bullet">] = 3;
    self[v<"Time">] = 2;
}
ZVS_METHOD(EnemyBulletGuy, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, bullet_guy_cpp::kIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"Bullet">], self[v<"Time">])));
}
ZVS_METHOD(EnemyBulletGuy, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::BulletGuyReload::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::BulletGuyReload::TimeEnd, skill.Object());
    skill[v<"LoadBullet">] = Method(m::BulletGuyReload::LoadBullet, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
