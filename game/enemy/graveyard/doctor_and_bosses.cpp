// The graveyard's plague doctor, whose attacks at most every half second give every fighter of the
// fight a random heal, poison, bash or speed-up, and the area's bosses: the gargoyle without a
// skill, the dead wolf whose attack grows by itself after each attack, and the zombie that gets up
// weaker, in a new body, after each death until little of it is left.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace doctor_and_bosses_cpp {
constexpr int32_t kDoctorIcon = 0;
constexpr int32_t kGargoyleIcon = 16;
constexpr int32_t kWolfIcon = 3;
constexpr int32_t kZombieIcon = 12;
constexpr double kCoolDown = 0.5;
constexpr int32_t kHealShare = 2;
constexpr double kSpeedUpTime = 1;
constexpr int32_t kMostLives = 5;
constexpr int32_t kZombieHp = 40;
constexpr int32_t kZombieAttack = 2;
// A zombie revived this many times gets up no more, whatever its health.
constexpr int32_t kLastIndex = 6;
constexpr int32_t kZombieSprites[] = {365, 1123, 119, 473, 1225};
}  // namespace doctor_and_bosses_cpp

// --- EnemyPlagueDoctor({hp, at_time, attack, ef_power}) ---

ZVS_FUNCTION_OF(EnemyPlagueDoctorSkill, Activate) {
    self[v<"EffectPower">] = self[v<"Creator">][v<"EffectPower">];
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubTime">, 0);
}
// The skill lives to the fight's end, whatever its cool-down does.
ZVS_FUNCTION_OF(EnemyPlagueDoctorSkill, TimeEnd) {}
// Every fighter, in the fight's order and with the list read again each step, draws its own.
ZVS_FUNCTION_OF(EnemyPlagueDoctorSkill, PostAttack) {
    using namespace doctor_and_bosses_cpp;
    if (self[v<"Time">] != 0) return;
    const Value doctor = self[v<"Creator">];
    const Value power = self[v<"EffectPower">];
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; Value(i) < fighters.Call(v<"Length">); ++i) {
        const Value fighter = fighters.Call(v<"Find">, i);
        switch (Call(fn<"irandom">, 3).AsInt32()) {
            case 0: fighter[v<"Spell">][v<"Heal">].Call(v<"Play">, power * kHealShare); break;
            case 1: doctor[v<"Spell">][v<"Poison">].Call(v<"Play">, fighter, power); break;
            case 2: doctor[v<"Spell">][v<"Bash">].Call(v<"Play">, fighter); break;
            default: fighter[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, power, kSpeedUpTime, true); break;
        }
    }
    self[v<"Time">] = kCoolDown;
}

ZVS_CONSTRUCTOR(EnemyPlagueDoctor) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "PlagueDoctor";
    self[v<"Draw">][v<"Sprite">] = 381;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
    self[v<"EffectPower">] = params[v<"ef_power">];
}
ZVS_METHOD(EnemyPlagueDoctor, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, doctor_and_bosses_cpp::kDoctorIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyPlagueDoctor, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::EnemyPlagueDoctorSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyPlagueDoctorSkill::PostAttack, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyPlagueDoctorSkill::TimeEnd, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyGargoyleBoss() ---

ZVS_CONSTRUCTOR(EnemyGargoyleBoss) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Gargoyle";
    self[v<"Draw">][v<"Sprite">] = 345;
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, 80, 3, 10);
}
ZVS_METHOD(EnemyGargoyleBoss, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, doctor_and_bosses_cpp::kGargoyleIcon,
                                     Call(script<"GetTextAbility">, "No")));
}

// --- EnemyDeadWolf() ---

ZVS_FUNCTION_OF(EnemyDeadWolfSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPostAttack">);
}
// Its attack as the stat reports it now, without the spread, added to itself.
ZVS_FUNCTION_OF(EnemyDeadWolfSkill, PostAttack) {
    const Value attack = self[v<"Owner">][v<"Stat">][v<"Attack">];
    attack.Call(v<"Add">, attack.Call(v<"Get">));
}
ZVS_FUNCTION_OF(EnemyDeadWolfSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, doctor_and_bosses_cpp::kWolfIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyDeadWolf) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "DeadWolf";
    self[v<"Draw">][v<"Sprite">] = 1002;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, 120, 3, 5);
}
ZVS_METHOD(EnemyDeadWolf, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, doctor_and_bosses_cpp::kWolfIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyDeadWolf, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyDeadWolfSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyDeadWolfSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyDeadWolfSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyZombie(lives = 5) ---

ZVS_FUNCTION_OF(EnemyZombieSkill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
// Up again at the health it had at most, then weaker and in its next body; done once its most
// health is down to one step or it has got up six times.
ZVS_FUNCTION_OF(EnemyZombieSkill, Die) {
    using namespace doctor_and_bosses_cpp;
    const Value zombie = self[v<"Owner">];
    const Value stat = zombie[v<"Stat">];
    zombie[v<"Spell">][v<"Rebirth">].Call(v<"Play">, stat[v<"MaxHp">].Call(v<"Get">));
    stat[v<"MaxHp">].Call(v<"Set">, stat[v<"MaxHp">].Call(v<"Get">) - zombie[v<"HpReduce">]);
    stat[v<"Attack">].Call(v<"Set">, stat[v<"Attack">].Call(v<"Get">) - zombie[v<"AttackReduce">]);
    zombie[v<"Index">] += 1;
    const Value sprites = zombie[v<"sprites">];
    zombie[v<"Draw">][v<"Sprite">] = sprites[Call(fn<"min">, sprites.Length() - 1, zombie[v<"Index">]).AsInt32()];
    if (stat[v<"MaxHp">].Call(v<"Get">) <= zombie[v<"HpReduce">] || Value(zombie[v<"Index">]) >= kLastIndex) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(EnemyZombieSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, doctor_and_bosses_cpp::kZombieIcon, Value(noone));
}

// Lives outside one to five are brought to the nearest of them, so that its body is one of five.
ZVS_CONSTRUCTOR(EnemyZombie) {
    using namespace doctor_and_bosses_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    const Value lives = Arg(0).IsUndefined() ? Value(kMostLives) : Call(fn<"clamp">, Arg(0), 1, kMostLives);
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Zombie";
    self[v<"HpReduce">] = kZombieHp;
    self[v<"AttackReduce">] = kZombieAttack;
    Value sprites = Call(fn<"array_create">, 0);
    for (int32_t sprite : kZombieSprites) sprites.Push(sprite);
    self[v<"sprites">] = sprites;
    self[v<"Index">] = Value(kMostLives) - lives;
    self[v<"Draw">][v<"Sprite">] = sprites[Value(self[v<"Index">]).AsInt32()];
    self[v<"SoundAttack">] = 77;
    kit::Stats(self, lives * kZombieHp, 3, lives * kZombieAttack);
}
ZVS_METHOD(EnemyZombie, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, doctor_and_bosses_cpp::kZombieIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(EnemyZombie, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, "Resurect");
    skill[v<"Activate">] = Method(m::EnemyZombieSkill::Activate, skill.Object());
    skill[v<"Die">] = Method(m::EnemyZombieSkill::Die, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyZombieSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
