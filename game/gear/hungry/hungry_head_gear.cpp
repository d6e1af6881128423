// The hungry hero's head gear: heal cards that may act twice, maims that may get a stack more,
// and drawn cards that may be copied for a little hp.
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

namespace hungry_head_gear_cpp {
// The run pool's heal card type.
constexpr int32_t kHealCard = 5;
}  // namespace hungry_head_gear_cpp

// --- GearHeadDoubleHealCard: a Chance that a heal card played acts again ---

ZVS_FUNCTION_OF(GearHeadDoubleHealCardBuff, Activate) { self.Call(v<"SubCardPlay">); }
// The card's own steps, not the play pipeline: a repeat raises no event and never repeats.
ZVS_FUNCTION_OF(GearHeadDoubleHealCardBuff, CardPlay) {
    const Value card = Arg(0);
    if (!Call(script<"check_val">, card[v<"Type">], hungry_head_gear_cpp::kHealCard).AsBool()) return;
    if (!Call(script<"check_chance">, self[v<"Creator">][v<"Chance">]).AsBool()) return;
    card.Call(v<"PrePlay">);
    card.Call(v<"Play">);
}
ZVS_CONSTRUCTOR(GearHeadDoubleHealCard) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadDoubleHealCardBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::GearHeadDoubleHealCardBuff::CardPlay, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadDoubleHealCard, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"Chance">] = self[v<"Rarity">] * 0.1 + 0.2;
    if (self[v<"Rarity">] == 4) self[v<"Chance">] = 1;
}
ZVS_METHOD(GearHeadDoubleHealCard, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(GearHeadDoubleHealCard, Stat) { return Call(script<"get_percent_string">, self[v<"Chance">]); }

// --- GearHeadIncreaseMaim: a Chance of MaimAdd more stacks on every maim the wearer casts ---

ZVS_FUNCTION_OF(GearHeadIncreaseMaimBuff, Activate) { self.Call(v<"SubSpellMaim">); }
ZVS_FUNCTION_OF(GearHeadIncreaseMaimBuff, SpellMaim) {
    const Value item = self[v<"Creator">];
    if (!Call(script<"check_chance">, item[v<"Chance">]).AsBool()) return;
    Value maim = Arg(0);
    maim[v<"Stack">] += item[v<"MaimAdd">];
}
ZVS_CONSTRUCTOR(GearHeadIncreaseMaim) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadIncreaseMaimBuff::Activate, buff.Object());
    buff[v<"SpellMaim">] = Method(m::GearHeadIncreaseMaimBuff::SpellMaim, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadIncreaseMaim, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"MaimAdd">] = 1;
    self[v<"Chance">] = (self[v<"Rarity">] + 1) * 0.2;
}
ZVS_METHOD(GearHeadIncreaseMaim, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
// The bare number on the badge.
ZVS_METHOD(GearHeadIncreaseMaim, Stat) { return Call(script<"get_percent">, self[v<"Chance">]); }

// --- GearHeadDamageSelfDuplicateCard: a ChanceDuplicate that a drawn card is copied, for Damage hp ---

ZVS_FUNCTION_OF(GearHeadDamageSelfDuplicateCardBuff, Activate) { self.Call(v<"SubDrawCard">); }
// The hurt first, then a fresh card of the entry straight into the hand (not drawn: no copy of it).
ZVS_FUNCTION_OF(GearHeadDamageSelfDuplicateCardBuff, DrawCard) {
    const Value item = self[v<"Creator">];
    if (!Call(script<"check_chance">, item[v<"ChanceDuplicate">]).AsBool()) return;
    self[v<"Owner">].Call(v<"GetDamage">, item[v<"Damage">]);
    oHand.Call(v<"AddToHand">, Call(script<"CreateCard">, Value(Arg(0))[v<"MetaCard">]));
}
ZVS_CONSTRUCTOR(GearHeadDamageSelfDuplicateCard) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearHeadDamageSelfDuplicateCardBuff::Activate, buff.Object());
    buff[v<"DrawCard">] = Method(m::GearHeadDamageSelfDuplicateCardBuff::DrawCard, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearHeadDamageSelfDuplicateCard, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"ChanceDuplicate">] = self[v<"Rarity">] * 0.1 + 0.1;
    self[v<"Damage">] = 6 - self[v<"Rarity">];
}
ZVS_METHOD(GearHeadDamageSelfDuplicateCard, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(Call(script<"get_percent">, self[v<"ChanceDuplicate">]));
    numbers.Push(self[v<"Damage">]);
    return numbers;
}
ZVS_METHOD(GearHeadDamageSelfDuplicateCard, Stat) {
    return Call(script<"get_percent_string">, self[v<"ChanceDuplicate">]);
}

}  // namespace gear
