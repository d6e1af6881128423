// The gun hero's weapons: a chance that the bullet about to fire comes back, a crit for the last
// bullet in the magazine, and splash damage to every other enemy after each attack.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearWeaponBulletBack: a BackChance to load a copy of the front bullet before it fires ---

ZVS_FUNCTION_OF(GearWeaponBulletBackBuff, Activate) { self.Call(v<"SubPreAttack">); }
// The copy goes in front and fires; the bullet that was in front stays for the next attack.
ZVS_FUNCTION_OF(GearWeaponBulletBackBuff, PreAttack) {
    const Value owner = self[v<"Owner">];
    const Value bullets = owner[v<"Stat">][v<"Bullet">][v<"ListBullet">];
    if (!(bullets.Call(v<"Length">) > 0)) return;
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"BackChance">]).AsBool()) return;
    owner[v<"Spell">][v<"Bullet">].Call(v<"Play">, bullets.Call(v<"Find">, 0)[v<"BulletType">]);
}
ZVS_CONSTRUCTOR(GearWeaponBulletBack) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponBulletBackBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponBulletBackBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponBulletBack, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"BackChance">] = self[v<"Rarity">] * 0.1;
}
ZVS_METHOD(GearWeaponBulletBack, GetNum) { return Call(script<"get_percent">, self[v<"BackChance">]); }
ZVS_METHOD(GearWeaponBulletBack, Stat) { return Call(script<"get_percent_string">, self[v<"BackChance">]); }

// --- GearWeaponLastBulletCrit: Crit crit charges for the attack that fires the last bullet ---

ZVS_FUNCTION_OF(GearWeaponLastBulletCritBuff, Activate) { self.Call(v<"SubPreAttack">); }
ZVS_FUNCTION_OF(GearWeaponLastBulletCritBuff, PreAttack) {
    const Value owner = self[v<"Owner">];
    if (Value(owner[v<"Stat">][v<"Bullet">][v<"ListBullet">]).Call(v<"Length">) != 1) return;
    owner[v<"Spell">][v<"Crit">].Call(v<"Play">, self[v<"Creator">][v<"Crit">]);
}
ZVS_CONSTRUCTOR(GearWeaponLastBulletCrit) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponLastBulletCritBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponLastBulletCritBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponLastBulletCrit, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Crit">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearWeaponLastBulletCrit, GetNum) { return Call(script<"get_percent">, self[v<"Crit">]); }
ZVS_METHOD(GearWeaponLastBulletCrit, Stat) { return Call(script<"get_percent_string">, self[v<"Crit">]); }

// --- GearWeaponSplash: Damage, from the wearer, to every enemy but the target after each attack ---

ZVS_FUNCTION_OF(GearWeaponSplashBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(GearWeaponSplashBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    const Value enemies = owner.Call(v<"GetEnemies">).Call(v<"GetArray">);
    for (int32_t i = 0; i < enemies.Length(); ++i)
        if (enemies[i] != owner[v<"Target">]) enemies[i].Call(v<"GetDamage">, self[v<"Creator">][v<"Damage">], owner);
}
ZVS_CONSTRUCTOR(GearWeaponSplash) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponSplashBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponSplashBuff::PostAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponSplash, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Damage">] = self[v<"Rarity">] + 3;
}
ZVS_METHOD(GearWeaponSplash, GetNum) { return Value(self[v<"Damage">]); }
ZVS_METHOD(GearWeaponSplash, Stat) { return Value(self[v<"Damage">]); }

}  // namespace gear
