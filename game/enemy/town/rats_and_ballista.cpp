// The town's micro rat, whose attacks poison instead of hitting, and its ballista, whose attack
// timer starts again from nothing at every card the player plays.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace rats_and_ballista_cpp {
constexpr int32_t kToxicIcon = 10;
constexpr int32_t kBalistaIcon = 21;
constexpr int32_t kBoxPoison = 3;
}  // namespace rats_and_ballista_cpp

// --- EnemyMicroTownRat({hp, at_time, poison}) ---

// No blow at all: no attack triggers, no damage; the poison and the animation.
ZVS_FUNCTION_OF(MicroRatBox, Attack) {
    const Value rat = self[v<"Fighter">];
    rat[v<"Spell">][v<"Poison">].Call(v<"Play">, rat[v<"Target">], self[v<"Poison">]);
    rat[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(MicroRatBox, Update) {
    self[v<"Index">] = rats_and_ballista_cpp::kBoxPoison;
    self[v<"Number">] = self[v<"Poison">];
}

ZVS_CONSTRUCTOR(EnemyMicroTownRat) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "MicroRat";
    self[v<"Draw">][v<"Sprite">] = 476;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], 0);
    self[v<"Poison">] = params[v<"poison">];
    const Value box = self[v<"AttackBox">];
    box[v<"Poison">] = self[v<"Poison">];
    box[v<"Attack">] = Method(m::MicroRatBox::Attack, box.Object());
    box[v<"Update">] = Method(m::MicroRatBox::Update, box.Object());
}
// The toxic ability's text, whatever the rat's name.
ZVS_METHOD(EnemyMicroTownRat, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, rats_and_ballista_cpp::kToxicIcon, Call(script<"GetTextAbility">, "Toxic")));
}
ZVS_METHOD(EnemyMicroTownRat, TextStats) { return self[v<"Spell">][v<"Poison">].Call(v<"Text">); }

// --- EnemyBalista({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyBalistaSkill, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemyBalistaSkill, CardPlay) { self[v<"Owner">][v<"attackTime">] = 0; }
ZVS_FUNCTION_OF(EnemyBalistaSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, rats_and_ballista_cpp::kBalistaIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyBalista) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Balista";
    self[v<"Draw">][v<"Sprite">] = 875;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
}
ZVS_METHOD(EnemyBalista, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, rats_and_ballista_cpp::kBalistaIcon, Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyBalista, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kDebuff, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyBalistaSkill::Activate, skill.Object());
    skill[v<"CardPlay">] = Method(m::EnemyBalistaSkill::CardPlay, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyBalistaSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
