// The curse cards, which work against the hero while they sit in the hand: each is a curse
// (SubCurse) whose Init, run when the card is made, starts a buff on the hero that counts on its
// Curse stat and acts until the first update that finds the card gone from the hand. Played, a
// curse only leaves the hand; the parasite alone does something then: it stops hurting and comes
// back a few seconds later, fewer times each time. Curses subscribe to no fight end that would
// stop them, so they act in every fight the card stays in the hand for.
#include <algorithm>

#include "game/card/card_kit.h"
#include "runner/script/game_api/game_api.h"

namespace card {

using namespace zvs;
using namespace objects;

namespace curse_cards_cpp {
// The timed curses fire this much sooner each time, down to this often; each fight starts them
// at the reset interval.
constexpr double kFasterBy = 0.1;
constexpr double kFastest = 0.1;
constexpr double kFightStartInterval = 1.0;
constexpr double kPoisonInterval = 1.0;
constexpr double kComboInterval = 1.0;
constexpr double kDiscardInterval = 2.5;
constexpr double kParasiteInterval = 2;
constexpr double kParasiteChance = 0.5;
constexpr int32_t kParasiteBackSoonest = 4;
constexpr int32_t kParasiteBackLatest = 8;

// After a timed curse has fired: its next firing sooner.
void NextFiring(Obj buff) {
    buff[v<"SetTime">] = std::max(kFastest, Value(buff[v<"SetTime">]).AsReal() - kFasterBy);
    buff[v<"Time">] = Value(buff[v<"SetTime">]);
}
// A random place in the hand's cards (the card put back there when it is not in it).
void Shuffled(ScriptFrame& f, const Value& card) {
    const Value cards = oHand[v<"Cards">];
    cards.Call(v<"MoveTo">, card, f.Call(fn<"irandom_range">, 0, cards.Call(v<"Length">) - 1));
}
}  // namespace curse_cards_cpp

// The buffs' handlers shared by every curse: the tick of Curse and the hand watch; and the
// timed curses' fight-end reset (they stay).
ZVS_FUNCTION_OF(CurseBuff, Update) {
    kit::CountCurse(self);
    kit::WatchHand(self);
}
ZVS_FUNCTION_OF(CurseBuff, FightEnd) {
    self[v<"SetTime">] = curse_cards_cpp::kFightStartInterval;
    self[v<"Time">] = Value(self[v<"SetTime">]);
}

// --- CardCursedCardPlayHurt: every card played costs the hero up to Damage health, never the last ---

ZVS_FUNCTION_OF(CardCursedCardPlayHurtBuff, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubUpdate">);
}
// Straight off the health: no vulnerability, dodge, block, armour or damage event. Below 1
// health nothing is taken (the difference would be negative and heal).
ZVS_FUNCTION_OF(CardCursedCardPlayHurtBuff, CardPlay) {
    const Value hp = self[v<"Owner">][v<"Stat">][v<"Hp">];
    const Value taken = Call(fn<"min">, hp.Call(v<"Get">) - 1, self[v<"Creator">][v<"Damage">]);
    hp.Call(v<"Reduce">, Call(fn<"max">, 0, taken));
}

ZVS_CONSTRUCTOR(CardCursedCardPlayHurt) {
    Inherit(script<"StructCard">);
    self[v<"Damage">] = 5;
    self.Call(v<"SubCurse">);
}
ZVS_METHOD(CardCursedCardPlayHurt, GetNum) { return Value(self[v<"Damage">]); }
ZVS_METHOD(CardCursedCardPlayHurt, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardCursedCardPlayHurtBuff::Activate, buff.Object());
    buff[v<"CardPlay">] = Method(m::CardCursedCardPlayHurtBuff::CardPlay, buff.Object());
    buff[v<"Update">] = Method(m::CurseBuff::Update, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardCursedOneHp: the hero's maximum health cut to HpSet while held; its health as it was
// at the start once the card has left ---

ZVS_FUNCTION_OF(CardCursedOneHpBuff, Activate) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    self[v<"HpBefore">] = stat[v<"Hp">].Call(v<"Get">);
    self[v<"HpReduce">] = stat[v<"MaxHp">].Call(v<"Get">) - self[v<"Creator">][v<"HpSet">];
    self.Call(v<"SubUpdate">);
}
// The owner's update then cuts the health to the new maximum.
ZVS_FUNCTION_OF(CardCursedOneHpBuff, Update) {
    kit::CountCurse(self);
    self[v<"Owner">][v<"Stat">][v<"MaxHp">][v<"Extra">] -= self[v<"HpReduce">];
    kit::WatchHand(self);
}
// Whatever happened to the health in between.
ZVS_FUNCTION_OF(CardCursedOneHpBuff, PostClear) {
    const Value stat = self[v<"Owner">][v<"Stat">];
    stat[v<"MaxHp">][v<"Extra">] += self[v<"HpReduce">];
    stat[v<"Hp">].Call(v<"Set">, self[v<"HpBefore">]);
}

ZVS_CONSTRUCTOR(CardCursedOneHp) {
    Inherit(script<"StructCard">);
    self[v<"HpSet">] = 1;
    self.Call(v<"SubCurse">);
}
ZVS_METHOD(CardCursedOneHp, GetNum) { return Value(self[v<"HpSet">]); }
ZVS_METHOD(CardCursedOneHp, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardCursedOneHpBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardCursedOneHpBuff::Update, buff.Object());
    buff[v<"PostClear">] = Method(m::CardCursedOneHpBuff::PostClear, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardCursedVulnerability: IncreasePercent more on the up-factor of the damage the hero takes ---

ZVS_FUNCTION_OF(CardCursedVulnerabilityBuff, Activate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(CardCursedVulnerabilityBuff, Update) {
    kit::CountCurse(self);
    self[v<"Owner">][v<"Stat">][v<"Vulnerability">][v<"PercentUp">] += self[v<"Creator">][v<"IncreasePercent">];
    kit::WatchHand(self);
}

ZVS_CONSTRUCTOR(CardCursedVulnerability) {
    Inherit(script<"StructCard">);
    self[v<"IncreasePercent">] = 1.0;
    self.Call(v<"SubCurse">);
}
ZVS_METHOD(CardCursedVulnerability, GetNum) { return Call(script<"get_percent">, self[v<"IncreasePercent">]); }
ZVS_METHOD(CardCursedVulnerability, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardCursedVulnerabilityBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardCursedVulnerabilityBuff::Update, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardCursedPoison: every fighter of the fight, the hero's side too, poisoned by 1 from the
// hero, sooner each time ---

ZVS_FUNCTION_OF(CardCursedPoisonBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, curse_cards_cpp::kPoisonInterval);
}
ZVS_FUNCTION_OF(CardCursedPoisonBuff, TimeEnd) {
    const Value poison = self[v<"Owner">][v<"Spell">][v<"Poison">];
    const Value fighters = Fight[v<"Fighters">].Call(v<"GetArray">);
    for (Value fighter : fighters.Elements()) poison.Call(v<"Play">, fighter, 1);
    curse_cards_cpp::NextFiring(self);
}

ZVS_CONSTRUCTOR(CardCursedPoison) {
    Inherit(script<"StructCard">);
    self.Call(v<"SubCurse">);
}
ZVS_METHOD(CardCursedPoison, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardCursedPoisonBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseBuff::Update, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CardCursedPoisonBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::CurseBuff::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardCursedCombo: every fighter of the fight, enemies too, gives itself 1 combo, sooner each time ---

ZVS_FUNCTION_OF(CardCursedComboBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, curse_cards_cpp::kComboInterval);
}
ZVS_FUNCTION_OF(CardCursedComboBuff, TimeEnd) {
    const Value fighters = Fight[v<"Fighters">].Call(v<"GetArray">);
    for (Value fighter : fighters.Elements()) fighter[v<"Spell">][v<"Combo">].Call(v<"Play">, 1);
    curse_cards_cpp::NextFiring(self);
}

ZVS_CONSTRUCTOR(CardCursedCombo) {
    Inherit(script<"StructCard">);
    self.Call(v<"SubCurse">);
}
ZVS_METHOD(CardCursedCombo, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardCursedComboBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseBuff::Update, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CardCursedComboBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::CurseBuff::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardCursedDiscard: a random card of the hand, itself included, discarded, sooner each time ---

ZVS_FUNCTION_OF(CardCursedDiscardBuff, Activate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubTime">, curse_cards_cpp::kDiscardInterval);
}
// An empty hand (its own card gone in this frame) has nothing to lose.
ZVS_FUNCTION_OF(CardCursedDiscardBuff, TimeEnd) {
    const Value card = oHand[v<"Cards">].Call(v<"FindRandom">);
    if (card.IsStruct()) card.Call(v<"Discard">);
    curse_cards_cpp::NextFiring(self);
}

ZVS_CONSTRUCTOR(CardCursedDiscard) {
    Inherit(script<"StructCard">);
    self.Call(v<"SubCurse">);
}
ZVS_METHOD(CardCursedDiscard, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardCursedDiscardBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CurseBuff::Update, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CardCursedDiscardBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::CurseBuff::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}

// --- CardParasite: 1 damage every 2 seconds while it is not played, wherever the card is, and
// now and then a new parasite; played, it stops, and a few seconds later comes back (Num more
// times) if no parasite acts by then ---

ZVS_FUNCTION_OF(CardParasiteBuff, Activate) {
    self.Call(v<"SubTime">, curse_cards_cpp::kParasiteInterval);
    self.Call(v<"SubUpdate">);
    self[v<"chance">] = curse_cards_cpp::kParasiteChance;
}
// No hand watch: only a play stops it.
ZVS_FUNCTION_OF(CardParasiteBuff, Update) {
    kit::CountCurse(self);
    Value parasite = self[v<"Owner">][v<"Stat">][v<"Parasite">];
    parasite[v<"Extra">] += 1;
}
// The more parasites act, the less each spreads (the firing one counted: updates run before
// timers). A spread also puts this card back at a random place in the hand.
ZVS_FUNCTION_OF(CardParasiteBuff, TimeEnd) {
    const Value owner = self[v<"Owner">];
    owner.Call(v<"GetDamage">, 1);
    self[v<"Time">] = Value(self[v<"SetTime">]);
    const Value chance = Value(self[v<"chance">]) / (owner[v<"Stat">][v<"Parasite">].Call(v<"Get">) + 1);
    if (!Call(script<"check_chance">, chance).AsBool()) return;
    const Value card = self[v<"Creator">];
    owner[v<"Spell">][v<"Draw">].Call(v<"PlayCard">, Call(script<"CreateCard">, card[v<"MetaCard">]));
    curse_cards_cpp::Shuffled(*this, card);
}
ZVS_FUNCTION_OF(CardParasiteBuff, FightEnd) {}

ZVS_FUNCTION_OF(CardParasiteBackBuff, Activate) {
    self.Call(v<"SubTime">, Call(fn<"irandom_range">, curse_cards_cpp::kParasiteBackSoonest, curse_cards_cpp::kParasiteBackLatest));
}
// A new parasite with one return fewer, and the played card back beside it, without a buff.
ZVS_FUNCTION_OF(CardParasiteBackBuff, TimeEnd) {
    self.Call(v<"End">);
    const Value owner = self[v<"Owner">];
    const Value card = self[v<"Creator">];
    if (!(owner[v<"Stat">][v<"Parasite">].Call(v<"Get">) == 0) || !(Value(card[v<"Num">]) > 0)) return;
    card[v<"Num">] -= 1;
    const Value parasite = Call(script<"CreateCard">, card[v<"MetaCard">]);
    parasite[v<"Num">] = Value(card[v<"Num">]);
    owner[v<"Spell">][v<"Draw">].Call(v<"PlayCard">, parasite);
    curse_cards_cpp::Shuffled(*this, card);
}
ZVS_FUNCTION_OF(CardParasiteBackBuff, FightEnd) {}

ZVS_CONSTRUCTOR(CardParasite) {
    Inherit(script<"StructCard">);
    self[v<"Num">] = 5;
    self.Call(v<"SubCurse">);
}
ZVS_METHOD(CardParasite, Init) {
    const Value buff = New(script<"Buff">);
    self[v<"CardBuff">] = buff;
    buff[v<"Activate">] = Method(m::CardParasiteBuff::Activate, buff.Object());
    buff[v<"Update">] = Method(m::CardParasiteBuff::Update, buff.Object());
    buff[v<"TimeEnd">] = Method(m::CardParasiteBuff::TimeEnd, buff.Object());
    buff[v<"FightEnd">] = Method(m::CardParasiteBuff::FightEnd, buff.Object());
    buff.Call(v<"Init">, self, self[v<"Hero">]);
}
ZVS_METHOD(CardParasite, Play) {
    self[v<"CardBuff">].Call(v<"End">);
    const Value back = New(script<"Buff">);
    self[v<"BackBuff">] = back;
    back[v<"Activate">] = Method(m::CardParasiteBackBuff::Activate, back.Object());
    back[v<"TimeEnd">] = Method(m::CardParasiteBackBuff::TimeEnd, back.Object());
    back[v<"FightEnd">] = Method(m::CardParasiteBackBuff::FightEnd, back.Object());
    back.Call(v<"Init">, self, self[v<"Hero">]);
}

}  // namespace card
