// The gun hero's ammo cards: an attack that loads fast bullets when it kills, an attack repeated
// once per crappy bullet loaded, the three ammo cards dealt at once into an empty-handed gun, eight
// bullets alternating fast and stun, and the fast, crit and stun ammo cards themselves.
#include <initializer_list>

#include "game/card/gun/gun_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace gun_ammo_cards_cpp {
constexpr double kAmmoCards = 3.0;

Value AmmoStats(Obj card) { return gun::BulletSpell(card).Call(v<"GetDrawVar">, card[v<"Bullet">]); }
void LoadAmmo(Obj card, gun::BulletKind kind) {
    const Value spell = gun::BulletSpell(card);
    for (int64_t i = 0, n = gun::Whole(card[v<"Bullet">]); i < n; ++i) spell.Call(v<"Play">, gun::Kind(kind));
}
}  // namespace gun_ammo_cards_cpp

// --- CardAttackLoadFastIfKillhit: one attack; Bullet fast bullets if it kills ---

ZVS_CONSTRUCTOR(CardAttackLoadFastIfKillhit) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 3.0;
}
ZVS_METHOD(CardAttackLoadFastIfKillhit, Stats) { return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">); }
ZVS_METHOD(CardAttackLoadFastIfKillhit, GetNum) { return Value(self[v<"Bullet">]); }
ZVS_METHOD(CardAttackLoadFastIfKillhit, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kFast)); }
ZVS_METHOD(CardAttackLoadFastIfKillhit, Play) { gun::AttackLoadingIfKill(*this, self, gun::kFast); }

// --- CardAttackForCrappy: one attack per crappy bullet loaded ---

ZVS_CONSTRUCTOR(CardAttackForCrappy) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAttackForCrappy, CountCrappy) {
    const Value weapon = gun::Weapon(self);
    const Value list = weapon[v<"ListBullet">];
    double crappy = 0;
    for (int32_t i = 0; i < weapon.Call(v<"Get">).AsInt32(); ++i)
        if (gun::IsKind(list.Call(v<"Find">, i), gun::kCrappy)) crappy += 1;
    return Value(crappy);
}
ZVS_METHOD(CardAttackForCrappy, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self.Call(v<"CountCrappy">));
}
// Counted before the first blow: the blows fire bullets, the count stays.
ZVS_METHOD(CardAttackForCrappy, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self.Call(v<"CountCrappy">), false);
}

// --- CardDrawAllAmmo: with the weapon empty, one fast, one crit and one stun ammo card ---

ZVS_CONSTRUCTOR(CardDrawAllAmmo) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardDrawAllAmmo, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, gun_ammo_cards_cpp::kAmmoCards);
}
ZVS_METHOD(CardDrawAllAmmo, Play) {
    if (gun::Weapon(self)[v<"ListBullet">].Call(v<"Length">) != 0) return;
    const Value cards = objects::Meta[v<"Cards">];
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    for (const VarName* entry : std::initializer_list<const VarName*>{&v<"FastAmmo">, &v<"CritAmmo">, &v<"StunAmmo">})
        draw.Call(v<"PlayCard">, Call(script<"CreateCard">, Value(cards[*entry])));
}

// --- CardLenegedaryBullets: Bullet bullets, fast and stun by turns, stun in front ---

ZVS_CONSTRUCTOR(CardLenegedaryBullets) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 8.0;
}
ZVS_METHOD(CardLenegedaryBullets, Stats) { return gun_ammo_cards_cpp::AmmoStats(self); }
ZVS_METHOD(CardLenegedaryBullets, GetNum) { return Value(self[v<"Bullet">]); }
// Fast first: each new bullet goes in front, so the last, a stun one, fires first.
ZVS_METHOD(CardLenegedaryBullets, Play) {
    const Value spell = gun::BulletSpell(self);
    for (int64_t i = 0; static_cast<double>(i) < Value(self[v<"Bullet">]).AsReal(); ++i)
        spell.Call(v<"Play">, gun::Kind(i % 2 != 0 ? gun::kStun : gun::kFast));
}

// --- CardFastAmmo, CardCritAmmo, CardStunAmmo: Bullet bullets of the kind ---

ZVS_CONSTRUCTOR(CardFastAmmo) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 2.0;
}
ZVS_METHOD(CardFastAmmo, Stats) { return gun_ammo_cards_cpp::AmmoStats(self); }
ZVS_METHOD(CardFastAmmo, GetNum) { return Value(self[v<"Bullet">]); }
ZVS_METHOD(CardFastAmmo, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kFast)); }
ZVS_METHOD(CardFastAmmo, Play) { gun_ammo_cards_cpp::LoadAmmo(self, gun::kFast); }

ZVS_CONSTRUCTOR(CardCritAmmo) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 2.0;
}
ZVS_METHOD(CardCritAmmo, Stats) { return gun_ammo_cards_cpp::AmmoStats(self); }
ZVS_METHOD(CardCritAmmo, GetNum) { return Value(self[v<"Bullet">]); }
ZVS_METHOD(CardCritAmmo, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kCrit)); }
ZVS_METHOD(CardCritAmmo, Play) { gun_ammo_cards_cpp::LoadAmmo(self, gun::kCrit); }

ZVS_CONSTRUCTOR(CardStunAmmo) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 2.0;
}
ZVS_METHOD(CardStunAmmo, Stats) { return gun_ammo_cards_cpp::AmmoStats(self); }
ZVS_METHOD(CardStunAmmo, GetNum) { return Value(self[v<"Bullet">]); }
ZVS_METHOD(CardStunAmmo, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kStun)); }
ZVS_METHOD(CardStunAmmo, Play) { gun_ammo_cards_cpp::LoadAmmo(self, gun::kStun); }

}  // namespace card
