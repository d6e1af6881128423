// The bullet totem: never strikes. Each time its timer fills it loads a bullet of a random kind
// into every other fighter of its side, and for its first fifteen loads it also speeds itself
// up, so it loads ever faster. Left alone on its side, it dies.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace bullet_totem_cpp {
constexpr int32_t kSpeedUps = 15;
constexpr double kSpeedUp = 0.5;
// A speed-up time that never counts down: it lasts to the fight's end.
constexpr int32_t kToFightEnd = 9998;
// Kinds 0 to 3; the killing bullet is never loaded.
constexpr int32_t kLastKind = 3;
constexpr int32_t kBoxFrame = 12;
constexpr int32_t kTotemIcon = 20;
}  // namespace bullet_totem_cpp

ZVS_FUNCTION_OF(BulletTotemBox, Attack) {
    using namespace bullet_totem_cpp;
    self.Call(v<"LoadBullet">);
    const Value fighter = self[v<"Fighter">];
    if (self[v<"Cap">] > 0) {
        fighter[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, kSpeedUp, kToFightEnd, false);
        self[v<"Cap">] -= 1;
    }
    fighter[v<"Draw">].Call(v<"Attacked">);
}
// Each ally draws its own kind.
ZVS_FUNCTION_OF(BulletTotemBox, LoadBullet) {
    const Value allies = self[v<"Fighter">].Call(v<"GetBuddiesWithoutMe">);
    for (int32_t i = 0; i < allies.Call(v<"Length">).AsInt32(); ++i)
        allies.Call(v<"Find">, i)[v<"Spell">][v<"Bullet">].Call(v<"Play">, Call(fn<"irandom">, bullet_totem_cpp::kLastKind));
}
ZVS_FUNCTION_OF(BulletTotemBox, Update) { self[v<"Index">] = bullet_totem_cpp::kBoxFrame; }

ZVS_FUNCTION_OF(BulletTotemDieAlone, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(BulletTotemDieAlone, Update) {
    const Value owner = self[v<"Owner">];
    if (owner.Call(v<"GetBuddies">).Call(v<"Length">) <= 1) owner.Call(v<"Died">);
}

// EnemyBulletTotem({hp, at_time}): no attack of its own.
ZVS_CONSTRUCTOR(EnemyBulletTotem) {
    using namespace bullet_totem_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "BulletTotem";
    self[v<"Draw">][v<"Sprite">] = Call(fn<"asset_get_index">, "sEnemyBulletTotem");
    self[v<"SoundAttack">] = Call(fn<"asset_get_index">, "sndGigaPlagueDoctorAttack");
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], 0);
    const Value box = self[v<"AttackBox">];
    box[v<"Cap">] = kSpeedUps;
    box[v<"Attack">] = Method(m::BulletTotemBox::Attack, box.Object());
    box[v<"LoadBullet">] = Method(m::BulletTotemBox::LoadBullet, box.Object());
    box[v<"Update">] = Method(m::BulletTotemBox::Update, box.Object());
}
ZVS_METHOD(EnemyBulletTotem, GetDrawSpells) {
    Value rows = Call(fn<"array_create">, 0);
    rows.Push(kit::Row(*this, kit::kAbilityIcons, bullet_totem_cpp::kTotemIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
    return rows;
}
ZVS_METHOD(EnemyBulletTotem, FightStart) {
    const Value skill = New(script<"Buff">);
    skill[v<"Activate">] = Method(m::BulletTotemDieAlone::Activate, skill.Object());
    skill[v<"Update">] = Method(m::BulletTotemDieAlone::Update, skill.Object());
    self[v<"SkillDieAlone">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
