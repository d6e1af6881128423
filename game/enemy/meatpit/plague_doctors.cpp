// The cursed plague doctors: after each attack one of four effects, drawn for every fighter of the
// fight (both sides, the doctor too): a heal, a poison, a stun or a speed-up. The good one fights
// on the hero's side for one fight and dies when it ends.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace plague_doctors_cpp {
constexpr int32_t kDoctorIcon = 0;
constexpr int32_t kSpdUpIcon = 1;
constexpr int32_t kSpdUpEffect = 611;
constexpr int32_t kSpdUpSound = 126;
// The throw's cool-down: two attacks within it throw once.
constexpr double kCoolDown = 0.1;
constexpr int32_t kHealShare = 4;
constexpr int32_t kPoisonShare = 2;
}  // namespace plague_doctors_cpp

// The speed-up one fighter draws: its attack time divided for EffectPower seconds.
ZVS_FUNCTION_OF(PlagueDoctorSpdUp, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, self[v<"Creator">][v<"EffectPower">]);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(PlagueDoctorSpdUp, Update) {
    self[v<"Owner">][v<"Stat">][v<"AttackTime">][v<"Percent">] /= self[v<"Creator">][v<"EffectPower">] + 1;
}
ZVS_FUNCTION_OF(PlagueDoctorSpdUp, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, plague_doctors_cpp::kSpdUpIcon, Value(noone));
}

ZVS_FUNCTION_OF(PlagueDoctorSkill, Activate) {
    self[v<"EffectPower">] = self[v<"Creator">][v<"EffectPower">];
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubTime">, 0);
}
// The skill lives to the fight's end, whatever its cool-down does.
ZVS_FUNCTION_OF(PlagueDoctorSkill, TimeEnd) {}
// Four in fifteen heal, four poison, one stuns, six speed up; every fighter draws its own.
ZVS_FUNCTION_OF(PlagueDoctorSkill, PostAttack) {
    using namespace plague_doctors_cpp;
    if (self[v<"Time">] != 0) return;
    const Value doctor = self[v<"Owner">];
    const Value power = self[v<"EffectPower">];
    const Value fighters = Fight[v<"Fighters">];
    for (int32_t i = 0; i < fighters.Call(v<"Length">).AsInt32(); ++i) {
        const Value fighter = fighters.Call(v<"Find">, i);
        const int32_t draw =
            Call(fn<"choose">, 0, 0, 0, 0, 1, 1, 1, 1, 2, 3, 3, 3, 3, 3, 3).AsInt32();
        if (draw == 0) {
            fighter[v<"Spell">][v<"Heal">].Call(v<"Play">, power * kHealShare);
        } else if (draw == 1) {
            doctor[v<"Spell">][v<"Poison">].Call(v<"Play">, fighter, power * kPoisonShare);
        } else if (draw == 2) {
            doctor[v<"Spell">][v<"Bash">].Call(v<"Play">, fighter, power);
        } else {
            const Value spdUp = kit::NewSkill(*this, kit::kBenefit, "SpdUp");
            spdUp[v<"Activate">] = Method(m::PlagueDoctorSpdUp::Activate, spdUp.Object());
            spdUp[v<"Update">] = Method(m::PlagueDoctorSpdUp::Update, spdUp.Object());
            spdUp[v<"GetDrawVar">] = Method(m::PlagueDoctorSpdUp::GetDrawVar, spdUp.Object());
            spdUp.Call(v<"Init">, self, fighter);
            New(script<"StructEffect">, fighter, kSpdUpEffect, kSpdUpSound);
        }
    }
    self[v<"Time">] = kCoolDown;
}

ZVS_CONSTRUCTOR(EnemyCursedPlagueDoctor) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "CursedPlagueDoctor";
    self[v<"Draw">][v<"Sprite">] = 510;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 2);
    self[v<"EffectPower">] = params[v<"ef_power">];
}
ZVS_METHOD(EnemyCursedPlagueDoctor, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit);
    skill[v<"Activate">] = Method(m::PlagueDoctorSkill::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::PlagueDoctorSkill::TimeEnd, skill.Object());
    skill[v<"PostAttack">] = Method(m::PlagueDoctorSkill::PostAttack, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyCursedPlagueDoctor, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, plague_doctors_cpp::kDoctorIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}

// Its fight's end is its death, however the fight ends; it does not end the buff itself.
ZVS_FUNCTION_OF(PlagueDoctorGoodDie, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(PlagueDoctorGoodDie, FightEnd) { self[v<"Owner">].Call(v<"Died">); }

ZVS_CONSTRUCTOR(EnemyCursedPlagueDoctorGood) {
    Inherit(script<"EnemyCursedPlagueDoctor">, Arg(0));
    self[v<"Side">] = "Good";
}
// Every fight it joins.
ZVS_METHOD(EnemyCursedPlagueDoctorGood, Init) {
    const Value dieBuff = kit::NewSkill(*this);
    dieBuff[v<"Activate">] = Method(m::PlagueDoctorGoodDie::Activate, dieBuff.Object());
    dieBuff[v<"FightEnd">] = Method(m::PlagueDoctorGoodDie::FightEnd, dieBuff.Object());
    self[v<"DieBuff">] = dieBuff;
    dieBuff.Call(v<"Init">, self);
}

}  // namespace enemy
