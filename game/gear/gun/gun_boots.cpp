// The gun hero's boots: crappy bullets loaded before every fight, heals for a share of the
// damage of every critical attack, and an ammunition card of the level's kind before every fight.
#include <algorithm>

#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

// --- GearBootsFightStartLoadCrappyBullet: Num crappy bullets loaded before every fight ---

ZVS_FUNCTION_OF(GearBootsFightStartLoadCrappyBulletBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(GearBootsFightStartLoadCrappyBulletBuff, PreFightStart) {
    const int64_t count = Value(self[v<"Creator">][v<"Num">]).AsInt64();
    for (int64_t i = 0; i < count; ++i) self[v<"Owner">][v<"Spell">][v<"Bullet">].Call(v<"Play">);
}
ZVS_CONSTRUCTOR(GearBootsFightStartLoadCrappyBullet) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsFightStartLoadCrappyBulletBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsFightStartLoadCrappyBulletBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsFightStartLoadCrappyBullet, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Num">] = self[v<"Rarity">] + 1;
}
ZVS_METHOD(GearBootsFightStartLoadCrappyBullet, GetNum) { return Value(self[v<"Num">]); }
ZVS_METHOD(GearBootsFightStartLoadCrappyBullet, Stat) { return Value(self[v<"Num">]); }

// --- GearBootsCritHeal: a HealPercent share of each critical attack's damage healed ---

ZVS_FUNCTION_OF(GearBootsCritHealBuff, Activate) {
    self.Call(v<"SubPreAttack">);
    self.Call(v<"SubPostAttack">);
    self[v<"Crit">] = 0;
}
// The crit stat as the attack begins, before a bullet fires or the damage spends it.
ZVS_FUNCTION_OF(GearBootsCritHealBuff, PreAttack) {
    self[v<"Crit">] = self[v<"Owner">][v<"Stat">][v<"Crit">].Call(v<"Get">);
}
ZVS_FUNCTION_OF(GearBootsCritHealBuff, PostAttack) {
    if (!Value(self[v<"Crit">]).AsBool()) return;
    const Value owner = self[v<"Owner">];
    owner[v<"Spell">][v<"Heal">].Call(v<"Play">, owner[v<"damageDeal">] * self[v<"Creator">][v<"HealPercent">]);
}
ZVS_CONSTRUCTOR(GearBootsCritHeal) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsCritHealBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearBootsCritHealBuff::PreAttack, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearBootsCritHealBuff::PostAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearBootsCritHeal, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"HealPercent">] = self[v<"Rarity">] * 0.25;
}
ZVS_METHOD(GearBootsCritHeal, GetNum) { return Call(script<"get_percent">, self[v<"HealPercent">]); }
ZVS_METHOD(GearBootsCritHeal, Stat) { return Call(script<"get_percent_string">, self[v<"HealPercent">]); }

// --- GearBootsDrawAmmo: a card of AmmoCard, the level's ammunition, into the hand before every fight ---

ZVS_FUNCTION_OF(GearBootsDrawAmmoBuff, Activate) { self.Call(v<"SubPreFightStart">); }
ZVS_FUNCTION_OF(GearBootsDrawAmmoBuff, PreFightStart) {
    self[v<"Owner">][v<"Spell">][v<"Draw">].Call(v<"PlayCard">, Call(script<"CreateCard">, self[v<"Creator">][v<"AmmoCard">]));
}
ZVS_CONSTRUCTOR(GearBootsDrawAmmo) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearBootsDrawAmmoBuff::Activate, buff.Object());
    buff[v<"PreFightStart">] = Method(m::GearBootsDrawAmmoBuff::PreFightStart, buff.Object());
    self[v<"GearBuff">] = buff;
}
// The card entries by level, the crappy bullet twice; a level past the list takes its nearest end.
ZVS_METHOD(GearBootsDrawAmmo, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    const Value cards = Meta[v<"Cards">];
    Value typed = Call(fn<"array_create">, 0);
    typed.Push(cards[v<"BaseCrappyBullet">]);
    typed.Push(cards[v<"BaseCrappyBullet">]);
    typed.Push(cards[v<"CritAmmo">]);
    typed.Push(cards[v<"FastAmmo">]);
    typed.Push(cards[v<"StunAmmo">]);
    self[v<"AmmoTyped">] = typed;
    const int64_t level = std::clamp<int64_t>(Value(self[v<"Rarity">]).AsInt64(), 0, 4);
    self[v<"AmmoCard">] = Value(typed[static_cast<int32_t>(level)]);
}
// One whole text per level, with no number.
ZVS_METHOD(GearBootsDrawAmmo, Text) {
    return Call(script<"GetTextGear">, self[v<"TextType">], self[v<"Name">] + Value(self[v<"Rarity">]).String());
}

}  // namespace gear
