// The sequence stage: a sequence of our own on an asset layer, with graphic tracks, an instance
// track, an audio track, a particle track and a nested sequence, parameter tracks with curves, and
// broadcast messages and a moment; sFlip, a sprite whose frames are a sequence of its own, plays as
// a layer sprite, in a graphic track and as oStageWatch's sprite. oStageWatch is the instance the
// instance track drives; it reports where it was placed and the messages it hears, and saves
// pictures of chosen frames.
#pragma once

#include <cstdint>

namespace demo {

constexpr const char* kStageWatchStep = "zvs_Object_oStageWatch_Step_0";
constexpr const char* kStageWatchMessage = "zvs_Object_oStageWatch_Other_76";
constexpr const char* kStageMoment = "zvs_Script_demo_stage_moment";
constexpr int32_t kStageSize = 64;
// The game ends at this frame; the pictures show heads 12 and 40 ("stage_12.png", "stage_40.png").
constexpr int32_t kStageFrames = 75;

}  // namespace demo
