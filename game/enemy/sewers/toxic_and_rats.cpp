// The sewers' toxic and micro rat, whose attacks poison or irradiate instead of hitting, and the
// rat, whose every attack doubles the radiation its target already carries.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace toxic_and_rats_cpp {
constexpr int32_t kToxicIcon = 10;
constexpr int32_t kRadiationIcon = 25;
constexpr int32_t kBoxPoison = 3;
constexpr int32_t kBoxRadiation = 4;
}  // namespace toxic_and_rats_cpp

// --- EnemyToxic({hp, at_time, poison}) ---

// No blow at all: no attack triggers, no damage; the poison and the animation.
ZVS_FUNCTION_OF(ToxicBox, Attack) {
    const Value toxic = self[v<"Fighter">];
    toxic[v<"Spell">][v<"Poison">].Call(v<"Play">, toxic[v<"Target">], self[v<"Poison">]);
    toxic[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(ToxicBox, Update) {
    self[v<"Index">] = toxic_and_rats_cpp::kBoxPoison;
    self[v<"Number">] = self[v<"Poison">];
}

// The box keeps the amount the toxic had when it was made.
ZVS_CONSTRUCTOR(EnemyToxic) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Toxic", 521, 77, Value(0));
    self[v<"Poison">] = Arg(0)[v<"poison">];
    const Value box = self[v<"AttackBox">];
    box[v<"Poison">] = self[v<"Poison">];
    box[v<"Attack">] = Method(m::ToxicBox::Attack, box.Object());
    box[v<"Update">] = Method(m::ToxicBox::Update, box.Object());
}
ZVS_METHOD(EnemyToxic, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, toxic_and_rats_cpp::kToxicIcon); }
ZVS_METHOD(EnemyToxic, TextStats) { return self[v<"Spell">][v<"Poison">].Call(v<"Text">); }

// --- EnemyMicroRat({hp, at_time, radiation}) ---

ZVS_FUNCTION_OF(MicroRatRadiationBox, Attack) {
    const Value rat = self[v<"Fighter">];
    rat[v<"Spell">][v<"Radiation">].Call(v<"Play">, rat[v<"Target">], self[v<"Radiation">]);
    rat[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(MicroRatRadiationBox, Update) {
    self[v<"Index">] = toxic_and_rats_cpp::kBoxRadiation;
    self[v<"Number">] = self[v<"Radiation">];
}

ZVS_CONSTRUCTOR(EnemyMicroRat) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "MicroRat", 476, 28, Value(0));
    self[v<"Radiation">] = Arg(0)[v<"radiation">];
    const Value box = self[v<"AttackBox">];
    box[v<"Radiation">] = self[v<"Radiation">];
    box[v<"Attack">] = Method(m::MicroRatRadiationBox::Attack, box.Object());
    box[v<"Update">] = Method(m::MicroRatRadiationBox::Update, box.Object());
}
ZVS_METHOD(EnemyMicroRat, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, toxic_and_rats_cpp::kRadiationIcon); }
ZVS_METHOD(EnemyMicroRat, TextStats) { return Call(script<"GetTextKeyWord">, "Radiation"); }

// --- EnemyRat({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyRatSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
}
// The stack itself, doubled: no spell, no scaling; nothing without radiation already there.
ZVS_FUNCTION_OF(EnemyRatSkill, PostAttack) {
    const Value radiation = Arg(0)[v<"Buffs">].Call(v<"FindByName">, "Radiation");
    if (radiation != noone) radiation[v<"Stack">] = Value(radiation[v<"Stack">]) * 2;
}
ZVS_FUNCTION_OF(EnemyRatSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, toxic_and_rats_cpp::kRadiationIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyRat) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Rat", 730, 28);
}
ZVS_METHOD(EnemyRat, GetDrawSpells) { return kit::OneRow(*this, kit::kBuffIcons, toxic_and_rats_cpp::kRadiationIcon); }
ZVS_METHOD(EnemyRat, TextStats) { return Call(script<"GetTextKeyWord">, "Radiation"); }
ZVS_METHOD(EnemyRat, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyRatSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyRatSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyRatSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
