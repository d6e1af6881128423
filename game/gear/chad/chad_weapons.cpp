// The chad's weapons: attack for the fight every few attacks, a combo charge every few attacks,
// the first hand card upgraded every few attacks, attack per card type played, and attack for
// fewer blocks.
#include <algorithm>

#include "game/gear/chad/chad_hand.h"
#include "game/objects.h"
#include "runner/script/game_api/game_api.h"

namespace gear {

using namespace zvs;
using namespace objects;

namespace chad {
// Legendary has no level above it; a level outside 0..5 gets a base card.
void UpgradeHandCard(const Value& pool, const Value& index) {
    const Value hand = oHand;
    const Value card = Value(hand[v<"Cards">]).Call(v<"Find">, index);
    // Read while the card is still in the hand, so the choice below does not depend on what
    // removal does to the card.
    const Value rarity = card[v<"Rarity">];
    // Removal comes before the insert so that the new card takes the freed index instead of
    // pushing the old card along.
    hand.Call(v<"RemoveCard">, card);
    // Indexed by the old card's rarity, each entry names the pool method for the next one: rarity
    // 0 asks for GetCommonCard, rarity 3 for GetEpicCard, and 4 and 5 both for GetLegendaryCard.
    static const VarName* const kNext[] = {&v<"GetCommonCard">, &v<"GetRareCard">, &v<"GetMythicalCard">,
                                           &v<"GetEpicCard">, &v<"GetLegendaryCard">, &v<"GetLegendaryCard">};
    // The loop compares instead of indexing with the rarity, so a value that matches no level
    // keeps this default and can never read outside the table.
    const VarName* pick = &v<"GetBaseCard">;
    for (int32_t level = 0; level <= 5; ++level)
        if (rarity == level) pick = kNext[level];
    const Value made = pool.Call(*pick);
    // If the pool returns anything but a card, nothing is inserted and the hand stays one card
    // shorter. Callers that walk the hand must allow for that.
    if (made.IsInstanceof(script<"StructCard">)) Value(hand[v<"Cards">]).Call(v<"Insert">, index, made);
}
}  // namespace chad

// --- GearWeaponAttacksAttackUp: one attack for the rest of the fight every AttackNeed attacks ---

ZVS_FUNCTION_OF(GearWeaponAttacksAttackUpBuff, Activate) {
    // Activation starts both the count and the bonus from zero, so progress made before it is
    // dropped.
    self[v<"AttackNum">] = 0;
    self[v<"AttackUp">] = 0;
    self.Call(v<"SubPreAttack">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightEnd">);
}
// With AttackNeed 3, the first two attacks only count; the third sets the count back to 0 and
// raises AttackUp to 1, and the sixth raises it to 2.
ZVS_FUNCTION_OF(GearWeaponAttacksAttackUpBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] < self[v<"Creator">][v<"AttackNeed">]) return;
    self[v<"AttackNum">] = 0;
    self[v<"AttackUp">] += 1;
}
ZVS_FUNCTION_OF(GearWeaponAttacksAttackUpBuff, Update) {
    // Adds the whole bonus gathered so far, not just the latest gain, so Extra has to start afresh
    // before each Update or the bonus would pile up.
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Extra">] += self[v<"AttackUp">];
}
// The bonus is the fight's; the count runs on, and so does the buff.
ZVS_FUNCTION_OF(GearWeaponAttacksAttackUpBuff, FightEnd) { self[v<"AttackUp">] = 0; }
ZVS_CONSTRUCTOR(GearWeaponAttacksAttackUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    // Stat reads this count from the buff, so it needs a value even before Activate has run.
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponAttacksAttackUpBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponAttacksAttackUpBuff::PreAttack, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponAttacksAttackUpBuff::Update, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearWeaponAttacksAttackUpBuff::FightEnd, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAttacksAttackUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    // A higher level needs fewer attacks: rarity 1 needs 4, rarity 3 needs 2.
    self[v<"AttackNeed">] = 5 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponAttacksAttackUp, GetNum) { return Value(self[v<"AttackNeed">]); }
