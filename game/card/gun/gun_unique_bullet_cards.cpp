// The gun hero's unique bullet cards: each leaves a lasting buff on the hero that watches its
// attacks and acts only when the bullet about to fire is of one kind: a crappy bullet may stun,
// a crit bullet splashes the blow over the other enemies, a fast bullet may come back, a stun
// bullet may kill outright (never a boss).
#include "game/card/gun/gun_card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace gun_unique_bullet_cards_cpp {
// Whether the bullet the hero's weapon fires next is of the kind (an empty weapon: none is).
bool NextIs(const Value& buff, gun::BulletKind kind) {
    return gun::IsKind(buff[v<"Owner">][v<"Stat">][v<"Bullet">].Call(v<"GetFirst">), kind);
}
bool Chance(ScriptFrame& f, const Value& chance) { return f.Call(script<"check_chance">, chance).AsBool(); }
}  // namespace gun_unique_bullet_cards_cpp

namespace gubc = gun_unique_bullet_cards_cpp;

// --- CardCrappyBuffUniq: a crappy bullet's attack stuns its target for Stun, StunChance of the time ---

ZVS_FUNCTION_OF(CardCrappyBuffUniqBuff, Activate) { self.Call(v<"SubPreAttack">); }
// The chance is drawn only for a crappy bullet.
ZVS_FUNCTION_OF(CardCrappyBuffUniqBuff, PreAttack) {
    const Value card = self[v<"Creator">];
    if (gubc::NextIs(self, gun::kCrappy) && gubc::Chance(*this, card[v<"StunChance">]))
        Value(self[v<"Owner">][v<"Spell">][v<"Bash">]).Call(v<"Play">, Arg(0), card[v<"Stun">]);
}

ZVS_CONSTRUCTOR(CardCrappyBuffUniq) {
    Inherit(script<"StructCard">);
    self[v<"StunChance">] = 0.2;
    self[v<"Stun">] = 1.0;
}
ZVS_METHOD(CardCrappyBuffUniq, GetNum) { return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"StunChance">]), self[v<"Stun">]}); }
ZVS_METHOD(CardCrappyBuffUniq, Init) { return self.Call(v<"SubUniq">); }
ZVS_METHOD(CardCrappyBuffUniq, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardCrappyBuffUniqBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::CardCrappyBuffUniqBuff::PreAttack, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardCritBuffUniq: a crit bullet's blow also hits every other enemy ---

ZVS_FUNCTION_OF(CardCritBuffUniqBuff, Activate) {
    self.Call(v<"SubPreAttack">);
    self.Call(v<"SubPostAttack">);
    self[v<"Crit">] = 0.0;
}
// Noted before the bullet fires: after, it has left the weapon.
ZVS_FUNCTION_OF(CardCritBuffUniqBuff, PreAttack) {
    self[v<"Crit">] = 0.0;
    if (gubc::NextIs(self, gun::kCrit)) self[v<"Crit">] = 1.0;
}
// The blow's figure, given without an attacker; the enemies asked afresh at every step.
ZVS_FUNCTION_OF(CardCritBuffUniqBuff, PostAttack) {
    if (Value(self[v<"Crit">]).AsReal() == 0) return;
    const Value owner = self[v<"Owner">];
    const Value target = Arg(0);
    for (int32_t i = 0; i < owner.Call(v<"GetEnemies">).Call(v<"Length">).AsInt32(); ++i) {
        const Value enemy = owner.Call(v<"GetEnemies">).Call(v<"Find">, i);
        if (enemy != target) enemy.Call(v<"GetDamage">, owner[v<"damageDeal">]);
    }
}

ZVS_CONSTRUCTOR(CardCritBuffUniq) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardCritBuffUniq, Init) { return self.Call(v<"SubUniq">); }
ZVS_METHOD(CardCritBuffUniq, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardCritBuffUniqBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::CardCritBuffUniqBuff::PreAttack, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardCritBuffUniqBuff::PostAttack, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardFastBuffUniq: a fast bullet comes back, BackChance of the time ---

ZVS_FUNCTION_OF(CardFastBuffUniqBuff, Activate) { self.Call(v<"SubPreAttack">); }
// A new fast bullet in front: this attack fires it, and the one that was first stays loaded.
ZVS_FUNCTION_OF(CardFastBuffUniqBuff, PreAttack) {
    if (gubc::NextIs(self, gun::kFast) && gubc::Chance(*this, self[v<"Creator">][v<"BackChance">]))
        Value(self[v<"Owner">][v<"Spell">][v<"Bullet">]).Call(v<"Play">, gun::Kind(gun::kFast));
}

ZVS_CONSTRUCTOR(CardFastBuffUniq) {
    Inherit(script<"StructCard">);
    self[v<"BackChance">] = 0.3;
}
ZVS_METHOD(CardFastBuffUniq, GetNum) { return Call(script<"get_percent">, self[v<"BackChance">]); }
ZVS_METHOD(CardFastBuffUniq, Init) { return self.Call(v<"SubUniq">); }
ZVS_METHOD(CardFastBuffUniq, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardFastBuffUniqBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::CardFastBuffUniqBuff::PreAttack, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardStunBuffUniq: a stun bullet's target dies before the blow, KillShotChance of the time ---

ZVS_FUNCTION_OF(CardStunBuffUniqBuff, Activate) { self.Call(v<"SubPreAttack">); }
// The chance is drawn for a boss too; a boss never dies of it.
ZVS_FUNCTION_OF(CardStunBuffUniqBuff, PreAttack) {
    const Value target = Arg(0);
    if (gubc::NextIs(self, gun::kStun) && gubc::Chance(*this, self[v<"Creator">][v<"KillShotChance">]) &&
        Value(target[v<"Type">]) != Value("Boss"))
        target.Call(v<"Died">);
}

ZVS_CONSTRUCTOR(CardStunBuffUniq) {
    Inherit(script<"StructCard">);
    self[v<"KillShotChance">] = 0.25;
}
ZVS_METHOD(CardStunBuffUniq, GetNum) { return Call(script<"get_percent">, self[v<"KillShotChance">]); }
ZVS_METHOD(CardStunBuffUniq, Init) { return self.Call(v<"SubUniq">); }
ZVS_METHOD(CardStunBuffUniq, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardStunBuffUniqBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::CardStunBuffUniqBuff::PreAttack, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

}  // namespace card
