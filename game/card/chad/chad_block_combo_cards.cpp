// The chad hero's block and combo cards: the base block and combo cards (and their bigger kin),
// the knight's attack, attack-up and attack-speed cards under entries of their own, an attack with
// block, a stun, a doubled attack that turns into a halved one, an attack once more for every
// kind of card played, combo that grows with every play, speed from the hero's block, block from
// its combo, and three cards now for one card fewer at the next reward.
#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;

namespace chad_block_combo_cards_cpp {
constexpr int32_t kAttackUpEffect = 1040;
constexpr int32_t kAttackUpIcon = 3;
constexpr int32_t kAttackDownIcon = 4;
constexpr int32_t kCardTakeIcon = 23;
constexpr int64_t kAttackUpFace = 3;
// A combo step every this many frames, and as many steps as the counter.
constexpr double kFramesPerStep = 10;
// The counter of a card made without an entry starts here, on the card itself.
constexpr double kFirstCombo = 1;
Value BlockSpell(const Value& card) { return card[v<"Hero">][v<"Spell">][v<"Block">]; }
}  // namespace chad_block_combo_cards_cpp

namespace cbc = chad_block_combo_cards_cpp;

// --- CardBaseBlock / CardBlock: Block block, through the hero's block bonuses ---

ZVS_CONSTRUCTOR(CardBaseBlock) {
    Inherit(script<"StructCard">);
    self[v<"Block">] = 2;
}
ZVS_METHOD(CardBaseBlock, Stats) { return cbc::BlockSpell(self).Call(v<"GetDrawVar">, self[v<"Block">]); }
ZVS_METHOD(CardBaseBlock, TextStats) { return cbc::BlockSpell(self).Call(v<"Text">); }
ZVS_METHOD(CardBaseBlock, Play) { cbc::BlockSpell(self).Call(v<"Play">, self[v<"Block">]); }

ZVS_CONSTRUCTOR(CardBlock) {
    Inherit(script<"CardBaseBlock">);
    self[v<"Block">] = 3;
}

// --- CardBaseCombo / CardCombo: Combo fast attacks ---

ZVS_CONSTRUCTOR(CardBaseCombo) {
    Inherit(script<"StructCard">);
    self[v<"Combo">] = 2;
}
ZVS_METHOD(CardBaseCombo, Stats) { return self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"GetDrawVar">, self[v<"Combo">]); }
ZVS_METHOD(CardBaseCombo, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"Text">); }
ZVS_METHOD(CardBaseCombo, Play) { self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"Play">, self[v<"Combo">]); }

ZVS_CONSTRUCTOR(CardCombo) {
    Inherit(script<"CardBaseCombo">);
    self[v<"Combo">] = 4;
}

// --- The knight's cards as they are, under the chad's entries ---

ZVS_CONSTRUCTOR(CardChadBaseAttack) { Inherit(script<"CardBaseAttack">); }
ZVS_CONSTRUCTOR(CardChadAttackUp) {
    Inherit(script<"CardAttackUp">);
    self[v<"Time">] = 5;
    self[v<"AttackUp">] = 3;
}
ZVS_CONSTRUCTOR(CardChadAttackSpeed) { Inherit(script<"CardAttackSpeed">); }

// --- CardAttackBlock: one attack, then Block block ---

ZVS_CONSTRUCTOR(CardAttackBlock) {
    Inherit(script<"StructCard">);
    self[v<"Block">] = 1;
}
ZVS_METHOD(CardAttackBlock, Stats) {
    return Call(script<"array_add">, self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">)),
                cbc::BlockSpell(self).Call(v<"GetDrawVar">, self[v<"Block">]));
}
ZVS_METHOD(CardAttackBlock, TextStats) { return cbc::BlockSpell(self).Call(v<"Text">); }
ZVS_METHOD(CardAttackBlock, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), 1, false);
    cbc::BlockSpell(self).Call(v<"Play">, self[v<"Block">]);
}

// --- CardStun: a stun of Time on the target ---

ZVS_CONSTRUCTOR(CardStun) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 2;
}
ZVS_METHOD(CardStun, Stats) { return self[v<"Hero">][v<"Spell">][v<"Bash">].Call(v<"GetDrawVar">, self[v<"Time">]); }
ZVS_METHOD(CardStun, Play) { self[v<"Hero">][v<"Spell">][v<"Bash">].Call(v<"Play">, self.Call(v<"GetTarget">), self[v<"Time">]); }

// --- CardAttackUpAttackDown: AttackUp more on the attack's percent for Time seconds, then
// AttackDwn less for as long ---