// The progress comes from the buff and the goal from the item, since only the buff counts attacks.
ZVS_METHOD(GearWeaponAttacksAttackUp, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNeed">]);
}

// --- GearWeaponCombo: a combo charge 0.1 second after every AttackNeed-th attack ---

ZVS_FUNCTION_OF(GearWeaponComboBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubTime">, 0.1);
    // No charge is due yet, so a timer that runs out before enough attacks have been made plays
    // nothing.
    self[v<"Cast">] = false;
}
// The timer restarts: a charge due is a flag, not a count.
ZVS_FUNCTION_OF(GearWeaponComboBuff, PostAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] < self[v<"Creator">][v<"AttackNeed">]) return;
    self[v<"AttackNum">] = 0;
    // Starting again from the full SetTime measures the delay from this attack, wherever the timer
    // stood.
    self[v<"Time">] = Value(self[v<"SetTime">]);
    self[v<"Cast">] = true;
}
// The timer can end with no charge due, so Cast decides; clearing it after the play keeps one
// charge from being played twice.
ZVS_FUNCTION_OF(GearWeaponComboBuff, TimeEnd) {
    if (!Value(self[v<"Cast">]).AsBool()) return;
    self[v<"Owner">][v<"Spell">][v<"Combo">].Call(v<"Play">);
    self[v<"Cast">] = false;
}
// Bound in the constructor as the buff's own FightEnd, this does nothing, so the attack count and
// a charge still due are left as they are.
ZVS_FUNCTION_OF(GearWeaponComboBuff, FightEnd) {}
ZVS_CONSTRUCTOR(GearWeaponCombo) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponComboBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::GearWeaponComboBuff::PostAttack, buff.Object());
    buff[v<"TimeEnd">] = Method(m::GearWeaponComboBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::GearWeaponComboBuff::FightEnd, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponCombo, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    // Rarity 1 needs 5 attacks and rarity 5 needs 1, which makes every attack give a charge.
    self[v<"AttackNeed">] = 6 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponCombo, GetNum) { return Value(self[v<"AttackNeed">]); }
ZVS_METHOD(GearWeaponCombo, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"Text">); }
ZVS_METHOD(GearWeaponCombo, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNeed">]);
}

// --- GearWeaponRarityUp: the first hand card upgraded every AttackNeed attacks ---

ZVS_FUNCTION_OF(GearWeaponRarityUpBuff, Activate) {
    self[v<"AttackNum">] = 0;
    self.Call(v<"SubPreAttack">);
}
ZVS_FUNCTION_OF(GearWeaponRarityUpBuff, PreAttack) {
    self[v<"AttackNum">] += 1;
    if (self[v<"AttackNum">] < self[v<"Creator">][v<"AttackNeed">]) return;
    self[v<"AttackNum">] = 0;
    // UpgradeHandCard needs a card at the index, hence the check. The count is already back at 0,
    // so with an empty hand this turn is lost and the next comes after another AttackNeed attacks.
    if (Value(oHand[v<"Cards">]).Call(v<"Length">) > 0) chad::UpgradeHandCard(Global()[v<"StaffControl">], 0);
}
ZVS_CONSTRUCTOR(GearWeaponRarityUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"AttackNum">] = 0;
    buff[v<"Activate">] = Method(m::GearWeaponRarityUpBuff::Activate, buff.Object());
    buff[v<"PreAttack">] = Method(m::GearWeaponRarityUpBuff::PreAttack, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponRarityUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AttackNeed">] = 6 - self[v<"Rarity">];
}
ZVS_METHOD(GearWeaponRarityUp, GetNum) { return Value(self[v<"AttackNeed">]); }
ZVS_METHOD(GearWeaponRarityUp, Stat) {
    return Call(script<"get_attack_goal">, self[v<"GearBuff">][v<"AttackNum">], self[v<"AttackNeed">]);
}

