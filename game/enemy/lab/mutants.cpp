// The lab's mutants, each acting beyond the fighters: the first speeds the whole game up while it
// lives, the second hides the hand for a second whenever a card is played, the third leaves after
// a few seconds to wait for the hero in a later fight of the floor.
#include "game/enemy/enemy_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace mutants_cpp {
constexpr int32_t kSpeedIcon = 11;
constexpr int32_t kSpeedRow = 18;
constexpr int32_t kHiddenIcon = 21;
constexpr int32_t kHiddenRow = 19;
constexpr int32_t kLeaveIcon = 11;
constexpr int32_t kLeaveRow = 12;
constexpr double kSpeedUp = 1.3;
constexpr double kFastest = 2.5;
constexpr int32_t kBelowScreen = 100;
constexpr int32_t kLeaveSprite = 378;
constexpr int32_t kLeaveSound = 23;
constexpr int32_t kLeaveHeal = 5;
constexpr int32_t kFightStage = 0;
constexpr int32_t kBossStage = 2;
}  // namespace mutants_cpp

// --- EnemyMutant1({hp, at_time, attack}): the game runs faster while it lives ---

ZVS_FUNCTION_OF(EnemyMutant1Skill, Activate) {
    self.Call(v<"SubTimelessUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubDie">);
}
// Whatever the time scale, once a frame: the time controller eases it back toward 1 meanwhile.
ZVS_FUNCTION_OF(EnemyMutant1Skill, TimelessUpdate) {
    Global()[v<"TimeCoefficient">] = Call(fn<"min">, Global()[v<"TimeCoefficient">] * mutants_cpp::kSpeedUp, mutants_cpp::kFastest);
}
ZVS_FUNCTION_OF(EnemyMutant1Skill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, mutants_cpp::kSpeedIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyMutant1) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Mutant1", 1015, 28);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
}
ZVS_METHOD(EnemyMutant1, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, mutants_cpp::kSpeedRow, Call(script<"GetTextAbility">, "Mutant1")));
}
ZVS_METHOD(EnemyMutant1, PreFightStart) {
    const Value skill = kit::NewSkill(*this, 0, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyMutant1Skill::Activate, skill.Object());
    skill[v<"TimelessUpdate">] = Method(m::EnemyMutant1Skill::TimelessUpdate, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMutant1Skill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyMutant2({hp, at_time, attack}): every card played hides the hand for a second ---

ZVS_FUNCTION_OF(EnemyMutant2Skill, Activate) {
    self.Call(v<"SubDraw">);
    self.Call(v<"SubPrePreCardPlay">);
    self.Call(v<"SubUpdate">);
    self[v<"Time">] = 0;
    self.Call(v<"SubDie">);
    self[v<"CardHidden">] = false;
}
// A card played while the hand is hidden starts the whole second again.
ZVS_FUNCTION_OF(EnemyMutant2Skill, PrePreCardPlay) {
    self[v<"CardHidden">] = true;
    self[v<"Time">] = self[v<"Owner">][v<"TimeHidden">];
}
// Game time: it runs out sooner in a faster game; on the last update the cards move once more.
ZVS_FUNCTION_OF(EnemyMutant2Skill, Update) {
    if (Value(self[v<"CardHidden">]).AsBool()) {
        const Value below = Screen[v<"YBottom">] + mutants_cpp::kBelowScreen;
        for (Value card : oHand.Call(v<"GetCards">).Call(v<"GetArray">).Elements()) card[v<"Y">] = below;
    }
    self[v<"Time">] = Call(fn<"max">, 0, self[v<"Time">] - Global()[v<"TimeCoefficient">] / 60);
    if (self[v<"Time">] <= 0) self[v<"CardHidden">] = false;
}
ZVS_FUNCTION_OF(EnemyMutant2Skill, GetDrawVar) {
    return kit::Row(*this, kit::kBuffIcons, mutants_cpp::kHiddenIcon, Value(noone));
}

ZVS_CONSTRUCTOR(EnemyMutant2) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Mutant2", 741, 28);
    self[v<"Stat">][v<"Attack">].Call(v<"SetRange">, 1);
    self[v<"TimeHidden">] = 1;
}
ZVS_METHOD(EnemyMutant2, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kAbilityIcons, mutants_cpp::kHiddenRow,
                                     Call(script<"GetTextAbility">, "Mutant2_", self[v<"TimeHidden">])));
}
ZVS_METHOD(EnemyMutant2, PreFightStart) {
    const Value skill = kit::NewSkill(*this, kit::kBenefit, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyMutant2Skill::Activate, skill.Object());
    skill[v<"PrePreCardPlay">] = Method(m::EnemyMutant2Skill::PrePreCardPlay, skill.Object());
    skill[v<"Update">] = Method(m::EnemyMutant2Skill::Update, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMutant2Skill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

// --- EnemyMutant3({hp, at_time, attack}): leaves for the next fight of the floor ---

ZVS_FUNCTION_OF(EnemyMutant3Skill, Activate) {
    self[v<"Time">] = self[v<"Owner">][v<"Time">];
    self.Call(v<"SubTime">, self[v<"Time">]);
    self.Call(v<"SubDie">);
    self.Call(v<"SubDraw">);
}
// The first later stage of the floor that is a fight or a boss fight takes it, healed a little;
// with none, it fights on.
ZVS_FUNCTION_OF(EnemyMutant3Skill, TimeEnd) {
    using namespace mutants_cpp;
    const Value mutant = self[v<"Owner">];
    const Value level = Global()[v<"ThisLevel">];
    const int32_t stages = Value(Value(level[v<"StageTypes">])[Value(level[v<"Floor">]).AsInt32()]).Length();
    for (int32_t i = Value(level[v<"Stage">]).AsInt32() + 1; i < stages; ++i) {
        const Value stage = level[v<"Events">].Call(v<"Find">, i);
        if (stage[v<"Type">] != kFightStage && stage[v<"Type">] != kBossStage) continue;
        const Value effect = New(script<"StructEffect">, Fight[v<"Hero">], kLeaveSprite, kLeaveSound);
        effect.Call(v<"SetPose">, mutant[v<"Draw">][v<"FighterX">], mutant[v<"Draw">][v<"Y">]);
        mutant[v<"Spell">][v<"Heal">].Call(v<"Play">, kLeaveHeal);
        Call(script<"RemoveFighter">, mutant);
        Call(script<"RemoveFighterDraw">, mutant);
        stage[v<"Enemies">].Call(v<"Add">, mutant);
        Call(script<"ChangeTargets">, mutant);
        self.Call(v<"End">);
        return;
    }
}
ZVS_FUNCTION_OF(EnemyMutant3Skill, GetDrawVar) {
    return kit::Row(*this, kit::kAbilityIcons, mutants_cpp::kLeaveIcon, Call(script<"get_time">, self[v<"Time">]));
}

ZVS_CONSTRUCTOR(EnemyMutant3) {
    Inherit(script<"EnemyTemplate">, Value());
    kit::Frame(*this, "Mutant3", 1070, 77);
    self[v<"Time">] = 5;
}
ZVS_METHOD(EnemyMutant3, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, mutants_cpp::kLeaveRow,
                                     Call(script<"GetTextAbility">, "Mutant3", self[v<"Time">])));
}
ZVS_METHOD(EnemyMutant3, FightStart) {
    const Value skill = kit::NewSkill(*this, 0, self[v<"Name">]);
    skill[v<"Activate">] = Method(m::EnemyMutant3Skill::Activate, skill.Object());
    skill[v<"TimeEnd">] = Method(m::EnemyMutant3Skill::TimeEnd, skill.Object());
    skill[v<"GetDrawVar">] = Method(m::EnemyMutant3Skill::GetDrawVar, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
}

}  // namespace enemy
