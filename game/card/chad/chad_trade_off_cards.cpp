// The chad hero's trade-off cards: the first card of the hand one rarity up (with a copy of itself
// ever less likely), a double attack, the next card three times and the one after it not at all,
// a card for each debuff and the debuffs gone, attacks that give block for a while, ethereal cards
// for combo stacks, attack for every kind of card played, and a fight of strength paid with a
// weak next fight.
#include "game/card/card_kit.h"
#include "game/card/chad/chad_steroids.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace chad_trade_off_cards_cpp {
constexpr double kChanceStep = 0.3;
constexpr int32_t kNoPlayIcon = 23;
constexpr int32_t kBlockIcon = 7;
constexpr int32_t kStrongIcon = 3;
constexpr int32_t kWeakIcon = 4;
constexpr int32_t kDrawShown = 2;
bool IsDebuff(const Value& buff) { return Value(buff[v<"Type">]) == 2; }
Value ActiveOf(const Value& fighter) { return Value(fighter[v<"Buffs">][v<"ListActive">]).Call(v<"GetArray">); }
}  // namespace chad_trade_off_cards_cpp

namespace cto = chad_trade_off_cards_cpp;

// --- CardRarityUpLeftCard: the hand's first card swapped for one of the next rarity; by Chance a
// copy of this card, 0.3 less likely to copy itself again ---

ZVS_CONSTRUCTOR(CardRarityUpLeftCard) {
    Inherit(script<"StructCard">);
    self[v<"Chance">] = 1;
}
ZVS_METHOD(CardRarityUpLeftCard, GetNum) { return Call(script<"get_percent">, self[v<"Chance">]); }
ZVS_METHOD(CardRarityUpLeftCard, Play) {
    const Value cards = oHand[v<"Cards">];
    const Value pool = Value(Global()[v<"StaffControl">]);
    if (cards.Call(v<"Length">) > 0) {
        const Value first = cards.Call(v<"Find">, 0);
        const Value rarity = first[v<"Rarity">];
        oHand.Call(v<"RemoveCard">, first);
        Value upgraded;
        if (rarity == 0) upgraded = pool.Call(v<"GetCommonCard">);
        else if (rarity == 1) upgraded = pool.Call(v<"GetRareCard">);
        else if (rarity == 2) upgraded = pool.Call(v<"GetMythicalCard">);
        else if (rarity == 3) upgraded = pool.Call(v<"GetEpicCard">);
        else if (rarity == 4 || rarity == 5) upgraded = pool.Call(v<"GetLegendaryCard">);
        else upgraded = pool.Call(v<"GetBaseCard">);
        if (upgraded.IsInstanceof(script<"StructCard">)) cards.Call(v<"Insert">, 0, upgraded);
    }
    if (Call(script<"check_chance">, self[v<"Chance">]).AsBool()) {
        self[v<"Chance">] -= cto::kChanceStep;
        Value copy = Call(script<"CreateCard">, self[v<"MetaCard">]);
        copy[v<"Chance">] = Value(self[v<"Chance">]);
        oHand.Call(v<"AddToHand">, copy);
    }
}

// --- CardAttackDoubleUniversal: two attacks, each with its random part ---

ZVS_CONSTRUCTOR(CardAttackDoubleUniversal) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAttackDoubleUniversal, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), 2);
}
ZVS_METHOD(CardAttackDoubleUniversal, Play) { self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 2); }

// --- CardNextCardTripleNextNoPlay: the next card's effect PlayX times in all; the card after it
// leaves the hand without effect ---

