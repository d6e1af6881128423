// The dungeon's coffee machine, whose blows hand its side short attack-speed boosts from a stock of
// charges that refills with fight time; its witch, who after a blow now and then plays the first
// card of the player's hand for herself; the necromancer, whose blows raise skeletons for its side
// from a limited stock; the witch's handouts, which lend its attack to every hand of its side; and
// the hands themselves, the right one striking half a period early.
#include "game/enemy/dungeon/dungeon_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace witches_and_necromancer_cpp {
constexpr int32_t kCoffeeRow = 1;
constexpr int32_t kWitchIcon = 4;
constexpr int32_t kNecromancerRow = 2;
constexpr int32_t kHandoutsIcon = 3;
constexpr int32_t kBoxSpeed = 5;
constexpr int32_t kBoxSkeletons = 7;
constexpr int32_t kRaiseSprite = 378;
constexpr int32_t kLeftHand = 559;
constexpr int32_t kRightHand = 947;
constexpr double kSpeedTime = 2;
constexpr double kCharges = 10;
constexpr double kCardCooldown = 1;
constexpr double kCardGrow = 1.5;
constexpr double kRightHandStart = 0.5;
}  // namespace witches_and_necromancer_cpp

// --- EnemyCoffeeMachine({hp, at_time, spd_up}) ---

// A charge a blow for the rest of its side; with none left, no boost, no animation, no sound.
ZVS_FUNCTION_OF(EnemyCoffeeMachineBox, Attack) {
    if (!(self[v<"Cap">] > 0)) return;
    const Value machine = self[v<"Fighter">];
    const Value side = machine.Call(v<"GetBuddies">);
    for (int32_t i = 0; i < side.Call(v<"Length">).AsInt32(); ++i) {
        const Value fighter = side.Call(v<"Find">, i);
        if (fighter != machine) fighter[v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self[v<"SpeedUp">], self[v<"SpeedTime">], true);
    }
    self[v<"Cap">] -= 1;
    machine[v<"Draw">].Call(v<"Attacked">);
}
// A charge back every second of fight time, with no ceiling.
ZVS_FUNCTION_OF(EnemyCoffeeMachineBox, Update) {
    self[v<"Index">] = witches_and_necromancer_cpp::kBoxSpeed;
    self[v<"Number">] = (self[v<"SpeedUp">] - 1) * 10;
    self[v<"Cap">] += Global()[v<"TimeCoefficient">] / 60;
}

ZVS_CONSTRUCTOR(EnemyCoffeeMachine) {
    using namespace witches_and_necromancer_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    dungeon::Frame(*this, 584, "CoffeeMachine", 126, Arg(0)[v<"at_time">], Value(0), 0);
    self[v<"SpeedUp">] = Arg(0)[v<"spd_up">];
    self[v<"SpeedTime">] = kSpeedTime;
    const Value box = self[v<"AttackBox">];
    box[v<"SpeedUp">] = self[v<"SpeedUp">];
    box[v<"SpeedTime">] = self[v<"SpeedTime">];
    box[v<"Cap">] = kCharges;
    box[v<"Attack">] = Method(m::EnemyCoffeeMachineBox::Attack, box.Object());
    box[v<"Update">] = Method(m::EnemyCoffeeMachineBox::Update, box.Object());
}
ZVS_METHOD(EnemyCoffeeMachine, GetDrawSpells) {
    return kit::OneRow(*this, kit::kBuffIcons, witches_and_necromancer_cpp::kCoffeeRow);
}

