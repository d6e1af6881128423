// The church's cultist, which pushes the hand under the screen for two seconds after each of its
// attacks, and its three demons, whose every attack cycle gives every fighter of the fight (both
// sides, the demon too) attack speed, a parry or one more attack.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace cultist_and_demons_cpp {
constexpr int32_t kCultistIcon = 21;
constexpr int32_t kDemon1Icon = 1;
constexpr int32_t kDemon2Icon = 3;
constexpr int32_t kDemon3Icon = 15;
constexpr double kHidden = 2;
constexpr int32_t kBelowScreen = 100;
constexpr double kSpeedUpTime = 2;
constexpr int32_t kShake = 15;
constexpr double kZoom = 0.9;
}  // namespace cultist_and_demons_cpp

namespace cultist_and_demons {
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, int32_t spread) {
    const Value params = f.Arg(0);
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    f.self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, spread);
}
template <class F>
Value OneRow(F& f, int32_t frame, const Value& text) {
    return kit::Rows(f, kit::Row(f, kit::kBuffIcons, frame, text));
}
// The demons' one shape: a skill that acts when the attack timer fills, just before the attack.
template <class F>
void DemonSkill(F& f, const ScriptName& autoAttack, const ScriptName& activate) {
    const Value skill = kit::NewSkill(f, kit::kBenefit);
    skill[v<"Activate">] = f.Method(activate, skill.Object());
    skill[v<"AutoAttack">] = f.Method(autoAttack, skill.Object());
    f.self[v<"Skill">] = skill;
    skill.Call(v<"Init">, f.self);
}
}  // namespace cultist_and_demons

// --- EnemyCultist({hp, at_time, attack}) ---

// Its timer stands at 0 until the first attack: the hand shows until then.
ZVS_FUNCTION_OF(EnemyCultistSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, cultist_and_demons_cpp::kHidden);
    self.Call(v<"SubUpdate">);
    self[v<"Time">] = 0;
    self.Call(v<"SubDie">);
    self[v<"CardHidden">] = false;
}
ZVS_FUNCTION_OF(EnemyCultistSkill, PostAttack) {
    self[v<"CardHidden">] = true;
    self[v<"Time">] = self[v<"SetTime">];
}
// Held under the view's bottom edge, frame by frame, while hidden; the cards stay in the hand.
ZVS_FUNCTION_OF(EnemyCultistSkill, Update) {
    if (!Value(self[v<"CardHidden">]).AsBool()) return;
    const Value below = Screen[v<"YBottom">] + cultist_and_demons_cpp::kBelowScreen;
    for (Value card : oHand.Call(v<"GetCards">).Call(v<"GetArray">).Elements()) card[v<"Y">] = below;
}
ZVS_FUNCTION_OF(EnemyCultistSkill, TimeEnd) { self[v<"CardHidden">] = false; }
ZVS_FUNCTION_OF(EnemyCultistSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, cultist_and_demons_cpp::kCultistIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyCultist) {
    Inherit(script<"EnemyTemplate">, Value());
    cultist_and_demons::Frame(*this, "Cultist", 1260, 77, 2);
}
ZVS_METHOD(EnemyCultist, GetDrawSpells) {
    return cultist_and_demons::OneRow(*this, cultist_and_demons_cpp::kCultistIcon, Call(script<"GetTextAbility">, self[v<"Name">]));
}
ZVS_METHOD(EnemyCultist, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyCultistSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyCultistSkill::PostAttack, skill.Object());
    skill[v<"Update">] = Method(m::EnemyCultistSkill::Update, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyCultistSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyCultistSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- the demons ---

ZVS_FUNCTION_OF(EnemyDemonSkill, Activate) { self.Call(v<"SubAutoAttack">); }

// A new attack-speed buff for each fighter at every cycle, never merged with the earlier ones.
ZVS_FUNCTION_OF(EnemyDemon1Skill, AutoAttack) {
    const Value demon = self[v<"Creator">];
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; Value(i) < fighters.Call(v<"Length">); ++i)
        fighters.Call(v<"Find">, i)[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, demon[v<"SpdUp">], demon[v<"Time">], true);
}
ZVS_FUNCTION_OF(EnemyDemon2Skill, AutoAttack) {
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; Value(i) < fighters.Call(v<"Length">); ++i)
        fighters.Call(v<"Find">, i)[v<"Spell">][v<"Parry">].Call(v<"Play">, 1);
}
// Every fighter strikes its own target once more, the demon too, then the screen shakes.
ZVS_FUNCTION_OF(EnemyDemon3Skill, AutoAttack) {
    using namespace cultist_and_demons_cpp;
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; Value(i) < fighters.Call(v<"Length">); ++i)
        fighters.Call(v<"Find">, i)[v<"Spell">][v<"Attack">].Call(v<"Play">);
    Screen.Call(v<"ScreenShake">, kShake);
    Screen.Call(v<"Zoom">, kZoom, self[v<"Creator">][v<"Draw">][v<"X">], Screen[v<"CenterY">]);
}

// --- EnemyDemon1({hp, at_time, attack, speed_up}) ---

ZVS_CONSTRUCTOR(EnemyDemon1) {
    Inherit(script<"EnemyTemplate">, Value());
    cultist_and_demons::Frame(*this, "Demon1", 1178, 28, 1);
    self[v<"SpdUp">] = Arg(0)[v<"speed_up">];
    self[v<"Time">] = cultist_and_demons_cpp::kSpeedUpTime;
}
ZVS_METHOD(EnemyDemon1, GetDrawSpells) {
    return cultist_and_demons::OneRow(*this, cultist_and_demons_cpp::kDemon1Icon,
                                      Call(script<"GetTextAbility">, self[v<"Name">], Call(script<"get_percent">, self[v<"SpdUp">])));
}
ZVS_METHOD(EnemyDemon1, FightStart) {
    cultist_and_demons::DemonSkill(*this, m::EnemyDemon1Skill::AutoAttack, m::EnemyDemonSkill::Activate);
}

// --- EnemyDemon2({hp, at_time, attack}) ---

ZVS_CONSTRUCTOR(EnemyDemon2) {
    Inherit(script<"EnemyTemplate">, Value());
    cultist_and_demons::Frame(*this, "Demon2", 1197, 77, 1);
}
ZVS_METHOD(EnemyDemon2, GetDrawSpells) {
    return cultist_and_demons::OneRow(*this, cultist_and_demons_cpp::kDemon2Icon, Call(script<"GetTextAbility">, self[v<"Name">]));
}
ZVS_METHOD(EnemyDemon2, FightStart) {
    cultist_and_demons::DemonSkill(*this, m::EnemyDemon2Skill::AutoAttack, m::EnemyDemonSkill::Activate);
}

// --- EnemyDemon3({hp, at_time, attack}) ---

ZVS_CONSTRUCTOR(EnemyDemon3) {
    Inherit(script<"EnemyTemplate">, Value());
    cultist_and_demons::Frame(*this, "Demon3", 587, 77, 2);
}
ZVS_METHOD(EnemyDemon3, GetDrawSpells) {
    return cultist_and_demons::OneRow(*this, cultist_and_demons_cpp::kDemon3Icon, Call(script<"GetTextAbility">, self[v<"Name">]));
}
ZVS_METHOD(EnemyDemon3, FightStart) {
    cultist_and_demons::DemonSkill(*this, m::EnemyDemon3Skill::AutoAttack, m::EnemyDemonSkill::Activate);
}

}  // namespace enemy
