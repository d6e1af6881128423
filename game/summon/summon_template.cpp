// SummonTemplate: the base of the summoned mobs. A fighter of the hero's side, made by the hero,
// standing at the left edge a few pixels above or below the row, until the summon spell or the
// fight's layout puts it in its place. The mobs built on it are in mobs/.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace summon {

using namespace zvs;
using namespace objects;

namespace summon_template_cpp {
constexpr int32_t kRowY = 168;
constexpr int32_t kRowSpread = 8;
}  // namespace summon_template_cpp

// function SummonTemplate(lvl) : StructFighter() constructor
ZVS_CONSTRUCTOR(SummonTemplate) {
    Inherit(script<"StructFighter">);
    self[v<"Lvl">] = Arg(0);
    self[v<"Side">] = "Good";
    self[v<"Creator">] = Fight[v<"Hero">];
    self.Call(v<"SetY">, Value(summon_template_cpp::kRowY) +
                             Call(fn<"irandom_range">, -summon_template_cpp::kRowSpread, summon_template_cpp::kRowSpread));
    self.Call(v<"SetX">, 0);
}

}  // namespace summon
