// The limits and states the save holds as the game's screens and quests make them, written once
// for the code that makes them and the restore that takes them back.
#pragma once

#include <cstdint>

namespace meta {

// The barely-alive hero's loadout: the loadout screen takes no more, so no save holds more.
inline constexpr int32_t kMostLoadoutCards = 25;
inline constexpr int32_t kMostLoadoutArtifacts = 6;
inline constexpr int32_t kMostLoadoutGear = 9;

// A potion's availability: locked, or unlocked by its quest (the lag potion's is kept in its own
// settings file as well).
inline constexpr int32_t kPotionLocked = 0;
inline constexpr int32_t kPotionUnlocked = 1;

}  // namespace meta
