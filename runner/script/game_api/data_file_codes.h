// What a program that writes a game's data file needs of the game code it links: the code index
// of a compiled function (its row in the sorted registry, which the file's event records name)
// and the event types the object chunk lists.
#pragma once

#include <cstdint>

#include "runner/script/code/compiled_code.h"

namespace zvs {

// The code index of a compiled function by its stored name ("zvs_Object_oDemo_Step_0"), or -1.
inline int32_t CodeIndexOf(const char* storedName) { return CompiledCode_FindFunction(storedName); }

// Event types as data files number them (the instance layer's own list sits above this layer).
inline constexpr int32_t kEventCreate = 0;
inline constexpr int32_t kEventDestroy = 1;
inline constexpr int32_t kEventAlarm = 2;
inline constexpr int32_t kEventStep = 3;
inline constexpr int32_t kEventDraw = 8;

}  // namespace zvs
