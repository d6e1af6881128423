// The church's weeping angel, which cannot move while its target watches it, and its mirror,
// which takes a card from the hand after each of its attacks and plays it as its own a second
// later.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace angel_and_mirror_cpp {
constexpr int32_t kAngelIcon = 16;
constexpr int32_t kMirrorIcon = 4;
// The charge drains at a quarter of the rate it fills at.
constexpr int32_t kRewindShare = 4;
// How far beside the mirror the card it holds floats, times the mirror's facing.
constexpr int32_t kCardAside = 64;
constexpr double kPlayDelay = 1;
}  // namespace angel_and_mirror_cpp

// --- EnemyWeepingAngel({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyWeepingAngelSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
// Watched, it stands still and its charge runs back; unwatched, it attacks at its own pace.
ZVS_FUNCTION_OF(EnemyWeepingAngelSkill, Update) {
    using namespace angel_and_mirror_cpp;
    const Value owner = self[v<"Owner">];
    const Value creator = self[v<"Creator">];
    const Value target = owner[v<"Target">];
    const Value attackTime = owner[v<"Stat">][v<"AttackTime">];
    if (target != noone && Value(target[v<"Target">]) == owner) {
        attackTime.Call(v<"Set">, creator[v<"stat_attack_time2">]);
        const Value rewind = Value(1) / (creator[v<"stat_attack_time1">] * kRewindShare) * Global()[v<"TimeCoefficient">] / 60;
        owner[v<"attackTime">] = Call(fn<"max">, 0, owner[v<"attackTime">] - rewind);
    } else {
        attackTime.Call(v<"Set">, creator[v<"stat_attack_time1">]);
    }
}
ZVS_FUNCTION_OF(EnemyWeepingAngelSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, angel_and_mirror_cpp::kAngelIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyWeepingAngel) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "WeepingAngel";
    self[v<"Draw">][v<"Sprite">] = 666;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
    self[v<"stat_attack_time1">] = params[v<"at_time">];
    self[v<"stat_attack_time2">] = kit::kNeverAttacks;
}
ZVS_METHOD(EnemyWeepingAngel, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, angel_and_mirror_cpp::kAngelIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyWeepingAngel, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff, "WeepingAngel");
    skill[v<"Activate">] = Method(m::EnemyWeepingAngelSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyWeepingAngelSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyWeepingAngelSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyMirror({hp, at_time, attack}) ---

// The countdown waits at 0 until a card is taken.
ZVS_FUNCTION_OF(EnemyMirrorSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, angel_and_mirror_cpp::kPlayDelay);
    self.Call(v<"SubDie">);
    self[v<"Time">] = 0;
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    self[v<"StealedCard">] = noone;
}
ZVS_FUNCTION_OF(EnemyMirrorSkill, PostAttack) { self.Call(v<"Steal">); }
// A card already held is dropped for the new one; a countdown already running is not restarted.
ZVS_FUNCTION_OF(EnemyMirrorSkill, Steal) {
    const Value cards = oHand[v<"Cards">];
    const Value n = cards.Call(v<"Length">);
    if (n == 0) return;
    const Value card = cards.Call(v<"Find">, Call(fn<"irandom">, n - 1));
    self[v<"StealedCard">] = card;
    oHand[v<"Selector">].Call(v<"DeleteFromHandAll">, card);
    if (self[v<"Time">] == 0) self[v<"Time">] = self[v<"SetTime">];
}
ZVS_FUNCTION_OF(EnemyMirrorSkill, Update) {
    const Value card = self[v<"StealedCard">];
    if (card == noone) return;
    const Value draw = self[v<"Creator">][v<"Draw">];
    card.Call(v<"Update">, draw[v<"X">] + Value(angel_and_mirror_cpp::kCardAside) * draw[v<"xscale">], draw[v<"Y">], 0, 1);
}
ZVS_FUNCTION_OF(EnemyMirrorSkill, Draw) {
    const Value card = self[v<"StealedCard">];
    if (card != noone) card.Call(v<"DrawGui">);
}
ZVS_FUNCTION_OF(EnemyMirrorSkill, TimeEnd) { self.Call(v<"MirrorPlayCard">); }
// Played as the mirror's own through the hand's play path; a stack with copies left comes back.
ZVS_FUNCTION_OF(EnemyMirrorSkill, MirrorPlayCard) {
    const Value card = self[v<"StealedCard">];
    if (card == noone) return;
    card[v<"Hero">] = self[v<"Owner">];
    oHand[v<"Selector">].Call(v<"PlayCard">, card);
    if (Value(card[v<"Number">]) > 1) oHand.Call(v<"AddToHand">, card);
    self[v<"StealedCard">] = noone;
}
// A card still held goes back, however many copies it has; the skill stays on its other lists
// until the fight ends.
ZVS_FUNCTION_OF(EnemyMirrorSkill, Die) {
    oDrawForeground[v<"ListDrawGui">].Call(v<"Remove">, Value(self));
    const Value card = self[v<"StealedCard">];
    if (card == noone) return;
    oHand.Call(v<"AddToHand">, card);
    self[v<"StealedCard">] = noone;
}
ZVS_FUNCTION_OF(EnemyMirrorSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, angel_and_mirror_cpp::kMirrorIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyMirror) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Mirror";
    self[v<"Draw">][v<"Sprite">] = 353;
    self[v<"SoundAttack">] = 28;
    self[v<"SoundGetDamage">] = 96;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
// The name as it stands when asked: a child under another name shows that name's text.
ZVS_METHOD(EnemyMirror, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, angel_and_mirror_cpp::kMirrorIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyMirror, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyMirrorSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyMirrorSkill::PostAttack, skill.Object());
    skill[v<"Steal">] = Method(m::EnemyMirrorSkill::Steal, skill.Object());
    skill[v<"Update">] = Method(m::EnemyMirrorSkill::Update, skill.Object());
    skill[v<"Draw">] = Method(m::EnemyMirrorSkill::Draw, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyMirrorSkill::TimeEnd, skill.Object());
    skill[v<"MirrorPlayCard">] = Method(m::EnemyMirrorSkill::MirrorPlayCard, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMirrorSkill::GetDrawVar, skill.Object());
    skill[v<"Die">] = Method(m::EnemyMirrorSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