ZVS_FUNCTION_OF(CardAttackUpAttackDownBuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    New(script<"StructEffect">, self[v<"Owner">], cbc::kAttackUpEffect);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttackUpAttackDownBuff, Update) { self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Percent">] += self[v<"Creator">][v<"AttackUp">]; }
ZVS_FUNCTION_OF(CardAttackUpAttackDownBuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), cbc::kAttackUpIcon, self[v<"Creator">][v<"AttackUp">]);
}
// However it ends, the fall follows: the debuff of the card's latest play.
ZVS_FUNCTION_OF(CardAttackUpAttackDownBuff, PreClear) {
    const Value creator = self[v<"Creator">];
    creator[v<"CardDebuff">].Call(v<"Init">, creator, self[v<"Owner">]);
}
ZVS_FUNCTION_OF(CardAttackUpAttackDownDebuff, Activate) {
    self[v<"Time">] = Value(self[v<"Creator">][v<"Time">]);
    New(script<"StructEffect">, self[v<"Owner">], Call(fn<"asset_get_index">, text<"sAttackDown">));
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
    self.Call(v<"SubTime">, self[v<"Time">]);
}
ZVS_FUNCTION_OF(CardAttackUpAttackDownDebuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"Attack">][v<"Percent">] -= self[v<"Creator">][v<"AttackDwn">];
}
ZVS_FUNCTION_OF(CardAttackUpAttackDownDebuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), cbc::kAttackDownIcon, self[v<"Creator">][v<"AttackDwn">]);
}

ZVS_CONSTRUCTOR(CardAttackUpAttackDown) {
    Inherit(script<"StructCard">);
    self[v<"Time">] = 6;
    self[v<"AttackUp">] = 1;
    self[v<"AttackDwn">] = 0.5;
}
ZVS_METHOD(CardAttackUpAttackDown, Stats) {
    return kit::Then(Call(fn<"array_create">, 0), cbc::kAttackUpFace, Call(script<"get_percent_string">, self[v<"AttackUp">]));
}
ZVS_METHOD(CardAttackUpAttackDown, GetNum) { return Value(self[v<"Time">]); }
ZVS_METHOD(CardAttackUpAttackDown, Play) {
    const Value buff = New(script<"Buff">);
    const Value debuff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    self[v<"CardDebuff">] = debuff;
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::CardAttackUpAttackDownBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardAttackUpAttackDownBuff::Update, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::CardAttackUpAttackDownBuff::GetDrawVar, buff.Object());
    buff[v<"PreClear">] = Method(m::CardAttackUpAttackDownBuff::PreClear, buff.Object());
    debuff[v<"Type">] = kit::Int64(kit::kDebuff);
    debuff[v<"Activate">] = Method(m::CardAttackUpAttackDownDebuff::Activate, debuff.Object());
    debuff[v<"Update">] = Method(m::CardAttackUpAttackDownDebuff::Update, debuff.Object());
    debuff[v<"GetDrawVar">] = Method(m::CardAttackUpAttackDownDebuff::GetDrawVar, debuff.Object());
    buff.Call(v<"Init">, self, self.Call(v<"GetHero">));
}

// --- CardAttackForType: one attack, and one more for every kind of card the hero's counter has
// noted this fight ---

ZVS_CONSTRUCTOR(CardAttackForType) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardAttackForType, Count) {
    const Value counter = self[v<"Hero">][v<"Buffs">].Call(v<"FindByName">, "DifferentTypeCard");
    return counter == noone ? Value(1) : 1 + counter.Call(v<"CountType">);
}
ZVS_METHOD(CardAttackForType, GetNum) { return Value(1); }
ZVS_METHOD(CardAttackForType, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"GetDrawVar">, self.Call(v<"GetTarget">), self.Call(v<"Count">));
}
ZVS_METHOD(CardAttackForType, Play) {
    self[v<"Hero">][v<"Spell">][v<"Attack">].Call(v<"Play">, self.Call(v<"GetTarget">), self.Call(v<"Count">), false);
}

// --- CardMetaCombo: as many combo as its counter, one every 10 frames; the counter grows by one a
// play and is never reset ---

namespace chad_block_combo_cards_cpp {
// The counter lives on the card's entry, shared by its copies; a card made without one keeps it
// itself. Either starts at 1.
Value CounterHolder(const Value& card) {
    const Value entry = card[v<"MetaCard">];
    return entry.IsStruct() ? entry : card;
}
Value Counter(ScriptFrame& f, const Value& card) {
    Value holder = CounterHolder(card);
    if (!f.Call(fn<"variable_struct_exists">, holder, "Combo").AsBool()) holder[v<"Combo">] = kFirstCombo;
    return Value(holder[v<"Combo">]);
}
}  // namespace chad_block_combo_cards_cpp

ZVS_FUNCTION_OF(CardMetaComboBuff, Activate) {
    self.Call(v<"SubUpdate">);
    const Value counter = cbc::Counter(*this, self[v<"Creator">]);
    self[v<"Time">] = counter * cbc::kFramesPerStep;
    self[v<"Combo">] = counter;
}
// Frames, not seconds, at the game's speed.
ZVS_FUNCTION_OF(CardMetaComboBuff, Update) {
    self[v<"Time">] = Call(fn<"max">, 0, self[v<"Time">] - Global()[v<"TimeCoefficient">]);
    if (Value(self[v<"Combo">]) * cbc::kFramesPerStep > Value(self[v<"Time">])) {
        self[v<"Owner">][v<"Spell">][v<"Combo">].Call(v<"Play">);
        self[v<"Combo">] -= 1;
        if (Value(self[v<"Combo">]) <= 0) self.Call(v<"End">);
    }
}

