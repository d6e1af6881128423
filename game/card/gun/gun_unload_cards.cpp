// The gun hero's unload cards: every bullet of one kind taken out of the weapon and turned into
// summons (dynamites among the target's side, stun bombs there, one turret beside the hero), the
// ammo crate that keeps loading, and the gun's lifesteal card (the base card as it is).
#include <algorithm>
#include <cstdint>

#include "game/card/gun/gun_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace gun_unload_cards_cpp {
// The dynamite card stops its scan after this many positions.
constexpr int64_t kDynamiteScan = 100;
// The summons' appearance.
constexpr int32_t kAppearSprite = 378;

// Takes every bullet of the kind out of the weapon, front to back, within the first `cap`
// positions kept (the bound read anew at every step); how many it took.
int64_t Unload(Obj card, gun::BulletKind kind, int64_t cap) {
    const Value weapon = gun::Weapon(card);
    const Value list = weapon[v<"ListBullet">];
    int64_t taken = 0;
    for (int64_t i = 0; i < std::min(gun::Whole(weapon.Call(v<"Get">)), cap); ++i) {
        const Value bullet = list.Call(v<"Find">, i);
        if (!gun::IsKind(bullet, kind)) continue;
        weapon.Call(v<"Unload">, bullet);
        --i;
        ++taken;
    }
    return taken;
}
constexpr int64_t kNoCap = INT64_MAX;
}  // namespace gun_unload_cards_cpp

// --- CardUnloadCritBulletsSummonDynamites: a dynamite among the target's side per crit bullet ---

ZVS_CONSTRUCTOR(CardUnloadCritBulletsSummonDynamites) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardUnloadCritBulletsSummonDynamites, TextStats) { return gun::DynamiteKeyWord(*this); }
// Straight into the fight, past the summon spell: not rescaled, not told, not taken away at the
// fight's end, and added however full that side is.
ZVS_METHOD(CardUnloadCritBulletsSummonDynamites, Play) {
    const int64_t n = gun_unload_cards_cpp::Unload(self, gun::kCrit, gun_unload_cards_cpp::kDynamiteScan);
    for (int64_t i = 0; i < n; ++i) {
        Value dynamite = New(script<"MobDynamite">);
        dynamite[v<"Side">] = Value(self.Call(v<"GetTarget">)[v<"Side">]);
        Call(script<"AddFighter">, dynamite);
        New(script<"StructEffect">, dynamite, gun_unload_cards_cpp::kAppearSprite);
    }
}

// --- CardUnloadCrappyBulletsSummonStunBombs: a stun bomb among the target's side per crappy ---

ZVS_CONSTRUCTOR(CardUnloadCrappyBulletsSummonStunBombs) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardUnloadCrappyBulletsSummonStunBombs, Play) {
    const int64_t n = gun_unload_cards_cpp::Unload(self, gun::kCrappy, gun_unload_cards_cpp::kNoCap);
    const Value summon = self[v<"Hero">][v<"Spell">][v<"Summon">];
    for (int64_t i = 0; i < n; ++i)
        summon.Call(v<"Play">, New(script<"MobStunBomb">), Value(self.Call(v<"GetTarget">)[v<"Side">]));
}

// --- CardUnloadFastBulletsSummonTurret: one turret holding the fast bullets taken out ---

ZVS_CONSTRUCTOR(CardUnloadFastBulletsSummonTurret) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardUnloadFastBulletsSummonTurret, TextStats) { return Call(script<"GetTextKeyWord">, "Turret"); }
// A turret even with none taken out.
ZVS_METHOD(CardUnloadFastBulletsSummonTurret, Play) {
    const int64_t n = gun_unload_cards_cpp::Unload(self, gun::kFast, gun_unload_cards_cpp::kNoCap);
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobTurret">, static_cast<double>(n)));
}

// --- CardSummonAmmoCrate: a crate as strong as the floor is deep ---

ZVS_CONSTRUCTOR(CardSummonAmmoCrate) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSummonAmmoCrate, TextStats) { return Call(script<"GetTextKeyWord">, "AmmoCrate", 1); }
ZVS_METHOD(CardSummonAmmoCrate, Play) {
    const Value floor = objects::LevelControl[v<"Level">][v<"Floor">];
    self[v<"Hero">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobAmmoCrate">, floor));
}

// --- CardGunAttacksLifesteal: the base lifesteal card ---

ZVS_CONSTRUCTOR(CardGunAttacksLifesteal) { Inherit(script<"CardAttacksLifesteal">); }

}  // namespace card
