// What the engineer's cards share: the side their summons join, the blast they show, and the
// frames of their buff icons.
#pragma once

#include "game/card/card_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace card::engineer {

// The blast of a rigged enemy or a kill-hit, posed where the fighter stood.
inline constexpr int32_t kBlastSprite = 286;
inline constexpr int32_t kBlastSound = 205;
// The ability sheet's death-rattle icon serves the rigged enemies' "Boom".
inline constexpr int32_t kBoomIcons = 1093;
inline constexpr int32_t kBoomFrame = 7;

// The side of the card's target, or undefined when the card has no fighter to aim at: a summon
// there would have no side to join.
inline zvs::Value TargetSide(const zvs::Value& card) {
    const zvs::Value target = card.Call(zvs::v<"GetTarget">);
    return target.IsStruct() ? zvs::Value(target[zvs::v<"Side">]) : zvs::Value();
}

// The blast on the fight's hero, moved to where the fighter stands; kept in the buff's Effect.
template <class F>
void Blast(F& f, zvs::Obj buff, const zvs::Value& at) {
    zvs::Value effect = f.New(zvs::script<"StructEffect">, objects::Fight[zvs::v<"Hero">], kBlastSprite, kBlastSound);
    buff[zvs::v<"Effect">] = effect;
    effect.Call(zvs::v<"SetPose">, at[zvs::v<"x">], at[zvs::v<"y">]);
}

}  // namespace card::engineer
