// The gun hero's loading cards: one fast bullet, a few crappy bullets, an attack followed by one
// crappy bullet, and the gun's timed attack and attack-speed bonuses (the base cards with their
// own numbers). The bullets themselves, and what each kind does, are the bullet spell's.
#include "game/card/gun/gun_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

// --- CardBaseFastBullet: one fast bullet ---

ZVS_CONSTRUCTOR(CardBaseFastBullet) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardBaseFastBullet, Stats) { return gun::BulletSpell(self).Call(v<"GetDrawVar">); }
ZVS_METHOD(CardBaseFastBullet, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kFast)); }
ZVS_METHOD(CardBaseFastBullet, Play) { gun::BulletSpell(self).Call(v<"Play">, gun::Kind(gun::kFast)); }

// --- CardBaseCrappyBullet, CardCrappyBullets: Bullet crappy bullets ---

namespace gun_bullet_cards_cpp {
Value CrappyStats(Obj card) { return gun::BulletSpell(card).Call(v<"GetDrawVar">, card[v<"Bullet">]); }
Value CrappyText(Obj card) { return gun::BulletSpell(card).Call(v<"Text">, gun::Kind(gun::kCrappy)); }
// No kind given: the spell's default, crappy.
void LoadCrappy(Obj card) {
    const Value spell = gun::BulletSpell(card);
    for (int64_t i = 0, n = gun::Whole(card[v<"Bullet">]); i < n; ++i) spell.Call(v<"Play">);
}
}  // namespace gun_bullet_cards_cpp

ZVS_CONSTRUCTOR(CardBaseCrappyBullet) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 2.0;
}
ZVS_METHOD(CardBaseCrappyBullet, Stats) { return gun_bullet_cards_cpp::CrappyStats(self); }
ZVS_METHOD(CardBaseCrappyBullet, TextStats) { return gun_bullet_cards_cpp::CrappyText(self); }
ZVS_METHOD(CardBaseCrappyBullet, GetNum) { return Value(self[v<"Bullet">]); }
ZVS_METHOD(CardBaseCrappyBullet, Play) { gun_bullet_cards_cpp::LoadCrappy(self); }

ZVS_CONSTRUCTOR(CardCrappyBullets) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 4.0;
}
ZVS_METHOD(CardCrappyBullets, Stats) { return gun_bullet_cards_cpp::CrappyStats(self); }
ZVS_METHOD(CardCrappyBullets, TextStats) { return gun_bullet_cards_cpp::CrappyText(self); }
ZVS_METHOD(CardCrappyBullets, GetNum) { return Value(self[v<"Bullet">]); }
ZVS_METHOD(CardCrappyBullets, Play) { gun_bullet_cards_cpp::LoadCrappy(self); }

// --- CardAttackAndCrappy: one attack, then one crappy bullet ---

ZVS_CONSTRUCTOR(CardAttackAndCrappy) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 1.0;
}
ZVS_METHOD(CardAttackAndCrappy, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">), spell[v<"Bullet">].Call(v<"GetDrawVar">, self[v<"Bullet">]));
}
ZVS_METHOD(CardAttackAndCrappy, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kCrappy)); }
// The blow comes first, so it fires whatever was loaded before, never the card's own bullet; the
// load is one bullet whatever Bullet shows.
ZVS_METHOD(CardAttackAndCrappy, Play) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    spell[v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
    spell[v<"Bullet">].Call(v<"Play">);
}

// --- CardGunAttackUp, CardGunAttackSpeed: the base bonuses, the first with its own numbers ---

ZVS_CONSTRUCTOR(CardGunAttackUp) {
    Inherit(script<"CardAttackUp">);
    self[v<"Time">] = 4.0;
    self[v<"AttackUp">] = 4.0;
}

ZVS_CONSTRUCTOR(CardGunAttackSpeed) { Inherit(script<"CardAttackSpeed">); }

}  // namespace card
