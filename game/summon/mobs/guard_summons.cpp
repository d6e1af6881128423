// The mobs that stand and take the blows, and the chest: the skeleton, which grows with the level
// it is given; the target dummy, the stool and the scarecrow, decoys of the hit points they are
// given that never attack; the ammo crate, which loads its summoner's gun instead of hitting; and
// the treasure chest planted among the enemies, which counts its life down and gives the hero
// cards when he breaks it first.
#include "game/summon/summon_kit.h"
#include "runner/script/game_api/game_api.h"

namespace summon {

using namespace zvs;
using namespace objects;

namespace guard_summons_cpp {
constexpr int32_t kBulletIconFrame = 8;
constexpr int32_t kClockIconFrame = 9;
}  // namespace guard_summons_cpp

// --- MobSkeleton(lvl): 10 + 5 a level, attack 1 + the level every 2 s; guards the fight ---

ZVS_CONSTRUCTOR(MobSkeleton) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "Skeleton", 453, 28);
    const Value level = Arg(0);
    kit::Stats(self, Value(10) + Value(5) * level, 2, Value(1) + level);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(MobSkeleton, FightStart) {
    kit::Guard(*this, self);
    kit::ArmDeadBuff(*this, self);
}

// --- MobTarget(hp): a decoy of exactly the hit points given ---

ZVS_CONSTRUCTOR(MobTarget) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "Target", 448, 28);
    kit::Stats(self, Arg(0), kit::kNeverAttacks, 0);
}
ZVS_METHOD(MobTarget, FightStart) {
    kit::Guard(*this, self);
    kit::ArmDeadBuff(*this, self);
}

// --- MobAmmoCrate(floor): each filling of its timer loads one bullet into its summoner ---

// The crate's box: its attack is a bullet for whoever summoned it (2 in 5 crit, 2 in 5 fast,
// 1 in 5 stun), and it hurts nobody.
ZVS_FUNCTION_OF(MobAmmoCrateBox, Attack) {
    const Value crate = self[v<"Fighter">];
    crate[v<"Creator">][v<"Spell">][v<"Bullet">].Call(v<"Play">, Call(fn<"choose">, 1, 1, 2, 2, 3));
    crate[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(MobAmmoCrateBox, Update) {
    self[v<"Index">] = guard_summons_cpp::kBulletIconFrame;
    self[v<"Number">] = 1;
}

ZVS_CONSTRUCTOR(MobAmmoCrate) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "AmmoCrate", 1195, 126);
    kit::Stats(self, Value(10) + Value(10) * Arg(0), 1, 0);
    const Value box = self[v<"AttackBox">];
    box[v<"Attack">] = Method(m::MobAmmoCrateBox::Attack, box.Object());
    box[v<"Update">] = Method(m::MobAmmoCrateBox::Update, box.Object());
}

// --- MobStool(hp), MobScarecrow(hp): decoys that only taunt ---

ZVS_CONSTRUCTOR(MobStool) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "Stool", 860, 77);
    kit::Stats(self, Arg(0), kit::kNeverAttacks, 0);
}
ZVS_METHOD(MobStool, FightStart) { kit::Guard(*this, self); }

ZVS_CONSTRUCTOR(MobScarecrow) {
    Inherit(script<"SummonTemplate">);
    kit::Look(self, "Scarecrow", 461, 28);
    kit::Stats(self, Arg(0), kit::kNeverAttacks, 0);
}
ZVS_METHOD(MobScarecrow, FightStart) { kit::Guard(*this, self); }

// --- MobTreasureChest: TimeLife seconds to break it; broken by its maker, Attack cards ---

ZVS_FUNCTION_OF(MobTreasureChestBox, Update) {
    self[v<"Index">] = guard_summons_cpp::kClockIconFrame;
    self[v<"Number">] = self[v<"Fighter">][v<"TimeLife">];
}

ZVS_FUNCTION_OF(MobTreasureChestSkill, Activate) {
    self.Call(v<"SubDie">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, self[v<"Owner">][v<"TimeLife">]);
}
// The box shows the whole seconds left.
ZVS_FUNCTION_OF(MobTreasureChestSkill, Update) { self[v<"Creator">][v<"TimeLife">] = Call(fn<"round">, self[v<"Time">]); }
// Out of time: gone, and nobody broke it.
ZVS_FUNCTION_OF(MobTreasureChestSkill, TimeEnd) { self[v<"Owner">].Call(v<"Died">); }
ZVS_FUNCTION_OF(MobTreasureChestSkill, Die) {
    const Value chest = self[v<"Owner">];
    if (Value(chest[v<"killedBy">]) != Value(chest[v<"Creator">])) return;
    const int64_t cards = Value(chest[v<"Stat">][v<"Attack">].Call(v<"Get">)).AsInt64();
    for (int64_t i = 0; i < cards; ++i) chest[v<"Creator">][v<"Spell">][v<"Draw">].Call(v<"Play">);
}

ZVS_CONSTRUCTOR(MobTreasureChest) {
    Inherit(script<"SummonTemplate">);
    self[v<"Name">] = "TreasureChest";
    self[v<"Draw">][v<"Sprite">] = 21;
    self[v<"TimeLife">] = 5;
    kit::Stats(self, 10, kit::kNeverAttacks, 3);
    const Value box = self[v<"AttackBox">];
    box[v<"Update">] = Method(m::MobTreasureChestBox::Update, box.Object());
}
ZVS_METHOD(MobTreasureChest, FightStart) {
    Value skill = kit::NewSkill<"Skill">(*this, self);
    skill[v<"Activate">] = Method(m::MobTreasureChestSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::MobTreasureChestSkill::Update, skill.Object());
    skill[v<"TimeEnd">] = Method(m::MobTreasureChestSkill::TimeEnd, skill.Object());
    skill[v<"Die">] = Method(m::MobTreasureChestSkill::Die, skill.Object());
    skill.Call(v<"Init">, self);
}

}  // namespace summon
