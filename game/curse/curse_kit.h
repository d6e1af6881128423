// What every curse item is written with: its numbers read from a per-level table at the moment
// of use, and its buff's handlers bound to the buff.
#pragma once

#include <initializer_list>

#include "runner/script/game_api/game_api.h"

namespace curse {

// Element Lvl of the table: a level past the table's end is the runtime's index error.
inline zvs::Value AtLevel(zvs::Obj curse, std::initializer_list<double> table) {
    zvs::Value values;
    int32_t i = 0;
    for (double value : table) values[i++] = value;
    const zvs::Value filled = values;
    return filled[zvs::Value(curse[zvs::v<"Lvl">]).AsInt32()];
}

}  // namespace curse
