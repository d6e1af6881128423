// What the menus' files share: reading element i of an array a member holds, in one expression
// (`At(self[v<"btn_x">], i)`), where a[i] on a value made in place would name an element to write.
#pragma once

#include "runner/script/game_api/game_api.h"

namespace menu {

inline zvs::Value At(const zvs::Value& array, int32_t index) { return array[index]; }

}  // namespace menu
