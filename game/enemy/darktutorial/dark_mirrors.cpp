// The dark tutorial's mirror, which takes one copy of a card from the hand when its king tells it
// to and plays it as its own a second later, and the mirror king, whose every attack tells the
// mirrors of its side to steal. The held card floats, is drawn and comes back at the mirror's
// death as the church mirror's does.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

// The church mirror's own: the held card's float, its drawing, its return, the icon.
ZVS_DECLARE_METHOD(EnemyMirrorSkill, Update);
ZVS_DECLARE_METHOD(EnemyMirrorSkill, Draw);
ZVS_DECLARE_METHOD(EnemyMirrorSkill, Die);
ZVS_DECLARE_METHOD(EnemyMirrorSkill, GetDrawVar);

namespace dark_mirrors_cpp {
constexpr int32_t kKingIcon = 4;
constexpr double kPlayDelay = 1;
}  // namespace dark_mirrors_cpp

// --- EnemyMirror2({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyMirror2Skill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, dark_mirrors_cpp::kPlayDelay);
    self.Call(v<"SubDie">);
    self[v<"Time">] = 0;
    oDrawForeground[v<"ListDrawGui">].Call(v<"Add">, Value(self));
    self[v<"StealedCard">] = noone;
}
// One copy leaves the hand; a card already held is dropped, and a running countdown goes on.
ZVS_FUNCTION_OF(EnemyMirror2Skill, Steal) {
    const Value cards = oHand[v<"Cards">];
    const Value n = cards.Call(v<"Length">);
    if (n == 0) return;
    const Value card = cards.Call(v<"Find">, Call(fn<"irandom">, n - 1));
    self[v<"StealedCard">] = card;
    oHand[v<"Selector">].Call(v<"DeleteFromHand">, card);
    if (self[v<"Time">] == 0) self[v<"Time">] = self[v<"SetTime">];
}
ZVS_FUNCTION_OF(EnemyMirror2Skill, TimeEnd) { self.Call(v<"MirrorPlayCard">); }
// Played as the mirror's own; nothing gives the card its hero back.
ZVS_FUNCTION_OF(EnemyMirror2Skill, MirrorPlayCard) {
    const Value card = self[v<"StealedCard">];
    if (card == noone) return;
    card[v<"Hero">] = self[v<"Owner">];
    oHand[v<"Selector">].Call(v<"PlayCard">, card);
    self[v<"StealedCard">] = noone;
}

ZVS_CONSTRUCTOR(EnemyMirror2) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Mirror";
    self[v<"Draw">][v<"Sprite">] = 1009;
    self[v<"SoundGetDamage">] = 96;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(EnemyMirror2, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyMirror2Skill::Activate, skill.Object());
    skill[v<"Steal">] = Method(m::EnemyMirror2Skill::Steal, skill.Object());
    skill[v<"Update">] = Method(m::EnemyMirrorSkill::Update, skill.Object());
    skill[v<"Draw">] = Method(m::EnemyMirrorSkill::Draw, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyMirror2Skill::TimeEnd, skill.Object());
    skill[v<"MirrorPlayCard">] = Method(m::EnemyMirror2Skill::MirrorPlayCard, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMirrorSkill::GetDrawVar, skill.Object());
    skill[v<"Die">] = Method(m::EnemyMirrorSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyMirrorKing({hp, at_time}) ---

ZVS_FUNCTION_OF(EnemyMirrorKingSkill, Activate) { self.Call(v<"SubPostAttack">); }
// Every mirror of its side, in the side's order, steals a card of its own.
ZVS_FUNCTION_OF(EnemyMirrorKingSkill, PostAttack) {
    const Value side = self[v<"Owner">].Call(v<"GetBuddies">);
    for (int32_t i = 0; Value(i) < side.Call(v<"Length">); ++i) {
        const Value fighter = side.Call(v<"Find">, i);
        if (Value(fighter[v<"Name">]) == Value("Mirror")) Value(fighter[v<"Skill">]).Call(v<"Steal">);
    }
}

// Its blow is only the signal.
ZVS_CONSTRUCTOR(EnemyMirrorKing) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "MirrorKing";
    self[v<"Draw">][v<"Sprite">] = 183;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], 0);
}
ZVS_METHOD(EnemyMirrorKing, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, dark_mirrors_cpp::kKingIcon, Call(script<"GetTextAbility">, "MirrorKing")));
}
ZVS_METHOD(EnemyMirrorKing, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyMirrorKingSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyMirrorKingSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
