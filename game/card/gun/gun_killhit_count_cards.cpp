// The gun hero's kill-hit and bullet-count cards: an attack that loads crit bullets when it kills,
// an attack bonus worth the bullets loaded, an attack that first deals random ammo cards, and an
// attack bonus whose buff splashes every attack over the other enemies.
#include "game/card/gun/gun_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace gun_killhit_count_cards_cpp {
constexpr int64_t kSplashIcon = 7;
}  // namespace gun_killhit_count_cards_cpp

// --- The kill-hit buff (here and in the ammo cards): Bullet bullets of a kind if the hero's next
// attack leaves its target dead; it judges that one attack only ---

ZVS_FUNCTION_OF(GunKillHitBuff, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(GunKillHitBuff, PostAttackCrit) { gun::LoadIfKilled(self, Arg(0), gun::kCrit); }
ZVS_FUNCTION_OF(GunKillHitBuff, PostAttackFast) { gun::LoadIfKilled(self, Arg(0), gun::kFast); }

void gun::AttackLoadingIfKill(ScriptFrame& f, Obj card, BulletKind kind) {
    const Value buff = f.New(script<"Buff">);
    card[v<"CardBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = f.Method(m::GunKillHitBuff::Activate, buff.Object());
    buff[v<"PostAttack">] =
        f.Method(kind == kCrit ? m::GunKillHitBuff::PostAttackCrit : m::GunKillHitBuff::PostAttackFast, buff.Object());
    buff.Call(v<"Init">, card, card.Call(v<"GetHero">));
    card[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, card.Call(v<"GetTarget">), 1, false);
}

void gun::LoadIfKilled(Obj buff, const Value& target, BulletKind kind) {
    if (Value(target[v<"IsDead">]).AsBool()) {
        const Value spell = buff[v<"Owner">][v<"Spell">][v<"Bullet">];
        for (int64_t i = 0, n = Whole(buff[v<"Creator">][v<"Bullet">]); i < n; ++i) spell.Call(v<"Play">, Kind(kind));
    }
    buff.Call(v<"End">);
}

// --- CardAttackLoadCritIfKillhit: one attack; Bullet crit bullets if it kills ---

ZVS_CONSTRUCTOR(CardAttackLoadCritIfKillhit) {
    Inherit(script<"StructCard">);
    self[v<"Bullet">] = 3.0;
}
ZVS_METHOD(CardAttackLoadCritIfKillhit, Stats) { return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">); }
ZVS_METHOD(CardAttackLoadCritIfKillhit, GetNum) { return Value(self[v<"Bullet">]); }
ZVS_METHOD(CardAttackLoadCritIfKillhit, TextStats) { return gun::BulletSpell(self).Call(v<"Text">, gun::Kind(gun::kCrit)); }
ZVS_METHOD(CardAttackLoadCritIfKillhit, Play) { gun::AttackLoadingIfKill(*this, self, gun::kCrit); }

// --- CardAttackUpForBullet: one attack point per Devider bullets loaded, for Time seconds ---

ZVS_CONSTRUCTOR(CardAttackUpForBullet) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 10.0;
    self[v<"Devider">] = 2.0;
}
// Whole numbers: an odd bullet over the pairs counts for nothing.
ZVS_METHOD(CardAttackUpForBullet, AttackUp) {
    const int64_t bullets = gun::Whole(gun::Weapon(self).Call(v<"Get">));
    return kit::Int64(bullets / gun::Whole(self[v<"Devider">]));
}
ZVS_METHOD(CardAttackUpForBullet, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackUp">));
}
ZVS_METHOD(CardAttackUpForBullet, GetNum) { return kit::Numbers(*this, {self[v<"Devider">], self[v<"Time">]}); }
// Counted once, at the play: bullets loaded or fired later leave the bonus as it is.
ZVS_METHOD(CardAttackUpForBullet, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self.Call(v<"AttackUp">), self[v<"Time">], true);
}

// --- CardAttackDrawAmmo: Card random ammo cards into the hand, then one attack ---

ZVS_CONSTRUCTOR(CardAttackDrawAmmo) {
    Inherit(script<"StructCard">);
    self[v<"Card">] = 1.0;
}
ZVS_METHOD(CardAttackDrawAmmo, Stats) {
    const Value spell = self[v<"Hero">][v<"Spell">];
    return Call(script<"array_add">, spell[v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                spell[v<"Draw">].Call(v<"GetDrawVar">, self[v<"Card">]));
}
// Before the play, so the ammo is in the hand by the time the attack lands.
ZVS_METHOD(CardAttackDrawAmmo, PrePlay) {
    const Value cards = objects::Meta[v<"Cards">];
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    for (int64_t i = 0, n = gun::Whole(self[v<"Card">]); i < n; ++i) {
        const Value entry = Call(fn<"choose">, Value(cards[v<"FastAmmo">]), Value(cards[v<"CritAmmo">]), Value(cards[v<"StunAmmo">]));
        draw.Call(v<"PlayCard">, Call(script<"CreateCard">, entry));
    }
}
ZVS_METHOD(CardAttackDrawAmmo, Play) {
    Value(self.Call(v<"GetHero">)[v<"Spell">][v<"Attack">]).Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
}

// --- CardAttacksSplash: AttackUp for Time seconds, and each attack meanwhile hits the others ---

ZVS_FUNCTION_OF(CardAttacksSplashBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
// The blow's figure, as the hero's own damage through each one's defences; whoever the hero aims
// at now is spared (it took the blow).
ZVS_FUNCTION_OF(CardAttacksSplashBuff, PostAttack) {
    const Value owner = self[v<"Owner">];
    const Value aimed = owner[v<"Target">];
    for (Value enemy : owner.Call(v<"GetEnemies">).Call(v<"GetArray">).Elements())
        if (enemy != aimed) enemy.Call(v<"GetDamage">, owner[v<"damageDeal">], owner);
}
ZVS_FUNCTION_OF(CardAttacksSplashBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), kit::Int64(gun_killhit_count_cards_cpp::kSplashIcon), kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttacksSplash) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6.0;
    self[v<"AttackUp">] = 2.0;
}
ZVS_METHOD(CardAttacksSplash, Stats) { return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self[v<"AttackUp">]); }
ZVS_METHOD(CardAttacksSplash, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttacksSplash, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], false);
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksSplashBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttacksSplashBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksSplashBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

}  // namespace card
