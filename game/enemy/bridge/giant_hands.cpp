// The bridge's bosses, giant hands that take hold of the player's pointer from the moment the
// fight prepares until they die: the first lets it move at a fifth of its speed, the gun shoots
// whenever it moves diagonally, the eyes shake it by up to 64 pixels on each axis every frame.
#include "game/enemy/bigcages/cage_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace giant_hands_cpp {
constexpr int32_t kHandRow = 16;
constexpr double kKept = 0.2;
constexpr double kShotPause = 0.1;
constexpr int32_t kShake = 64;
}  // namespace giant_hands_cpp

namespace giant_hands {
template <class F>
void Frame(F& f, const char* name, int32_t sprite, int32_t sound, double hp, double atTime, double attack, double spread) {
    f.self[v<"Type">] = "Boss";
    f.self[v<"Name">] = name;
    f.self[v<"Draw">][v<"Sprite">] = sprite;
    f.self[v<"SoundAttack">] = sound;
    kit::Stats(f.self, hp, atTime, attack);
    f.self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, spread);
}
template <class F>
Value OneRow(F& f) {
    return kit::Rows(f, cage::Ability(f, kit::kAbilityIcons, giant_hands_cpp::kHandRow, f.Call(script<"GetTextAbility">, f.self[v<"Name">])));
}
}  // namespace giant_hands

// --- EnemyGiantHand(): the pointer at a fifth of its speed ---

ZVS_FUNCTION_OF(EnemyGiantHandSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDie">);
    self[v<"mouse_x_previous">] = Call(fn<"window_mouse_get_x">);
    self[v<"mouse_y_previous">] = Call(fn<"window_mouse_get_y">);
}
// The stored place keeps its fractions; the pointer gets the whole pixels.
ZVS_FUNCTION_OF(EnemyGiantHandSkill, Update) {
    const Value px = self[v<"mouse_x_previous">];
    const Value py = self[v<"mouse_y_previous">];
    const Value x = px + (Call(fn<"window_mouse_get_x">) - px) * giant_hands_cpp::kKept;
    const Value y = py + (Call(fn<"window_mouse_get_y">) - py) * giant_hands_cpp::kKept;
    Call(fn<"window_mouse_set">, x, y);
    self[v<"mouse_x_previous">] = x;
    self[v<"mouse_y_previous">] = y;
}

ZVS_CONSTRUCTOR(EnemyGiantHand) {
    Inherit(script<"EnemyTemplate">, Value());
    giant_hands::Frame(*this, "GiantHand", 835, 77, 150, 2.5, 10, 2);
}
ZVS_METHOD(EnemyGiantHand, GetDrawSpells) { return giant_hands::OneRow(*this); }
ZVS_METHOD(EnemyGiantHand, PreFightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyGiantHandSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyGiantHandSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyGiantHandGun(): a shot at every diagonal move ---

ZVS_FUNCTION_OF(EnemyGiantHandGunSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDie">);
    self.Call(v<"SubTime">, giant_hands_cpp::kShotPause);
    self[v<"Time">] = 0;
    self[v<"mouse_x_previous">] = 0;
    self[v<"mouse_y_previous">] = 0;
}
// Both room coordinates must change; at most one shot per pause.
ZVS_FUNCTION_OF(EnemyGiantHandGunSkill, Update) {
    const Value x = Value(g<"mouse_x">);
    const Value y = Value(g<"mouse_y">);
    if (x != Value(self[v<"mouse_x_previous">]) && y != Value(self[v<"mouse_y_previous">]) && self[v<"Time">] == 0) {
        self[v<"Time">] = giant_hands_cpp::kShotPause;
        self[v<"Owner">][v<"Spell">][v<"Attack">].Call(v<"Play">);
    }
    self[v<"mouse_x_previous">] = x;
    self[v<"mouse_y_previous">] = y;
}
ZVS_FUNCTION_OF(EnemyGiantHandGunSkill, TimeEnd) {}

ZVS_CONSTRUCTOR(EnemyGiantHandGun) {
    Inherit(script<"EnemyTemplate">, Value());
    giant_hands::Frame(*this, "GiantHandGun", 635, 124, 500, 2, 15, 5);
}
ZVS_METHOD(EnemyGiantHandGun, GetDrawSpells) { return giant_hands::OneRow(*this); }
ZVS_METHOD(EnemyGiantHandGun, PreFightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyGiantHandGunSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyGiantHandGunSkill::Update, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyGiantHandGunSkill::TimeEnd, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyGiantHandEyes(): the pointer shaken every frame ---

ZVS_FUNCTION_OF(EnemyGiantHandEyesSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(EnemyGiantHandEyesSkill, Update) {
    using giant_hands_cpp::kShake;
    const Value x = Call(fn<"window_mouse_get_x">) + Call(fn<"irandom_range">, -kShake, kShake);
    const Value y = Call(fn<"window_mouse_get_y">) + Call(fn<"irandom_range">, -kShake, kShake);
    Call(fn<"window_mouse_set">, x, y);
}

ZVS_CONSTRUCTOR(EnemyGiantHandEyes) {
    Inherit(script<"EnemyTemplate">, Value());
    giant_hands::Frame(*this, "GiantHandEyes", 362, 77, 500, 2, 15, 5);
}
ZVS_METHOD(EnemyGiantHandEyes, GetDrawSpells) { return giant_hands::OneRow(*this); }
ZVS_METHOD(EnemyGiantHandEyes, PreFightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::EnemyGiantHandEyesSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyGiantHandEyesSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