// --- EnemyWitch({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(EnemyWitchSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, witches_and_necromancer_cpp::kCardCooldown);
    self[v<"Time">] = 0;
    self.Call(v<"SubDie">);
}
// The cooldown starts first, so a blow of the card itself plays nothing more. The card acts for
// her and stays where it is: none of the hand's play steps run.
ZVS_FUNCTION_OF(EnemyWitchSkill, PostAttack) {
    using namespace witches_and_necromancer_cpp;
    if (self[v<"Time">] != 0) return;
    self[v<"Time">] = kCardCooldown;
    const Value cards = oHand[v<"Cards">];
    if (!(cards.Call(v<"Length">) > 0)) return;
    const Value card = cards.Call(v<"Find">, 0);
    const Value hero = card[v<"Hero">];
    card[v<"Hero">] = self[v<"Owner">];
    card.Call(v<"PrePlay">);
    card.Call(v<"Play">);
    card[v<"Scale">] *= kCardGrow;
    card[v<"Hero">] = hero;
}
// The timer waits at 0 for her next blow.
ZVS_FUNCTION_OF(EnemyWitchSkill, TimeEnd) {}
ZVS_FUNCTION_OF(EnemyWitchSkill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, witches_and_necromancer_cpp::kWitchIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyWitch) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon::Frame(*this, 716, "Witch", 77, Arg(0)[v<"at_time">], Arg(0)[v<"attack">], 2);
}
ZVS_METHOD(EnemyWitch, GetDrawSpells) {
    return kit::OneRow(*this, kit::kAbilityIcons, witches_and_necromancer_cpp::kWitchIcon);
}
ZVS_METHOD(EnemyWitch, FightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyWitchSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::EnemyWitchSkill::PostAttack, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyWitchSkill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyWitchSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyNecromancer({hp, at_time, skeleton, num}) ---

// One skeleton of its side a blow while the stock lasts; the animation in any case.
ZVS_FUNCTION_OF(EnemyNecromancerBox, Attack) {
    const Value necromancer = self[v<"Fighter">];
    if (self[v<"SkeletonNum">] > 0) {
        const Value skeleton = NewFrom(Value(Global()[v<"EnemySkeleton">]), self[v<"SkeletonStat">]);
        skeleton[v<"Side">] = necromancer[v<"Side">];
        Call(script<"AddFighter">, skeleton);
        New(script<"StructEffect">, skeleton, witches_and_necromancer_cpp::kRaiseSprite);
        self[v<"SkeletonNum">] -= 1;
    }
    necromancer[v<"Draw">].Call(v<"Attacked">);
}
ZVS_FUNCTION_OF(EnemyNecromancerBox, Update) {
    self[v<"Index">] = witches_and_necromancer_cpp::kBoxSkeletons;
    self[v<"Number">] = self[v<"SkeletonNum">];
}

ZVS_CONSTRUCTOR(EnemyNecromancer) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon::Frame(*this, 762, "Necromancer", 126, Arg(0)[v<"at_time">], Value(0), 0);
    self[v<"SkeletonStat">] = Arg(0)[v<"skeleton">];
    self[v<"SkeletonNum">] = Arg(0)[v<"num">];
    const Value box = self[v<"AttackBox">];
    box[v<"SkeletonStat">] = self[v<"SkeletonStat">];
    box[v<"SkeletonNum">] = self[v<"SkeletonNum">];
    box[v<"Attack">] = Method(m::EnemyNecromancerBox::Attack, box.Object());
    box[v<"Update">] = Method(m::EnemyNecromancerBox::Update, box.Object());
}
ZVS_METHOD(EnemyNecromancer, GetDrawSpells) {
    return kit::OneRow(*this, kit::kAbilityIcons, witches_and_necromancer_cpp::kNecromancerRow);
}

// --- EnemyWitchHandouts({hp, attack}) ---

ZVS_FUNCTION_OF(EnemyWitchHandoutsSkill, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
// Renewed each frame: every hand of its side hits with its own attack plus the lender's.
ZVS_FUNCTION_OF(EnemyWitchHandoutsSkill, Update) {
    const Value owner = self[v<"Owner">];
    for (Value fighter : owner.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        if (fighter[v<"Name">] == text<"Hand">) fighter[v<"Stat">][v<"Attack">][v<"Extra">] += owner[v<"Stat">][v<"Attack">].Call(v<"Get">);
}
ZVS_FUNCTION_OF(EnemyWitchHandoutsSkill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, witches_and_necromancer_cpp::kHandoutsIcon, self[v<"Owner">][v<"Stat">][v<"Attack">].Call(v<"Get">));
}

ZVS_CONSTRUCTOR(EnemyWitchHandouts) {
    Inherit(script<"EnemyTemplate">, Value());
    dungeon::Frame(*this, 1115, "WitchHandouts", 126, Value(kit::kNeverAttacks), Arg(0)[v<"attack">], 0);
}
ZVS_METHOD(EnemyWitchHandouts, GetDrawSpells) {
    return kit::OneRow(*this, kit::kBuffIcons, witches_and_necromancer_cpp::kHandoutsIcon);
}
ZVS_METHOD(EnemyWitchHandouts, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyWitchHandoutsSkill::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyWitchHandoutsSkill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyWitchHandoutsSkill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyHand({hp, at_time, attack, side}) ---

// "left" or "right" picks the picture; a hand given no side is a right one to look at and strikes
// on the full period.
ZVS_CONSTRUCTOR(EnemyHand) {
    using namespace witches_and_necromancer_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    const Value side = Call(fn<"variable_struct_get">, Arg(0), "side");
    dungeon::Frame(*this, side == text<"left"> ? kLeftHand : kRightHand, "Hand", 77, Arg(0)[v<"at_time">], Arg(0)[v<"attack">],
                                   1);
    if (side == text<"right">) self[v<"attackTime">] = kRightHandStart;
}

}  // namespace enemy
