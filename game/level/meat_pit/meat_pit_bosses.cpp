// The meat pit's bosses, Zevivu's forms floor by floor, each made fresh at every call from a
// parameter struct of its own: the lag machine, the one-damage form, three sharpshooters, the
// giant that rises five times, the card copier and the script itself.
#include "game/level/meat_pit/meat_pit_records.h"
#include "runner/script/game_api/game_api.h"

namespace level {

using namespace zvs;

namespace meat_pit_bosses_cpp {
constexpr int32_t kSharpshooters = 3;
}  // namespace meat_pit_bosses_cpp

// Boss(floor): a new List with the floor's boss (the sharpshooters all three); none past the
// sixth floor.
ZVS_FUNCTION_OF(LevelMeatPit, Boss) {
    using meat_pit_records::Plain;
    const Value floor = Arg(0);
    const Value bosses = New(script<"List">);
    if (floor == 0) {
        bosses.Call(v<"Add">, New(script<"ZadedOdavidGPU">, Plain(*this, 120, 1, 5)));
    } else if (floor == 1) {
        bosses.Call(v<"Add">, New(script<"ZadedOdavidGetOneDamage">, Plain(*this, 50, 1, 10)));
    } else if (floor == 2) {
        Value three = Call(fn<"array_create">, 0);
        for (int32_t k = 0; k < meat_pit_bosses_cpp::kSharpshooters; ++k)
            three.Push(New(script<"ZadedOdavidAccurate">, Plain(*this, 1000, 1, 1)));
        bosses.Call(v<"AddArray">, three);
    } else if (floor == 3) {
        bosses.Call(v<"Add">, New(script<"ZadedOdavidGiga">,
                                  Struct({{v<"hp">, 2500}, {v<"at_time">, 5}, {v<"attack">, 25}, {v<"reborn">, 5}})));
    } else if (floor == 4) {
        bosses.Call(v<"Add">, New(script<"ZadedOdavidCopyCardEffect">, Plain(*this, 25000, 1.5, 100)));
    } else if (floor == 5) {
        bosses.Call(v<"Add">, New(script<"ZadedOdavidScript">));
    }
    return bosses;
}

}  // namespace level
