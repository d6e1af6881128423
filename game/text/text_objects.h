// The game's objects the text functions read, by their indices in the object table (a member read
// on the index reads the first instance of that object).
#pragma once

#include <cstdint>

namespace game_text {

inline constexpr int32_t kObjScreen = 26;
inline constexpr int32_t kObjTime = 29;
inline constexpr int32_t kObjMeta = 32;
inline constexpr int32_t kObjSound = 44;

}  // namespace game_text

// A member that the areas still to come write (the meta object's language settings and colours,
// the screen's shake): read by name at run time, so that the text area links and passes the
// start-up name check without them.
#define TEXT_INSTANCE_MEMBER(object, name) \
    Value(Call(fn<"variable_instance_get">, Value(Value(object)[v<"id">]), name))
