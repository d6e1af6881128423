// The skills several mobs share: the end with the fight, and the end of a machine left among
// none but its own maker's.
#include "game/summon/summon_kit.h"
#include "runner/script/game_api/game_api.h"

namespace summon {

using namespace zvs;

ZVS_FUNCTION_OF(SummonDeadBuff, Activate) { self.Call(v<"SubFightEnd">); }
ZVS_FUNCTION_OF(SummonDeadBuff, FightEnd) { self[v<"Owner">].Call(v<"Died">); }

ZVS_FUNCTION_OF(SummonDieAlone, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(SummonDieAlone, Update) {
    const Value owner = self[v<"Owner">];
    const Value maker = owner[v<"Creator">];
    bool alone = true;
    for (Value fighter : owner.Call(v<"GetBuddies">).Call(v<"GetArray">).Elements())
        if (Value(fighter[v<"Creator">]) != maker) alone = false;
    if (alone) owner.Call(v<"Died">);
}

}  // namespace summon
