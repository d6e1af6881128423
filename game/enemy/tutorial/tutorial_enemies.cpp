// The tutorial area's enemies: five training enemies with fixed numbers and no skill, the
// treasure chest of target practice, which gives up once no other enemy stands beside it, and
// Mr Huggles, the tutorial's boss, who answers every card the player plays by hitting harder and
// gives up when no card comes for a few seconds. The asset's top-level code names all seven.
#include "game/enemy/enemy_kit.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;

namespace tutorial_enemies_cpp {
constexpr int32_t kChestHeight = 72;
// Mr Huggles: what a played card turns him into, and his give-up countdown.
constexpr int32_t kHugglesAttack = 4;
constexpr int32_t kDominatedAttackTime = 2;
constexpr int32_t kDominatedAttackUp = 50;
constexpr int32_t kDominatedEffect = 1040;
constexpr int32_t kGiveUpSeconds = 5;
constexpr int32_t kCardRuleIcon = 8;
constexpr int32_t kGiveUpIcon = 9;
}  // namespace tutorial_enemies_cpp

// --- the training enemies: fixed numbers, whatever they are given ---

ZVS_CONSTRUCTOR(EnemyCursedDeck) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "CursedDeck";
    self[v<"Draw">][v<"Sprite">] = 388;
    self[v<"SoundGetDamage">] = 9;
    kit::Stats(self, 15, 2.5, 1);
}

ZVS_CONSTRUCTOR(EnemyArmorRack) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "ArmorRack";
    self[v<"Draw">][v<"Sprite">] = 749;
    kit::Stats(self, 30, kit::kNeverAttacks, 0);
}

ZVS_CONSTRUCTOR(EnemyTutorialCone) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "Cone";
    self[v<"Draw">][v<"Sprite">] = 390;
    kit::Stats(self, 20, 2, 5);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}

// --- EnemyTargetTutorialChest(hp): a target that dies once it is the last enemy ---

ZVS_FUNCTION_OF(EnemyTargetTutorialChestDie, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(EnemyTargetTutorialChestDie, Update) {
    const Value owner = self[v<"Owner">];
    if (owner.Call(v<"GetBuddiesWithoutMe">).Call(v<"Length">) == 0) owner.Call(v<"Died">);
}

// The number given is the hit points. The status bar stands at the chest's own height.
ZVS_CONSTRUCTOR(EnemyTargetTutorialChest) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Draw">][v<"Sprite">] = 21;
    self[v<"Name">] = "TreasureChest";
    self[v<"Draw">][v<"SpriteHeight">] = tutorial_enemies_cpp::kChestHeight;
    kit::Stats(self, Arg(0), kit::kNeverAttacks, 0);
}
ZVS_METHOD(EnemyTargetTutorialChest, FightStart) {
    const Value skill = New(script<"Buff">);
    skill[v<"Activate">] = Method(m::EnemyTargetTutorialChestDie::Activate, skill.Object());
    skill[v<"Update">] = Method(m::EnemyTargetTutorialChestDie::Update, skill.Object());
    self[v<"SkillDie">] = skill;
    skill.Call(v<"Init">, self);
}

ZVS_CONSTRUCTOR(EnemyKey) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "Key";
    self[v<"Draw">][v<"Sprite">] = 817;
    kit::Stats(self, 10, 1.5, 1);
}

ZVS_CONSTRUCTOR(EnemyTutorialDoor) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Name">] = "PrisonDoor";
    self[v<"Draw">][v<"Sprite">] = 203;
    kit::Stats(self, 1000, kit::kNeverAttacks, 0);
}

// --- EnemyMrHuggles({hp, at_time, conced}): dominated by cards, gives up without them ---

ZVS_FUNCTION_OF(EnemyMrHugglesDominator, Activate) { self.Call(v<"SubCardPlay">); }
// Every card played, whatever it is: attacks every 2 seconds, 50 more damage each time, and the
// countdown is over.
ZVS_FUNCTION_OF(EnemyMrHugglesDominator, CardPlay) {
    using namespace tutorial_enemies_cpp;
    const Value owner = self[v<"Owner">];
    const Value stat = owner[v<"Stat">];
    stat[v<"AttackTime">].Call(v<"Set">, kDominatedAttackTime);
    stat[v<"Attack">].Call(v<"Add">, kDominatedAttackUp);
    New(script<"StructEffect">, owner, kDominatedEffect);
    const Value giveUp = owner[v<"Buffs">].Call(v<"FindByName">, "MrHugglesGiveUp");
    if (giveUp != noone) giveUp.Call(v<"End">);
}

