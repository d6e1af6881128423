// Curses on the hero's items: the oldest artifacts destroyed when taken, and the gear reset to
// the first rarity each item comes in.
#include "game/curse/curse_kit.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace curse {

using namespace zvs;
using namespace objects;

// --- CurseDeleteArtifact: up to a number of the oldest artifacts taken off, once per copy ---

// Every pass looks at the front: once a curse stands there, the passes left remove nothing. The
// copy being played is not listed yet.
ZVS_FUNCTION_OF(CurseDeleteArtifactBuff, Activate) {
    const Value list = self[v<"Owner">][v<"ListArtifacts">];
    const Value n = Call(fn<"min">, list.Call(v<"Length">), self[v<"Creator">].Call(v<"DelCount">));
    for (int32_t pass = 0; pass < n.AsInt32(); ++pass) {
        const Value oldest = list.Call(v<"Find">, 0);
        if (oldest.IsInstanceof(script<"StructCurse">)) continue;
        oldest.Call(v<"TakeOff">);
        list.Call(v<"Remove">, oldest);
    }
}

ZVS_CONSTRUCTOR(CurseDeleteArtifact) {
    Inherit(script<"StructCurse">);
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Activate">] = Method(m::CurseDeleteArtifactBuff::Activate, buff.Object());
}
ZVS_METHOD(CurseDeleteArtifact, DelCount) { return AtLevel(self, {1, 1, 5, 10}); }
ZVS_METHOD(CurseDeleteArtifact, GetNum) { return self.Call(v<"DelCount">); }

// --- CurseDegradeEquip: the gear made anew at its first rarity at each floor or level change,
// and at level 2 after every fight too ---

// A fresh item even when the rarity is already the first; empty slots are left alone.
ZVS_FUNCTION_OF(CurseDegradeEquipBuff, Degrade) {
    const Value slots = self[v<"Owner">][v<"ListGear">];
    for (Value gear : slots.Call(v<"GetArray">).Elements()) {
        if (!gear.IsInstanceof(script<"StructGear">) || gear.IsInstanceof(script<"StructGearTemplate">)) continue;
        const Value entry = gear[v<"MetaGear">];
        const Value first = Value(entry[v<"Rarity">])[0];
        Call(script<"CreateGear">, entry, first).Call(v<"Equip">);
    }
}
ZVS_FUNCTION_OF(CurseDegradeEquipBuff, Activate) {
    self.Call(v<"SubStateEnd">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(CurseDegradeEquipBuff, StateEnd) {
    const Value state = Arg(0);
    const Value machine = oControl[v<"State">];
    const bool moving = state == Value(machine[v<"NextFloor">]) || state == Value(machine[v<"ChangeLevel">]);
    if (Value(self[v<"Creator">][v<"Lvl">]) >= 1 && moving) self.Call(v<"Degrade">);
}
ZVS_FUNCTION_OF(CurseDegradeEquipBuff, FightEnd) {
    if (Value(self[v<"Creator">][v<"Lvl">]) >= 2) self.Call(v<"Degrade">);
}

ZVS_CONSTRUCTOR(CurseDegradeEquip) {
    Inherit(script<"StructCurse">);
    self[v<"MaxLvl">] = 2;
    Value buff = self[v<"ArtifactBuff">];
    buff[v<"Degrade">] = Method(m::CurseDegradeEquipBuff::Degrade, buff.Object());
    buff[v<"Activate">] = Method(m::CurseDegradeEquipBuff::Activate, buff.Object());
    buff[v<"StateEnd">] = Method(m::CurseDegradeEquipBuff::StateEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::CurseDegradeEquipBuff::FightEnd, buff.Object());
}
// One text a level, no values: the key with the level after it.
ZVS_METHOD(CurseDegradeEquip, Text) {
    return Call(script<"GetTextArtifact">, Value(self[v<"Name">]) + Value(self[v<"Lvl">]).String());
}

}  // namespace curse
