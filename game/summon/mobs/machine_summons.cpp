// The machines: the bullet turret, which shoots with the hero's attack and faster while its
// bullets last; the engineer turret, which turns on the fighters of its own side that its maker
// did not make, speeds up with every blow it takes and ends once none are left; the super bot,
// which deals every blow it takes to the rest of its side and leaves an engineer turret; and the
// tank robot, which stays with the hero from fight to fight and strikes back when it is hit.
#include "game/summon/summon_kit.h"
#include "runner/script/game_api/game_api.h"

namespace summon {

using namespace zvs;
using namespace objects;

namespace machine_summons_cpp {
constexpr int32_t kBulletIcon = 425;
constexpr double kBulletSpeedUp = 0.75;
constexpr double kBulletPerShot = 0.25;
constexpr int32_t kStrikeBackFrame = 7;
}  // namespace machine_summons_cpp

// --- MobTurret(bullets): 0.75 to the power of the bullets left seconds a shot ---

ZVS_FUNCTION_OF(MobTurretSkill, Activate) {
    self[v<"Bullet">] = self[v<"Creator">][v<"Bullet">];
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubPostAttack">);
}
ZVS_FUNCTION_OF(MobTurretSkill, Update) {
    const Value attackTime = self[v<"Owner">][v<"Stat">][v<"AttackTime">];
    attackTime[v<"Extra">] +=
        Call(fn<"power">, machine_summons_cpp::kBulletSpeedUp, self[v<"Bullet">]) - attackTime.Call(v<"Get">);
}
// A quarter of a bullet a shot; spent, the turret shoots at its own pace.
ZVS_FUNCTION_OF(MobTurretSkill, PostAttack) {
    self[v<"Bullet">] -= machine_summons_cpp::kBulletPerShot;
    if (Value(self[v<"Bullet">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(MobTurretSkill, GetDrawVar) { return kit::Icon(*this, machine_summons_cpp::kBulletIcon, 0, self[v<"Bullet">]); }

ZVS_CONSTRUCTOR(MobTurret) {
    Inherit(script<"SummonTemplate">);
    const Value bullets = Arg(0).IsUndefined() ? Value(0) : Arg(0);
    kit::Look(self, "Turret", 176, 73);
    self[v<"Bullet">] = bullets;
    self[v<"SpdUp">] = 1;
    kit::Stats(self, Value(20) + Value(5) * bullets, 1, self[v<"Creator">][v<"Stat">][v<"Attack">].Call(v<"Get">));
}
ZVS_METHOD(MobTurret, FightStart) {
    Call(script<"AddTaunt">, self);
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Activate">] = Method(m::MobTurretSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::MobTurretSkill::Update, skill.Object());
    skill[v<"PostAttack">] = Method(m::MobTurretSkill::PostAttack, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::MobTurretSkill::GetDrawVar, skill.Object());
    skill.Call(v<"Init">, self);
    kit::ArmDeadBuff(*this, self);
}

// --- MobEngineerTurret: aims at its own side's fighters of other makers; faster with each blow ---

ZVS_FUNCTION_OF(MobEngineerTurretSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubGetDamage">);
}
// Turned toward the other side, it starts its timer again on the last fighter of its own side
// that another made. With no fighter to aim at it looks for one the same way.
ZVS_FUNCTION_OF(MobEngineerTurretSkill, Update) {
    const Value turret = self[v<"Owner">];
    const Value target = turret[v<"Target">];
    if (target.IsStruct() && Value(target[v<"Side">]) == Value(turret[v<"Side">])) return;
    turret[v<"attackTime">] = 0;
    const Value maker = turret[v<"Creator">];
    for (Value fighter : turret.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        if (Value(fighter[v<"Creator">]) != maker) turret[v<"Target">] = fighter;
}
ZVS_FUNCTION_OF(MobEngineerTurretSkill, GetDamage) {
    self[v<"Owner">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"Creator">][v<"SpdUp">], kit::kUntilFightEnd, true);
}

ZVS_CONSTRUCTOR(MobEngineerTurret) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "Turret", 876, 73);
    kit::Stats(self, 20, 2, self[v<"Creator">][v<"Stat">][v<"Attack">].Call(v<"Get">));
    self[v<"SpdUp">] = 1.5;
    self[v<"Time">] = 3;
}
ZVS_METHOD(MobEngineerTurret, FightStart) {
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Activate">] = Method(m::MobEngineerTurretSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::MobEngineerTurretSkill::Update, skill.Object());
    skill[v<"GetDamage">] = Method(m::MobEngineerTurretSkill::GetDamage, skill.Object());
    skill.Call(v<"Init">, self);
    kit::ArmDieAlone(*this, self);
}

// --- MobSuperBot: each blow it takes, dealt once more to the rest of its side ---

ZVS_FUNCTION_OF(MobSuperBotShare, Activate) {
    self.Call(v<"SubGetDamage">);
    self[v<"Damaged">] = false;
}
// The summoner is the one who hits. Damaged keeps a share from coming back to the bot that
// dealt it; an amount of nothing is not shared, so that bots sharing among themselves stop.
ZVS_FUNCTION_OF(MobSuperBotShare, GetDamage) {
    const Value bot = self[v<"Owner">];
    const Value amount = bot[v<"getDamage">];
    if (!Value(self[v<"Damaged">]).AsBool() && amount > 0) {
        self[v<"Damaged">] = true;
        const Value summoner = self[v<"Creator">][v<"Creator">];
        for (Value fighter : bot.Call(v<"GetBuddiesWithoutMe">).Call(v<"GetArray">).Elements())
            fighter.Call(v<"GetDamage">, amount, summoner);
    }
    self[v<"Damaged">] = false;
}

ZVS_FUNCTION_OF(MobSuperBotRattle, Activate) {
    self.Call(v<"SubDeathrattle">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(MobSuperBotRattle, Deathrattle) {
    self[v<"Creator">][v<"Creator">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobEngineerTurret">),
                                                                   self[v<"Owner">][v<"Side">]);
}
ZVS_FUNCTION_OF(MobSuperBotRattle, GetDrawVar) { return kit::Icon(*this, kit::kAbilityIcons, kit::kRattleFrame, kit::kNoFigure); }

ZVS_CONSTRUCTOR(MobSuperBot) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "SuperBot", 355, 73);
    kit::Stats(self, 40, kit::kNeverAttacks, 0);
}
ZVS_METHOD(MobSuperBot, FightStart) {
    Value share = kit::NewSkill<"Skill">(*this, self);
    share[v<"Activate">] = Method(m::MobSuperBotShare::Activate, share.Object());
    share[v<"GetDamage">] = Method(m::MobSuperBotShare::GetDamage, share.Object());
    share.Call(v<"Init">, self);
    Value rattle = kit::NewSkill<"SkillDeathrattle">(*this, self);
    rattle[v<"Name">] = "DeathrattleSummonTurret";
    rattle[v<"Activate">] = Method(m::MobSuperBotRattle::Activate, rattle.Object());
    rattle[v<"Deathrattle">] = Method(m::MobSuperBotRattle::Deathrattle, rattle.Object());
    rattle[v<"GetDrawVar">] = Method(m::MobSuperBotRattle::GetDrawVar, rattle.Object());
    rattle.Call(v<"Init">, self);
    kit::ArmDieAlone(*this, self);
}

// --- MobTankRobot({hp, attack}): taunts each fight; hit, it strikes back once an update ---

ZVS_FUNCTION_OF(MobTankRobotSkill, Activate) {
    self[v<"Attacked">] = false;
    self.Call(v<"SubGetDamage">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(MobTankRobotSkill, Update) { self[v<"Attacked">] = false; }
// One ordinary attack on its target, when it has one.
ZVS_FUNCTION_OF(MobTankRobotSkill, GetDamage) {
    if (Value(self[v<"Attacked">]).AsBool()) return;
    const Value robot = self[v<"Owner">];
    if (Value(robot[v<"Target">]).IsStruct()) robot[v<"Spell">][v<"Attack">].Call(v<"Play">);
    self[v<"Attacked">] = true;
}
ZVS_FUNCTION_OF(MobTankRobotSkill, GetDrawVar) {
    return kit::Icon(*this, kit::kBuffIcons, machine_summons_cpp::kStrikeBackFrame, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(MobTankRobot) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Name">] = "TankRobot";
    const Value draw = self[v<"Draw">];
    draw[v<"Sprite">] = 1031;
    // Sprite assets: the drawing takes only those for run animations.
    draw[v<"SpriteRun">] = SpriteAsset(294);
    draw[v<"SpriteRunStart">] = SpriteAsset(116);
    draw[v<"SpriteRunStop">] = SpriteAsset(1111);
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], kit::kNeverAttacks, params[v<"attack">]);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
// Each fight it takes part in: the taunt, the effect and a fresh skill that ends with the fight.
ZVS_METHOD(MobTankRobot, FightStart) {
    kit::Guard(*this, self);
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Type">] = kit::Int64(kit::kBenefit);
    skill[v<"Activate">] = Method(m::MobTankRobotSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::MobTankRobotSkill::Update, skill.Object());
    skill[v<"GetDamage">] = Method(m::MobTankRobotSkill::GetDamage, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::MobTankRobotSkill::GetDrawVar, skill.Object());
    skill.Call(v<"Init">, self);
}

}  // namespace summon