ZVS_CONSTRUCTOR(CardMetaCombo) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardMetaCombo, Stats) { return self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"GetDrawVar">, cbc::Counter(*this, self)); }
ZVS_METHOD(CardMetaCombo, GetNum) { return cbc::Counter(*this, self); }
ZVS_METHOD(CardMetaCombo, TextStats) { return self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"Text">); }
// The counter is read by the buff before it grows: the text shows what the next play gives.
ZVS_METHOD(CardMetaCombo, Play) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardMetaComboBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardMetaComboBuff::Update, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
    cbc::CounterHolder(self)[v<"Combo">] = cbc::Counter(*this, self) + 1;
}

// --- CardSpdUpForBlock: SpdUp on the attack time's divisor per point of block, fixed at the play,
// until the fight ends ---

ZVS_CONSTRUCTOR(CardSpdUpForBlock) {
    Inherit(script<"StructCard">);
    self[v<"SpdUp">] = 0.25;
}
ZVS_METHOD(CardSpdUpForBlock, AttackSpeedUp) { return self[v<"Hero">][v<"Stat">][v<"Block">].Call(v<"Get">) * self[v<"SpdUp">]; }
ZVS_METHOD(CardSpdUpForBlock, Stats) {
    return self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"GetDrawVar">, self.Call(v<"AttackSpeedUp">));
}
ZVS_METHOD(CardSpdUpForBlock, GetNum) { return Call(script<"get_percent">, self[v<"SpdUp">]); }
ZVS_METHOD(CardSpdUpForBlock, Play) {
    self[v<"Hero">][v<"Spell">][v<"AttackSpeedUp">].Call(v<"Play">, self.Call(v<"AttackSpeedUp">), kit::kUntilFightEnd, true);
}

// --- CardBlockForCombo: as much block as the hero's combo ---

ZVS_CONSTRUCTOR(CardBlockForCombo) { Inherit(script<"StructCard">); }
ZVS_METHOD(CardBlockForCombo, Block) { return self[v<"Hero">][v<"Spell">][v<"Combo">].Call(v<"Count">); }
ZVS_METHOD(CardBlockForCombo, Stats) { return cbc::BlockSpell(self).Call(v<"GetDrawVar">, self.Call(v<"Block">)); }
ZVS_METHOD(CardBlockForCombo, TextStats) { return cbc::BlockSpell(self).Call(v<"Text">); }
ZVS_METHOD(CardBlockForCombo, Play) { cbc::BlockSpell(self).Call(v<"Play">, self.Call(v<"Block">)); }

// --- CardDrawReduceCardTake: Count cards at once; one card fewer (Reduce) to take at the next
// reward ---

ZVS_FUNCTION_OF(CardDrawReduceCardTakeDebuff, Activate) {
    self.Call(v<"SubFightStart">);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CardDrawReduceCardTakeDebuff, Update) {
    self[v<"Owner">][v<"Stat">][v<"CardTake">][v<"Extra">] -= self[v<"Creator">][v<"Reduce">];
}
ZVS_FUNCTION_OF(CardDrawReduceCardTakeDebuff, FightStart) { self.Call(v<"End">); }
ZVS_FUNCTION_OF(CardDrawReduceCardTakeDebuff, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), cbc::kCardTakeIcon, kit::kNoFigure);
}

ZVS_CONSTRUCTOR(CardDrawReduceCardTake) {
    Inherit(script<"StructCard">);
    self[v<"Count">] = 3;
    self[v<"Reduce">] = 1;
}
ZVS_METHOD(CardDrawReduceCardTake, Stats) { return self[v<"Hero">][v<"Spell">][v<"Draw">].Call(v<"GetDrawVar">, self[v<"Count">]); }
ZVS_METHOD(CardDrawReduceCardTake, GetNum) { return Value(self[v<"Count">]); }
ZVS_METHOD(CardDrawReduceCardTake, PrePlay) {
    const Value draw = self[v<"Hero">][v<"Spell">][v<"Draw">];
    const int64_t count = static_cast<int64_t>(Value(self[v<"Count">]).AsReal());
    for (int64_t i = 0; i < count; ++i) draw.Call(v<"Play">);
}
ZVS_METHOD(CardDrawReduceCardTake, Play) {
    const Value debuff = New(script<"Buff">);
    self[v<"CardDebuff">] = debuff;
    debuff[v<"Type">] = kit::Int64(kit::kDebuff);
    debuff[v<"Activate">] = Method(m::CardDrawReduceCardTakeDebuff::Activate, debuff.Object());
    debuff[v<"Update">] = Method(m::CardDrawReduceCardTakeDebuff::Update, debuff.Object());
    debuff[v<"FightStart">] = Method(m::CardDrawReduceCardTakeDebuff::FightStart, debuff.Object());
    debuff[v<"GetDrawVar">] = Method(m::CardDrawReduceCardTakeDebuff::GetDrawVar, debuff.Object());
    debuff.Call(v<"Init">, self, self[v<"Hero">]);
}

}  // namespace card