ZVS_FUNCTION_OF(EnemyMrHugglesGiveUp, Activate) {
    self.Call(v<"SubTime">, self[v<"Owner">][v<"TimeGiveUp">]);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(EnemyMrHugglesGiveUp, TimeEnd) {
    self[v<"Owner">].Call(v<"Died">);
    self.Call(v<"End">);
}
// The countdown in whole seconds: 5, 4, 3, 2, 1.
ZVS_FUNCTION_OF(EnemyMrHugglesGiveUp, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, tutorial_enemies_cpp::kGiveUpIcon, Call(fn<"ceil">, self[v<"Time">]));
}

// His attack is his own: the struct's attack is not read.
ZVS_CONSTRUCTOR(EnemyMrHuggles) {
    using namespace tutorial_enemies_cpp;
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Draw">][v<"Sprite">] = 698;
    self[v<"Name">] = "MrHuggles";
    self[v<"Canced">] = params[v<"conced">];
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], kHugglesAttack);
    self[v<"TimeGiveUp">] = kGiveUpSeconds;
}
// The give-up skill is made every fight but set going only when he may give up.
ZVS_METHOD(EnemyMrHuggles, FightStart) {
    using namespace tutorial_enemies_cpp;
    const Value dominator = New(script<"Buff">);
    dominator[v<"Type">] = kit::Int64(kit::kBenefit);
    dominator[v<"Activate">] = Method(m::EnemyMrHugglesDominator::Activate, dominator.Object());
    dominator[v<"CardPlay">] = Method(m::EnemyMrHugglesDominator::CardPlay, dominator.Object());
    self[v<"SkillDominator">] = dominator;
    const Value giveUp = New(script<"Buff">);
    giveUp[v<"Type">] = kit::Int64(kit::kDebuff);
    giveUp[v<"Name">] = "MrHugglesGiveUp";
    giveUp[v<"Activate">] = Method(m::EnemyMrHugglesGiveUp::Activate, giveUp.Object());
    giveUp[v<"TimeEnd">] = Method(m::EnemyMrHugglesGiveUp::TimeEnd, giveUp.Object());
    giveUp[v<"GetDrawVar">] = Method(m::EnemyMrHugglesGiveUp::GetDrawVar, giveUp.Object());
    self[v<"SkillGiveUp">] = giveUp;
    dominator.Call(v<"Init">, self);
    if (Value(self[v<"Canced">]).AsBool()) giveUp.Call(v<"Init">, self);
}
ZVS_METHOD(EnemyMrHuggles, GetDrawSpells) {
    using namespace tutorial_enemies_cpp;
    Value rows = Call(fn<"array_create">, 0);
    rows.Push(kit::Row(*this, kit::kAbilityIcons, kCardRuleIcon, Call(script<"GetTextAbility">, "MrHuggles1")));
    if (Value(self[v<"Canced">]).AsBool())
        rows.Push(kit::Row(*this, kit::kAbilityIcons, kGiveUpIcon, Call(script<"GetTextAbility">, "MrHuggles2")));
    return rows;
}

// The asset's top-level code: every constructor reachable by its own name, in source order.
ZVS_GLOBAL_SCRIPT(EnemyTutorial) {
    Obj global = Global();
    global[v<"EnemyCursedDeck">] = Method(script<"EnemyCursedDeck">, Obj());
    global[v<"EnemyArmorRack">] = Method(script<"EnemyArmorRack">, Obj());
    global[v<"EnemyTutorialCone">] = Method(script<"EnemyTutorialCone">, Obj());
    global[v<"EnemyTargetTutorialChest">] = Method(script<"EnemyTargetTutorialChest">, Obj());
    global[v<"EnemyKey">] = Method(script<"EnemyKey">, Obj());
    global[v<"EnemyTutorialDoor">] = Method(script<"EnemyTutorialDoor">, Obj());
    global[v<"EnemyMrHuggles">] = Method(script<"EnemyMrHuggles">, Obj());
}

}  // namespace enemy