ZVS_FUNCTION_OF(CardNextCardTripleNextNoPlayBuff, Activate) { self.Call(v<"SubCardPlay">); }
// Straight to the card's steps: no events, no check, no exhaust.
ZVS_FUNCTION_OF(CardNextCardTripleNextNoPlayBuff, CardPlay) {
    const Value card = Arg(0);
    if (card == Value(self[v<"Creator">])) return;
    const int64_t replays = static_cast<int64_t>(Value(self[v<"Creator">][v<"PlayX">]).AsReal()) - 1;
    for (int64_t i = 0; i < replays; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
    self.Call(v<"End">);
}
// The card's debuff of its latest play, started as this ends.
ZVS_FUNCTION_OF(CardNextCardTripleNextNoPlayBuff, PreClear) {
    const Value creator = self[v<"Creator">];
    creator[v<"CardDebuff">].Call(v<"Init">, creator, self[v<"Owner">]);
}
ZVS_FUNCTION_OF(CardNextCardTripleNextNoPlayDebuff, Activate) {
    self.Call(v<"SubPrePreCardPlay">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardNextCardTripleNextNoPlayDebuff, PrePreCardPlay) {
    Value selector = oHand[v<"Selector">];
    selector[v<"DisablePlay">] = true;
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(CardNextCardTripleNextNoPlayDebuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), cto::kNoPlayIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardNextCardTripleNextNoPlay) {
    Inherit(script<"StructCard">);
    self[v<"PlayX">] = 3;
}
ZVS_METHOD(CardNextCardTripleNextNoPlay, GetNum) { return Value(self[v<"PlayX">]); }
ZVS_METHOD(CardNextCardTripleNextNoPlay, Play) {
    const Value buff = New(script<"Buff">);
    const Value debuff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    self[v<"CardDebuff">] = debuff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardNextCardTripleNextNoPlayBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardNextCardTripleNextNoPlayBuff::CardPlay, buff.Object());
    buff[v<"PreClear">] = Method(m::CardNextCardTripleNextNoPlayBuff::PreClear, buff.Object());
    debuff[v<"Type">] = kit::Int64(kit::kDebuff);
    debuff[v<"Activate">] = Method(m::CardNextCardTripleNextNoPlayDebuff::Activate, debuff.Object());
    debuff[v<"PrePreCardPlay">] = Method(m::CardNextCardTripleNextNoPlayDebuff::PrePreCardPlay, debuff.Object());
    debuff[v<"GetDrawVar">] = Method(m::CardNextCardTripleNextNoPlayDebuff::GetDrawVar, debuff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CarddDispelling: a card per debuff on the hero, then every debuff cleared at once ---

ZVS_CONSTRUCTOR(CarddDispelling) {
    Inherit(script<"StructCard">);
    self[v<"Num">] = 0;
}
ZVS_METHOD(CarddDispelling, Count) {
    self[v<"Num">] = 0;
    for (Value buff : cto::ActiveOf(self.Call(v<"GetHero">)).Elements())
        if (cto::IsDebuff(buff)) self[v<"Num">] += 1;
    return Value(self[v<"Num">]);
}
ZVS_METHOD(CarddDispelling, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self.Call(v<"Count">)); }
// The draws first: as many as the debuffs before any is cleared.
ZVS_METHOD(CarddDispelling, Play) {
    const Value hero = self.Call(v<"GetHero">);
    const int64_t draws = static_cast<int64_t>(Value(self.Call(v<"Count">)).AsReal());
    for (int64_t i = 0; i < draws; ++i) hero[v<"Spell">][v<"Draw">].Call(v<"Play">);
    for (Value buff : cto::ActiveOf(hero).Elements())
        if (cto::IsDebuff(buff)) buff.Call(v<"Clear">);
}

// --- CardAttacksGetBlock: for Time seconds every attack of the hero gives one block ---

ZVS_FUNCTION_OF(CardAttacksGetBlockBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    self.Call(v<"SubPostAttack">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttacksGetBlockBuff, PostAttack) { self[v<"Owner">][v<"Spell">][v<"Block">].Call(v<"Play">); }
ZVS_FUNCTION_OF(CardAttacksGetBlockBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), cto::kBlockIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardAttacksGetBlock) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 5;
}
ZVS_METHOD(CardAttacksGetBlock, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttacksGetBlock, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Name">] = "AttacksGetBlock";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttacksGetBlockBuff::Activate, buff.Object());
    buff[v<"PostAttack">] = Method(m::CardAttacksGetBlockBuff::PostAttack, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttacksGetBlockBuff::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardDrawForCombo: an ethereal card for every two combo stacks, the stacks kept ---

ZVS_CONSTRUCTOR(CardDrawForCombo) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardDrawForCombo, CountDraw) {
    const int64_t stacks = static_cast<int64_t>(Value(self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"Count">)).AsReal());
    return Value(static_cast<double>(stacks / 2));
}
ZVS_METHOD(CardDrawForCombo, GetNum) { return Value(cto::kDrawShown); }
ZVS_METHOD(CardDrawForCombo, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self.Call(v<"CountDraw">)); }
ZVS_METHOD(CardDrawForCombo, TextStats) { return Call(script<"GetTextKeyWord">, text<"Ethereal">); }
ZVS_METHOD(CardDrawForCombo, Play) {
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    const int64_t draws = static_cast<int64_t>(Value(self.Call(v<"CountDraw">)).AsReal());
    for (int64_t i = 0; i < draws; ++i) draw.Call(v<"Play">).Call(v<"SubEthereal">);
}