// --- GearWeaponAtackUpForType: AtckUp attack per card type played in the fight ---

// Only the chad hero carries the card-type buff; anyone else counts no types.
ZVS_FUNCTION_OF(GearWeaponAtackUpForTypeBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(GearWeaponAtackUpForTypeBuff, Update) {
    const Value owner = self[v<"Owner">];
    const Value types = owner[v<"Buffs">].Call(v<"FindByName">, "DifferentTypeCard");
    // A fighter without the buff gets noone from the search; taking 0 then avoids calling
    // CountType on it and leaves the attack unchanged.
    const Value count = types == noone ? Value(0) : types.Call(v<"CountType">);
    // At rarity 3 AtckUp is 1.5, so four types played add 6 attack. The count is asked for on
    // every Update, so a newly played type shows at the next one.
    owner[v<"Stat">][v<"Attack">][v<"Extra">] += count * self[v<"Creator">][v<"AtckUp">];
}
ZVS_CONSTRUCTOR(GearWeaponAtackUpForType) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponAtackUpForTypeBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponAtackUpForTypeBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
ZVS_METHOD(GearWeaponAtackUpForType, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    self[v<"AtckUp">] = self[v<"Rarity">] * 0.5;
}
ZVS_METHOD(GearWeaponAtackUpForType, GetNum) { return Value(self[v<"AtckUp">]); }
ZVS_METHOD(GearWeaponAtackUpForType, Stat) { return Value(self[v<"AtckUp">]); }

// --- GearWeaponReduceBlockAttackUp: AtckUp attack, ReduceBlock fewer blocks from every block gained ---

ZVS_FUNCTION_OF(GearWeaponReduceBlockAttackUpBuff, Activate) { self.Call(v<"SubUpdate">); }
// Both sides of the trade are applied together: at rarity 3, Extra of Attack rises by 6 and
// ExtraAdd of Block falls by 2.
ZVS_FUNCTION_OF(GearWeaponReduceBlockAttackUpBuff, Update) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    const Value item = self[v<"Creator">];
    stat[v<"Attack">][v<"Extra">] += item[v<"AtckUp">];
    stat[v<"Block">][v<"ExtraAdd">] -= item[v<"ReduceBlock">];
}
ZVS_CONSTRUCTOR(GearWeaponReduceBlockAttackUp) {
    Inherit(script<"StructGear">);
    Value buff = New(script<"Buff">);
    buff[v<"Activate">] = Method(m::GearWeaponReduceBlockAttackUpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::GearWeaponReduceBlockAttackUpBuff::Update, buff.Object());
    self[v<"GearBuff">] = buff;
}
// By level; a level past the table takes its last row.
ZVS_METHOD(GearWeaponReduceBlockAttackUp, InitRarity) {
    self[v<"Rarity">] = Arg(0);
    static const double kReduceBlock[] = {1, 1, 2, 2, 2, 2};
    static const double kAttack[] = {2, 3, 4, 6, 10, 14};
    // The clamp guards both ends, so a negative level takes the first row. Both tables need six
    // entries to match its upper bound; Rarity itself keeps the value given.
    const int64_t level = std::clamp<int64_t>(Value(self[v<"Rarity">]).AsInt64(), 0, 5);
    self[v<"ReduceBlock">] = kReduceBlock[level];
    self[v<"AtckUp">] = kAttack[level];
}
// Returns two numbers, the block reduction first and the attack second; whatever reads them by
// position depends on that order.
ZVS_METHOD(GearWeaponReduceBlockAttackUp, GetNum) {
    Value numbers = Call(fn<"array_create">, 0);
    numbers.Push(self[v<"ReduceBlock">]);
    numbers.Push(self[v<"AtckUp">]);
    return numbers;
}
ZVS_METHOD(GearWeaponReduceBlockAttackUp, Stat) { return Value(self[v<"AtckUp">]); }

}  // namespace gear
