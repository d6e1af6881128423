// StructCurse: a harmful artifact held for the rest of the run. It has a level, the index into
// each of its item's per-level tables; a later take of the same curse comes one level higher and
// replaces the held copy. Its numbers show on its icon as the level.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace curse {

using namespace zvs;

// Lvl 0 only for a curse built without its entry: every table repeats its first level there.
ZVS_CONSTRUCTOR(StructCurse) {
    Inherit(script<"StructArtifact">);
    self[v<"Lvl">] = 0;
    self[v<"MaxLvl">] = 3;
}

// The new copy acts before the held lower ones are taken off; a copy of the same or a higher
// level stays where it is.
ZVS_METHOD(StructCurse, Equip) {
    self.Call(v<"Play">);
    const Value list = self[v<"Hero">][v<"ListArtifacts">];
    for (Value held : list.Call(v<"GetArray">).Elements()) {
        if (held[v<"Id">] == self[v<"Id">] && Value(held[v<"Lvl">]) < Value(self[v<"Lvl">])) held.Call(v<"TakeOff">);
    }
    list.Call(v<"Add">, self);
}

ZVS_METHOD(StructCurse, Stat) { return Value(self[v<"Lvl">]); }

}  // namespace curse
