// The first of the meat pit's bosses: the toilet one, who only talks and walks out, and the GPU
// one, whose every attack has the whole game run at a random 20 to 40 frames a second until it
// dies. Beside them the death buff the bosses of the family share: a dead boss leaves no corpse.
#include "game/enemy/meatpit/boss_frame.h"

namespace enemy {

using namespace zvs;
using namespace objects;

namespace talking_bosses_cpp {
constexpr int32_t kGpuIcon = 0;
constexpr int32_t kSlowest = 20;
constexpr int32_t kFastest = 40;
constexpr int32_t kNormalSpeed = 60;
constexpr double kGlitch = 0.3;
constexpr int32_t kGlitchSound = 23;
}  // namespace talking_bosses_cpp

// The death buff: the boss's death is its exit.
ZVS_FUNCTION_OF(ZevivuDeathExit, Activate) { self.Call(v<"SubDie">); }
ZVS_FUNCTION_OF(ZevivuDeathExit, Die) { boss_frame::Exit(*this, self[v<"Owner">], true); }

// MakeDeathExit(boss): the boss's SkillEffect, set going.
ZVS_SCRIPT(ZevivuMakeDeathExit) {
    const Value boss = Arg(0);
    const Value exit = New(script<"Buff">);
    exit[v<"Activate">] = Method(m::ZevivuDeathExit::Activate, exit.Object());
    exit[v<"Die">] = Method(m::ZevivuDeathExit::Die, exit.Object());
    boss[v<"SkillEffect">] = exit;
    exit.Call(v<"Init">, boss);
    return Value();
}

// --- ZadedOdavidToilet(): talks, then leaves ---

ZVS_FUNCTION_OF(ZadedOdavidToilet, Leave) { boss_frame::Exit(*this, Value(self), false); }

ZVS_CONSTRUCTOR(ZadedOdavidToilet) {
    Inherit(script<"EnemyTemplate">, Value());
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "Zevivu";
    self[v<"Draw">][v<"Sprite">] = 243;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, 100000, kit::kNeverAttacks, 0);
}
// The end of the dialogue is set after it starts: starting one clears it.
ZVS_METHOD(ZadedOdavidToilet, FightStart) {
    boss_frame::Say(*this, {"ZevivuShitters1", "ZevivuShitters2", "ZevivuShitters3"}, {4, 3, 0});
    oDialogue[v<"EndDialogueFunc">] = Method(m::ZadedOdavidToilet::Leave);
}

// --- ZadedOdavidGPU({hp, at_time, attack}) ---

ZVS_FUNCTION_OF(ZadedOdavidGPUSkill, Activate) {
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDie">);
}
ZVS_FUNCTION_OF(ZadedOdavidGPUSkill, PostAttack) {
    using namespace talking_bosses_cpp;
    Call(fn<"game_set_speed">, Call(fn<"irandom_range">, kSlowest, kFastest), 0);
    oLightSystem.Call(v<"SetGlitch">, kGlitch);
    oSound.Call(v<"Play">, kGlitchSound);
}
// Cleared after its boss's death (its default Die ends it): the game's own pace again.
ZVS_FUNCTION_OF(ZadedOdavidGPUSkill, PostClear) { Call(fn<"game_set_speed">, talking_bosses_cpp::kNormalSpeed, 0); }

ZVS_CONSTRUCTOR(ZadedOdavidGPU) {
    Inherit(script<"EnemyTemplate">, Value());
    const Value params = Arg(0);
    self[v<"Type">] = "Boss";
    self[v<"Name">] = "ZevivuGPU";
    self[v<"Draw">][v<"Sprite">] = 268;
    self[v<"SoundAttack">] = 28;
    kit::Stats(self, params[v<"hp">], params[v<"at_time">], params[v<"attack">]);
}
ZVS_METHOD(ZadedOdavidGPU, GetDrawSpells) {
    return kit::Rows(*this, kit::Row(*this, kit::kBuffIcons, talking_bosses_cpp::kGpuIcon,
                                     Call(script<"GetTextAbility">, self[v<"Name">])));
}
ZVS_METHOD(ZadedOdavidGPU, FightStart) {
    const Value skill = kit::NewSkill(*this);
    skill[v<"Activate">] = Method(m::ZadedOdavidGPUSkill::Activate, skill.Object());
    skill[v<"PostAttack">] = Method(m::ZadedOdavidGPUSkill::PostAttack, skill.Object());
    skill[v<"PostClear">] = Method(m::ZadedOdavidGPUSkill::PostClear, skill.Object());
    self[v<"Skill">] = skill;
    skill.Call(v<"Init">, self);
    Call(script<"ZevivuMakeDeathExit">, self);
    boss_frame::SayUntilCompleted(*this, {"Zevivu_MP_Boss_GPU1", "Zevivu_MP_Boss_GPU2", "Zevivu_MP_Boss_GPU3"});
}

}  // namespace enemy
