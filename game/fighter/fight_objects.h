// The objects of the game a fighter talks to, by their indices in the object table: a member read
// on the index reads the first instance of that object.
#pragma once

namespace fighter {

inline constexpr int kObjGamepad = 1;
inline constexpr int kObjFight = 2;
inline constexpr int kObjScreen = 26;
inline constexpr int kObjTime = 29;
inline constexpr int kObjLightSystem = 31;
inline constexpr int kObjMeta = 32;
inline constexpr int kObjSound = 44;

}  // namespace fighter
