// The nursery's pet hunters: the cat that quickens for every pet in the fight, the parrot that
// plays a random pet's card as its own after each attack, the snake that takes levels from a
// random pet, the scientist that strips the good effects off whoever it hits, and the capsule
// that leaves two small hunters behind when it breaks.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace pet_hunters_cpp {
constexpr int32_t kSpeedIcon = 1;
constexpr int32_t kPetIcon = 23;
constexpr int32_t kSummonIcon = 2;
// What a breaking capsule can leave: [hp from, to] and [attack from, to], times its level.
constexpr int32_t kHatchHpLow = 8;
constexpr int32_t kHatchHpHigh = 12;
constexpr int32_t kHatchAttackLow = 2;
constexpr int32_t kHatchAttackHigh = 4;
constexpr int32_t kHatchlings = 2;
}  // namespace pet_hunters_cpp

// --- EnemyCat({hp, at_time, attack, spd_up}) ---

ZVS_FUNCTION_OF(EnemyCatSkill, Activate) { self.Call(v<"SubUpdate">); }
// The stat's modifiers are reset every update, so the gain follows the pets frame by frame.
ZVS_FUNCTION_OF(EnemyCatSkill, Update) {
    const Value owner = self[v<"Owner">];
    owner[v<"Stat">][v<"AttackTime">][v<"PercentDown">] += Fight[v<"Pets">].Call(v<"Length">) * owner[v<"SpdUp">];
}

ZVS_CONSTRUCTOR(EnemyCat) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Cat";
    self[v<"Draw">][v<"Sprite">] = 850;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"SpdUp">] = params[v<"spd_up">];
}
ZVS_METHOD(EnemyCat, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, pet_hunters_cpp::kSpeedIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyCat, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyCatSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyCatSkill::Update, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyParrot({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyParrotSkill, Activate) { self.Call(v<"SubPostAttack">); }
// The card never reaches the hand: no card event hears it and nothing is exhausted.
ZVS_FUNCTION_OF(EnemyParrotSkill, PostAttack) {
    const Value pet = Fight[v<"Pets">].Call(v<"FindRandom">);
    if (pet == noone) return;
    const Value card = Call(script<"CreatePetCard">, pet, pet[v<"PetCard">]);
    card[v<"Hero">] = self[v<"Owner">];
    card.Call(v<"Play">);
}

ZVS_CONSTRUCTOR(EnemyParrot) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Parrot";
    self[v<"Draw">][v<"Sprite">] = 750;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(EnemyParrot, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, pet_hunters_cpp::kPetIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyParrot, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyParrotSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyParrotSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemySnake({hp, at_time, attack, lvl_down}) ---

ZVS_FUNCTION_OF(EnemySnakeSkill, Activate) { self.Call(v<"SubPostAttack">); }
ZVS_FUNCTION_OF(EnemySnakeSkill, PostAttack) {
    const Value pet = Fight[v<"Pets">].Call(v<"FindRandom">);
    if (pet == noone) return;
    pet[v<"Spell">][v<"LvlDown">].Call(v<"Play">, self[v<"Owner">][v<"LvlDown">]);
}

ZVS_CONSTRUCTOR(EnemySnake) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Snake";
    self[v<"Draw">][v<"Sprite">] = 379;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"LvlDown">] = params[v<"lvl_down">];
}
ZVS_METHOD(EnemySnake, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, pet_hunters_cpp::kPetIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">], self[v<"LvlDown">])));
}
ZVS_METHOD(EnemySnake, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemySnakeSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemySnakeSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyScientist({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyScientistSkill, Activate) { self.Call(v<"SubPostAttack">); }
// Over a copy: clearing takes a buff out of the list being walked.
ZVS_FUNCTION_OF(EnemyScientistSkill, PostAttack) {
    const Value target = self[v<"Owner">][v<"Target">];
    const Value active = Value(target[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">);
    for (Value buff : active.Elements())
        if (buff[v<"Type">] == 1) buff.Call(v<"Clear">);
}

ZVS_CONSTRUCTOR(EnemyScientist) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Scientist";
    self[v<"Draw">][v<"Sprite">] = 410;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(EnemyScientist, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, pet_hunters_cpp::kSpeedIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyScientist, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyScientistSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyScientistSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyCapsule({hp, at_time, attack, lvl}) ---

ZVS_FUNCTION_OF(EnemyCapsuleSkill, Activate) {
    self[v<"Lvl">] = self[v<"Owner">][v<"SummonLvl">];
    self.Call(v<"SubDie">);
}
// Each hatchling: the three candidates' numbers drawn in turn, then one of them chosen.
ZVS_FUNCTION_OF(EnemyCapsuleSkill, Die) {
    using namespace pet_hunters_cpp;
    const Value lvl = self[v<"Lvl">];
    for (int32_t i = 0; i < kHatchlings; ++i) {
        const Value cat = Struct({{v<"hp">, Call(fn<"irandom_range">, kHatchHpLow, kHatchHpHigh) * lvl},
                                  {v<"at_time">, Call(fn<"random_range">, 1.5, 2.5)},
                                  {v<"attack">, Call(fn<"irandom_range">, kHatchAttackLow, kHatchAttackHigh) * lvl},
                                  {v<"spd_up">, 0.5}});
        const Value parrot = Struct({{v<"hp">, Call(fn<"irandom_range">, kHatchHpLow, kHatchHpHigh) * lvl},
                                     {v<"at_time">, Call(fn<"random_range">, 2, 3)},
                                     {v<"attack">, Call(fn<"irandom_range">, kHatchAttackLow, kHatchAttackHigh) * lvl}});
        const Value snake = Struct({{v<"hp">, Call(fn<"irandom_range">, kHatchHpLow, kHatchHpHigh) * lvl},
                                    {v<"at_time">, Call(fn<"random_range">, 1.5, 2.5)},
                                    {v<"attack">, Call(fn<"irandom_range">, kHatchAttackLow, kHatchAttackHigh) * lvl},
                                    {v<"lvl_down">, 1}});
        // Made one after the other: the constructors draw numbers of their own.
        const Value asCat = New(script<"EnemyCat">, cat);
        const Value asParrot = New(script<"EnemyParrot">, parrot);
        const Value asSnake = New(script<"EnemySnake">, snake);
        const Value chosen = Call(fn<"choose">, asCat, asParrot, asSnake);
        self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, chosen);
    }
}

ZVS_CONSTRUCTOR(EnemyCapsule) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "Capsule";
    self[v<"Draw">][v<"Sprite">] = 316;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"SummonLvl">] = params[v<"lvl">];
}
ZVS_METHOD(EnemyCapsule, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, pet_hunters_cpp::kSummonIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyCapsule, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyCapsuleSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyCapsuleSkill::Die, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
