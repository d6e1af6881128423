// The gun hero's summon and conversion cards: a dynamite or two stun bombs planted on the side
// of the card's target (so, among the enemies), a slow-down of every enemy, and two cards that
// turn the crappy bullets already loaded into crit or fast ones and load one more of that kind.
#include "game/card/gun/gun_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace gun_summon_conversion_cards_cpp {
// The summon on the side of the card's target (asked anew for each summon).
template <class Mob>
void PlantOnTargetSide(ScriptFrame& f, Obj card, const Mob& mob) {
    const Value summon = card[v<"Hero">][v<"Spell">][v<"Summon">];
    summon.Call(v<"Play">, f.New(mob), Value(card.Call(v<"GetTarget">)[v<"Side">]));
}

// Every crappy bullet becomes one of the kind, in its place; then one new bullet of it, first.
void ConvertAndLoad(Obj card, gun::BulletKind kind) {
    const Value list = gun::Weapon(card)[v<"ListBullet">];
    for (int32_t i = 0; i < list.Call(v<"Length">).AsInt32(); ++i) {
        Value bullet = list.Call(v<"Find">, i);
        if (gun::IsKind(bullet, gun::kCrappy)) bullet[v<"BulletType">] = gun::Kind(kind);
    }
    gun::BulletSpell(card).Call(v<"Play">, gun::Kind(kind));
}
}  // namespace gun_summon_conversion_cards_cpp

// --- CardSummonDynamite: one dynamite among the target's side ---

ZVS_CONSTRUCTOR(CardSummonDynamite) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardSummonDynamite, TextStats) { return gun::DynamiteKeyWord(*this); }
ZVS_METHOD(CardSummonDynamite, Play) { gun_summon_conversion_cards_cpp::PlantOnTargetSide(*this, self, script<"MobDynamite">); }

// --- CardSummonStunBomb: Bomb stun bombs among the target's side ---

ZVS_CONSTRUCTOR(CardSummonStunBomb) {
    Inherit(script<"StructCard">);
    self[v<"Bomb">] = 2.0;
}
ZVS_METHOD(CardSummonStunBomb, GetNum) { return Value(self[v<"Bomb">]); }
ZVS_METHOD(CardSummonStunBomb, Play) {
    for (int64_t i = 0, n = gun::Whole(self[v<"Bomb">]); i < n; ++i)
        gun_summon_conversion_cards_cpp::PlantOnTargetSide(*this, self, script<"MobStunBomb">);
}

// --- CardSlowdown: every enemy's attacks slowed by Slowdown for Time seconds ---

ZVS_CONSTRUCTOR(CardSlowdown) {
    Inherit(script<"StructCard">);
    self[v<"Slowdown">] = 1.0;
    self[v<"Time">] = 5.0;
}
ZVS_METHOD(CardSlowdown, Stats) { return self[v<"Hero">][v<"Spell">][v<"AttackSpeedDown">].Call(v<"GetDrawVar">, self[v<"Slowdown">]); }
ZVS_METHOD(CardSlowdown, GetNum) { return Value(self[v<"Time">]); }
// The enemies of the moment: those who join later are not slowed.
ZVS_METHOD(CardSlowdown, Play) {
    const Value hero = self[v<"Hero">];
    const Value slow = hero[v<"Spell">][v<"AttackSpeedDown">];
    for (Value enemy : hero.Call(v<"GetEnemies">).Call(v<"GetArray">).Elements())
        slow.Call(v<"Play">, enemy, self[v<"Slowdown">], self[v<"Time">], true);
}

// --- CardCrappyIntoCrit, CardCrappyIntoFast: crappy bullets turned, and one more loaded ---

ZVS_CONSTRUCTOR(CardCrappyIntoCrit) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardCrappyIntoCrit, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kCrit)); }
ZVS_METHOD(CardCrappyIntoCrit, Play) { gun_summon_conversion_cards_cpp::ConvertAndLoad(self, gun::kCrit); }

ZVS_CONSTRUCTOR(CardCrappyIntoFast) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardCrappyIntoFast, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kFast)); }
ZVS_METHOD(CardCrappyIntoFast, Play) { gun_summon_conversion_cards_cpp::ConvertAndLoad(self, gun::kFast); }

}  // namespace card
