// Bullets: a "Bullet" buff per bullet loaded, kept newest first in the fighter's bullet stat. Only
// the next bullet to fire changes stats while it waits; the fighter's attack fires it before the
// blow's damage is taken, and it then does what its kind does on firing and ends. A loaded bullet
// stays loaded across fights.
#include "game/spell/spell_kit.h"
#include "runner/script/game_api/game_api.h"

namespace spell {

using namespace zvs;

namespace bullet_spell {
constexpr int64_t kBulletFace = 26;
// The bullet icons, one frame per kind.
constexpr int32_t kBulletIcons = 425;
enum Kind { kCrappy = 0, kCrit = 1, kFast = 2, kStun = 3, kKilling = 4 };
// Seconds of the fast bullet's speed-up and of the stun bullet's bash.
constexpr int32_t kFastTime = 3;
constexpr int32_t kStunTime = 2;

// Kinds compare as numbers (0 and 0.0 are one kind); anything else is no kind.
int32_t KindOf(const Value& kind) {
    if (!kind.IsNumber()) return -1;
    const double number = kind.AsReal();
    return number == static_cast<int32_t>(number) ? static_cast<int32_t>(number) : -1;
}
}  // namespace bullet_spell

ZVS_FUNCTION_OF(BulletBuff, Activate) {
    self[v<"SpdUp">] = 1;
    self[v<"AttackUp">] = 2;
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self[v<"Owner">][v<"Stat">][v<"Bullet">].Call(v<"Add">, self);
}

// Only the bullet that fires next acts.
ZVS_FUNCTION_OF(BulletBuff, Update) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    if (stat[v<"Bullet">][v<"ListBullet">].Call(v<"Find">, 0) != Value(self)) return;
    const int32_t kind = bullet_spell::KindOf(self[v<"BulletType">]);
    if (kind == bullet_spell::kCrappy) stat[v<"Attack">][v<"Extra">] += self[v<"AttackUp">];
    if (kind == bullet_spell::kCrit) stat[v<"Crit">][v<"Extra">] += 1;
}

// Fired: it has already left the magazine.
ZVS_FUNCTION_OF(BulletBuff, Shot) {
    const Value owner = self[v<"Owner">];
    switch (bullet_spell::KindOf(self[v<"BulletType">])) {
    case bullet_spell::kFast:
        owner[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"SpdUp">], bullet_spell::kFastTime, true);
        break;
    case bullet_spell::kStun:
        owner[v<"Spell">][v<"Bash">].Call(v<"Play">, owner[v<"Target">], bullet_spell::kStunTime);
        break;
    case bullet_spell::kKilling: owner[v<"Target">].Call(v<"Died">); break;
    default: break;
    }
    self.Call(v<"End">);
}

ZVS_FUNCTION_OF(BulletBuff, GetDrawVar) {
    return kit::Icon(Call(fn<"array_create">, 0), self[v<"BulletType">], kit::kNoFigure, bullet_spell::kBulletIcons);
}

ZVS_CONSTRUCTOR(SpellBullet) { self[v<"Fighter">] = Arg(0); }

// Play(kind = 0): loads one bullet; the new buff.
ZVS_METHOD(SpellBullet, Play) {
    const Value fighter = self[v<"Fighter">];
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "Bullet";
    buff[v<"BulletType">] = kit::Or(Arg(0), kit::Int64(bullet_spell::kCrappy));
    buff[v<"Activate">] = Method(m::BulletBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::BulletBuff::Update, buff.Object());
    buff[v<"Shot">] = Method(m::BulletBuff::Shot, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::BulletBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, fighter);
    fighter[v<"Buffs">].Call(v<"TriggerSpellBullet">, buff);
    return buff;
}

ZVS_METHOD(SpellBullet, GetDrawVar) {
    return kit::Face(Call(fn<"array_create">, 0), bullet_spell::kBulletFace, kit::Or(Arg(0), kit::kNoFigure));
}

// Text(kind = 0): the kind's keyword; the killing bullet has none.
ZVS_METHOD(SpellBullet, Text) {
    switch (bullet_spell::KindOf(kit::Or(Arg(0), 0))) {
    case bullet_spell::kCrappy: return Call(script<"GetTextKeyWord">, "CrappyBullet", 2);
    case bullet_spell::kCrit: return Call(script<"GetTextKeyWord">, "CritBullet");
    case bullet_spell::kFast: return Call(script<"GetTextKeyWord">, "FastBullet");
    case bullet_spell::kStun: return Call(script<"GetTextKeyWord">, "StunBullet");
    default: return Value();
    }
}

}  // namespace spell