// --- CardAttackUpForType: for Time seconds AtckUp more attack per kind of card the hero's counter
// has noted, counted every frame ---

ZVS_CONSTRUCTOR(CardAttackUpForType) {
    Inherit(script<"StructCard">);
    self[v<"AtckUp">] = 3;
    self[v<"Time">] = 8;
}
ZVS_METHOD(CardAttackUpForType, Count) {
    const Value counter = self[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "DifferentTypeCard");
    return counter == noone ? Value(0) : counter.Call(v<"CountType">);
}
ZVS_METHOD(CardAttackUpForType, AttackUp) { return self[v<"AtckUp">] * self.Call(v<"Count">); }
ZVS_METHOD(CardAttackUpForType, GetNum) { return kit::Numbers(*this, {self[v<"AtckUp">], self[v<"Time">]}); }
ZVS_METHOD(CardAttackUpForType, Stats) { return self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"GetDrawVar">, self.Call(v<"AttackUp">)); }
ZVS_METHOD(CardAttackUpForType, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackAdd">].Call(v<"Play">, self[v<"AttackUp">], self[v<"Time">], true);
}

// --- CardSteroids: double attack, speed and maximum health (and a heal) for the rest of the
// fight, then weaker through the next ---

ZVS_FUNCTION_OF(CardSteroidsBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
    self[v<"Healed">] = false;
}
ZVS_FUNCTION_OF(CardSteroidsBuff, Update) { chad::SteroidsBoost(self); }
ZVS_FUNCTION_OF(CardSteroidsBuff, GetDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), cto::kStrongIcon, kit::kNoFigure); }
ZVS_FUNCTION_OF(CardSteroidsBuff, PreClear) {
    const Value creator = self[v<"Creator">];
    creator[v<"CardDebuff">].Call(v<"Init">, creator, self[v<"Owner">]);
}
ZVS_FUNCTION_OF(CardSteroidsDebuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubFightEnd">);
}
ZVS_FUNCTION_OF(CardSteroidsDebuff, Update) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    const Value down = self[v<"Creator">][v<"Dwn">];
    Value(stat[v<"Attack">])[v<"PercentDown">] += down;
    Value(stat[v<"AttackTime">])[v<"PercentUp">] += down;
    Value(stat[v<"MaxHp">])[v<"PercentDown">] += down;
}
ZVS_FUNCTION_OF(CardSteroidsDebuff, GetDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), cto::kWeakIcon, kit::kNoFigure); }

ZVS_CONSTRUCTOR(CardSteroids) {
    Inherit(script<"StructCard">);
    self[v<"Up">] = 1;
    self[v<"Dwn">] = 0.5;
}
ZVS_METHOD(CardSteroids, GetNum) {
    return kit::Numbers(*this, {Call(script<"get_percent">, self[v<"Up">]), Call(script<"get_percent">, self[v<"Dwn">])});
}
// Every debuff on the hero goes first, an earlier steroids' weakness included.
ZVS_METHOD(CardSteroids, Play) {
    const Value hero = self.Call(v<"GetHero">);
    for (Value buff : cto::ActiveOf(hero).Elements())
        if (cto::IsDebuff(buff)) buff.Call(v<"Clear">);
    const Value buff = New(script<"Buff">);
    const Value debuff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    self[v<"CardDebuff">] = debuff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardSteroidsBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardSteroidsBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardSteroidsBuff::GetDrawVar, buff.Object());
    buff[v<"PreClear">] = Method(m::CardSteroidsBuff::PreClear, buff.Object());
    debuff[v<"Type">] = kit::Int64(kit::kDebuff);
    debuff[v<"Activate">] = Method(m::CardSteroidsDebuff::Activate, debuff.Object());
    debuff[v<"Update">] = Method(m::CardSteroidsDebuff::Update, debuff.Object());
    debuff[v<"GetDrawVar">] = Method(m::CardSteroidsDebuff::GetDrawVar, debuff.Object());
    buff.Call(v<"Init">, self, hero);
}

}  // namespace card
