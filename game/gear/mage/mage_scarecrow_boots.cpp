// The mage's scarecrow boots: every fourth card played, whatever its kind, summons a scarecrow.
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;

// --- GearBootsPlayCardScarecrow: a scarecrow of Hp hit points every CardNeed cards played ---

// The count outlives the fight; an equip starts it again.
ZVS_FUNCTION_OF(GearBootsPlayCardScarecrowBuff, Activate) {
    self[v<"CardNum">] = 0;
    self.Call(v<"SubCardPlay">);
}
ZVS_FUNCTION_OF(GearBootsPlayCardScarecrowBuff, CardPlay) {
    self[v<"CardNum">] += 1;
    const Value item = self[v<"Creator">];
    if (self[v<"CardNum">] < item[v<"CardNeed">]) return;
    self[v<"CardNum">] = 0;
    self[v<"Owner">][v<"Spell">][v<"Summon">].Call(v<"Play">, New(script<"MobScarecrow">, item[v<"Hp">]));
}
ZVS_CONSTRUCTOR(GearBootsPlayCardScarecrow) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"CardNum">] = 0;
    buff[v<"Activate">] = Method(m::GearBootsPlayCardScarecrowBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearBootsPlayCardScarecrowBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsPlayCardScarecrow, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"CardNeed">] = 4;
    self[v<"Hp">] = (self[v<"Rarity">] + 1) * 5;
}
ZVS_METHOD(GearBootsPlayCardScarecrow, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"CardNeed">]);
    numbers.Push(self[v<"Hp">]);
    return numbers;
}
ZVS_METHOD(GearBootsPlayCardScarecrow, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"CardNum">], self[v<"CardNeed">]);
}

}  // namespace gear
