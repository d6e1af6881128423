// Potions on the game's flow: bullet time that stops the game, a game speed set with the mouse
// wheel, and the lag potion, which only starts a dialogue, moves a quest and unlocks an
// achievement.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace potion {

using namespace zvs;
using namespace objects;

namespace time_potions_cpp {
constexpr double kWheelStep = 0.1;
constexpr double kSlowest = 1, kFastest = 3;
}  // namespace time_potions_cpp

// --- PotionBulletTimeStopGame: bullet time holds the game still; the time object's room start
// brings the usual slowing back ---

ZVS_FUNCTION_OF(PotionBulletTimeStopGameBuff, Activate) { oTime[v<"bullet_time">] = 0; }

ZVS_CONSTRUCTOR(PotionBulletTimeStopGame) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionBulletTimeStopGameBuff::Activate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionTimeSpeed: the wheel speeds the game up to three times, never below normal; when the
// fight's step no longer calls it, the time object brings the speed back to 1 ---

ZVS_FUNCTION_OF(PotionTimeSpeedBuff, Activate) {
    self.Call(v<"SubTimelessUpdate">);
    self[v<"Coeff">] = 1.0;
}
ZVS_FUNCTION_OF(PotionTimeSpeedBuff, TimelessUpdate) {
    using namespace time_potions_cpp;
    if (Call(fn<"mouse_wheel_up">).AsBool()) self[v<"Coeff">] += kWheelStep;
    if (Call(fn<"mouse_wheel_down">).AsBool()) self[v<"Coeff">] -= kWheelStep;
    self[v<"Coeff">] = Call(fn<"clamp">, self[v<"Coeff">], kSlowest, kFastest);
    Global()[v<"TimeCoefficient">] = self[v<"Coeff">];
}

ZVS_CONSTRUCTOR(PotionTimeSpeed) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionTimeSpeedBuff::Activate, buff.Object());
    buff[v<"TimelessUpdate">] = Method(m::PotionTimeSpeedBuff::TimelessUpdate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

// --- PotionLag: the dialogue's lag scene, a step of the bomb artifact's quest, the achievement ---

ZVS_FUNCTION_OF(PotionLagBuff, Activate) {
    oDialogue[v<"Type">] = "LagPotion";
    Value(Meta[v<"Quests">][v<"BombArtifact">]).Call(v<"Set">, 1);
    if (!Call(fn<"steam_get_achievement">, "LAG_POTION").AsBool()) Call(fn<"steam_set_achievement">, "LAG_POTION");
}

ZVS_CONSTRUCTOR(PotionLag) {
    Inherit(script<"StructPotion">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::PotionLagBuff::Activate, buff.Object());
    self[v<"ArtifactBuff">] = buff;
}

}  // namespace potion
