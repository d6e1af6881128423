// The events that strike a bargain with the hero: RPG (a lasting attack, speed or health bonus),
// ChurchEnter (a lasting debuff that trades max hp, attack or a card to take for slowed or poisoned
// enemies or more attack), TwoArtifacts (an artifact of each of two heroes' classes for three
// fights, or two cards of each), CandyTrap (half the hit points for combo, parry or a tenfold gold
// gain, or three cards), GetCardBuff (the next card, or each of the next three, acting more than
// once, or the artifact that does so by chance) and ReduceMaxHpIncreaseDamage (max hp traded for
// attack, or three cards).
#include "game/event/second/second_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace bargain_events_cpp {
// The ids go by SetId to page 0 of each event alone; the pages behind it get none here.
constexpr int32_t kRpgId = 28;
constexpr int32_t kChurchEnterId = 33;
constexpr int32_t kTwoArtifactsId = 37;
constexpr int32_t kCandyTrapId = 38;
constexpr int32_t kGetCardBuffId = 42;
constexpr int32_t kReduceMaxHpIncreaseDamageId = 44;
constexpr double kForever = 9999;
constexpr double kUntilFightEnd = 9998;
// The sheet of the events' buff icons.
constexpr int32_t kEventIcons = 67;

// Callers write Extra or Percent through the result, or call its Reduce, so this must hand back
// the owner's own stat and not a copy. The owner is looked up at every call, which requires the
// buff to have one by then.
Value Stat(Obj buff, const VarName& stat) { return Value(Value(buff)[v<"Owner">][v<"Stat">][stat]); }
// The bearer's own spells, so what a buff's handler casts from here is cast by the one who wears
// it.
Value Spells(Obj buff) { return Value(Value(buff)[v<"Owner">][v<"Spell">]); }
}  // namespace bargain_events_cpp

// --- RPG ---

ZVS_FUNCTION_OF(EventStock, RpgAttack) {
    // No buff is built by hand here, unlike RpgHealthUp: the hero's own spell carries the bonus,
    // with kForever as its length.
    Value(kit::Hero()[v<"Spell">][v<"AttackAdd">]).Call(v<"Play">, 1, bargain_events_cpp::kForever, true);
}
ZVS_FUNCTION_OF(EventStock, RpgSpeed) {
    Value(kit::Hero()[v<"Spell">][v<"AttackSpeedUp">]).Call(v<"Play">, 1.25, bargain_events_cpp::kForever, true);
}
// The max hp rises before the heal, so a hero at full health ends at the new maximum.
ZVS_FUNCTION_OF(RpgHealth, Activate) {
    self.Call(v<"SubUpdate">);
    // Added here as well as in Update, since the heal that follows needs the room at once and
    // can't wait for the next stat update.
    bargain_events_cpp::Stat(self, v<"MaxHp">)[v<"Extra">] += 20;
    Value(bargain_events_cpp::Spells(self)[v<"Heal">]).Call(v<"Play">, 20);
}
// Adds the 20 afresh at each stat update. This relies on Extra starting over before the handlers
// run: a base of 100 then stays at 120, where an Extra that was kept would climb to 140, 160 and
// on.
ZVS_FUNCTION_OF(RpgHealth, Update) { bargain_events_cpp::Stat(self, v<"MaxHp">)[v<"Extra">] += 20; }
ZVS_FUNCTION_OF(EventStock, RpgHealthUp) {
    const Value buff = kit::NewBuff(*this, 1);
    // Activate is a handler like the others, so it has to be hung on the buff before Given hands
    // the buff over. The other buff builders below keep the same order.
    kit::Handle(*this, buff, v<"Activate">, m::RpgHealth::Activate);
    kit::Handle(*this, buff, v<"Update">, m::RpgHealth::Update);
    kit::Given(buff);
}

ZVS_FUNCTION_OF(EventStock, BuildRPG) {
    // All pages exist before any is filled, which lets the answers of page 0 point at pages that
    // get their outcome only further down.
    const Value pages = kit::Pages(*this, "RPG", 4);
    Value(pages[0]).Call(v<"SetId">, bargain_events_cpp::kRpgId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "RPG0_A1", pages[1]), kit::Answer(*this, "RPG0_A2", pages[2]), kit::Answer(*this, "RPG0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::RpgAttack));
    kit::Outcome(*this, pages[2], Method(m::EventStock::RpgSpeed));
    kit::Outcome(*this, pages[3], Method(m::EventStock::RpgHealthUp));
    self[v<"RPG">] = pages;
}

// --- ChurchEnter ---

// The max hp goes once, for good; the enemies of every later fight's start are slowed.
ZVS_FUNCTION_OF(ChurchDebuff, SlowActivate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightStart">);
    bargain_events_cpp::Stat(self, v<"MaxHp">).Call(v<"Reduce">, 10);
}
ZVS_FUNCTION_OF(ChurchDebuff, SlowFightStart) {
    // Both the enemies and the spell come from the bearer, and the enemies are asked for again at
    // each fight's start, so the slowing reaches those of the new fight and not those met when the
    // bargain was struck.
    const Value owner = Value(self)[v<"Owner">];
    for (Value enemy : Value(owner.Call(v<"GetEnemies">).Call(v<"GetArray">)).Elements())
        Value(owner[v<"Spell">][v<"AttackSpeedDown">]).Call(v<"Play">, enemy, 1.5, bargain_events_cpp::kUntilFightEnd, true);
}
// Nothing is paid here: the attack is lost in PoisonUpdate, so the price first shows with a stat
// update. SlowActivate differs, as it takes its max hp on the spot.
ZVS_FUNCTION_OF(ChurchDebuff, PoisonActivate) {
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubFightStart">);
}
// Taken off again at every stat update, on the same footing as the bonus in RpgHealth's Update: a
// one-time loss in Activate would not outlast an Extra that starts over.
ZVS_FUNCTION_OF(ChurchDebuff, PoisonUpdate) { bargain_events_cpp::Stat(self, v<"Attack">)[v<"Extra">] -= 2.0; }
ZVS_FUNCTION_OF(ChurchDebuff, PoisonFightStart) {
    const Value owner = Value(self)[v<"Owner">];
    for (Value enemy : Value(owner.Call(v<"GetEnemies">).Call(v<"GetArray">)).Elements())
        Value(owner[v<"Spell">][v<"Poison">]).Call(v<"Play">, enemy, 5);
}
// Only updates are listened to, which matches the null fightStart that ChurchStrength hands to
// Bargain.
ZVS_FUNCTION_OF(ChurchDebuff, StrengthActivate) { self.Call(v<"SubUpdate">); }
ZVS_FUNCTION_OF(ChurchDebuff, StrengthUpdate) {
    // Gain and price sit in one handler, so they are applied together and neither can hold without
    // the other.
    bargain_events_cpp::Stat(self, v<"Attack">)[v<"Extra">] += 4;
    bargain_events_cpp::Stat(self, v<"CardTake">)[v<"Extra">] -= 1.0;
}

namespace bargain_events_cpp {
// A null update or fightStart means the bargain has no such part and no handler is hung for it. A
// handler that is passed must also have its event subscribed to in activate, or it would not be
// called.
void Bargain(ScriptFrame& f, const ScriptName& activate, const ScriptName* update, const ScriptName* fightStart) {
    const Value buff = kit::NewBuff(f, spell::kit::kDebuff);
    kit::Handle(f, buff, v<"Activate">, activate);
    if (update) kit::Handle(f, buff, v<"Update">, *update);
    if (fightStart) kit::Handle(f, buff, v<"FightStart">, *fightStart);
    kit::Given(buff);
}
}  // namespace bargain_events_cpp

ZVS_FUNCTION_OF(EventStock, ChurchSlow) { bargain_events_cpp::Bargain(*this, m::ChurchDebuff::SlowActivate, nullptr, &m::ChurchDebuff::SlowFightStart); }
ZVS_FUNCTION_OF(EventStock, ChurchPoison) {
    bargain_events_cpp::Bargain(*this, m::ChurchDebuff::PoisonActivate, &m::ChurchDebuff::PoisonUpdate, &m::ChurchDebuff::PoisonFightStart);
}
ZVS_FUNCTION_OF(EventStock, ChurchStrength) { bargain_events_cpp::Bargain(*this, m::ChurchDebuff::StrengthActivate, &m::ChurchDebuff::StrengthUpdate, nullptr); }

ZVS_FUNCTION_OF(EventStock, BuildChurchEnter) {
    const Value pages = kit::Pages(*this, "ChurchEnter", 3);
    Value(pages[0]).Call(v<"SetId">, bargain_events_cpp::kChurchEnterId);
    // The first two answers take a detour over page 1, whose single answer leads on to page 2; the
    // third goes there directly. Every path therefore ends at the same choice of bargains.
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "ChurchEnter0_A1", pages[1]), kit::Answer(*this, "ChurchEnter0_A2", pages[1]),
               kit::Answer(*this, "ChurchEnter0_A3", pages[2])});
    kit::Init(*this, pages[1], {kit::Answer(*this, "ChurchEnter1_A1", pages[2])});
    // These answers close the event themselves: the bargain hangs on the answer with "End" as its
    // target, so no outcome page is needed.
    kit::Init(*this, pages[2],
              {kit::Answer(*this, "ChurchEnter2_A1", "End", Method(m::EventStock::ChurchSlow)),
               kit::Answer(*this, "ChurchEnter2_A2", "End", Method(m::EventStock::ChurchPoison)),
               kit::Answer(*this, "ChurchEnter2_A3", "End", Method(m::EventStock::ChurchStrength))});
    self[v<"ChurchEnter">] = pages;
}

// --- TwoArtifacts ---

namespace bargain_events_cpp {
// The catalogue's entries of the chosen hero's class and of the previous hero's (an entry of
// both joins both).
void ByClass(const Value& all, const Value& chosen, const Value& previous) {
    // The two tests are separate on purpose, with no else: if the previous hero is of the chosen
    // hero's class, both lists receive the same entries. Entries are only added, so the caller
    // must pass lists that are still empty.
    for (Value entry : Value(all.Call(v<"GetArray">)).Elements()) {
        if (Value(entry[v<"Class">]) == Value(Meta[v<"HeroStructChosen">])) chosen.Call(v<"Add">, entry);
        if (Value(entry[v<"Class">]) == Value(oChangeHero[v<"PrevStructHero">])) previous.Call(v<"Add">, entry);
    }
}
// An artifact of the list, or of the whole catalogue when the list is empty, made and put on.
Value Lent(ScriptFrame& f, const Value& list) {
    // The fallback keeps the random pick from facing an empty list, as happens when no artifact
    // belongs to the hero's class.
    const Value from = list.Call(v<"Length">) > 0 ? list : kit::AllArtifacts(f);
    const Value artifact = f.Call(script<"CreateArtifact">, from.Call(v<"FindRandom">));
    artifact.Call(v<"Equip">);
    // Returned so that the loan can later take off this very artifact and not merely one of the
    // same entry.
    return artifact;
}
}  // namespace bargain_events_cpp

ZVS_FUNCTION_OF(ArtifactLoan, Activate) {
    // Fights left, counted down by FightEnd and shown on the icon.
    self[v<"Turn">] = 3;
    self[v<"list1">] = New(script<"List">);
    self[v<"list2">] = New(script<"List">);
    bargain_events_cpp::ByClass(kit::AllArtifacts(*this), Value(self[v<"list1">]), Value(self[v<"list2">]));
    // The results are kept on the buff because FightEnd needs both to end the loan.
    self[v<"Art1">] = bargain_events_cpp::Lent(*this, Value(self[v<"list1">]));
    self[v<"Art2">] = bargain_events_cpp::Lent(*this, Value(self[v<"list2">]));
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(ArtifactLoan, FightEnd) {
    // Counted down before the test: 3 becomes 2 and 2 becomes 1, both of which return, and the
    // third fight's end gives 0 and goes on to the return of the artifacts.
    self[v<"Turn">] -= 1;
    if (Value(self[v<"Turn">]) > 0) return;
    // Both come off before End, while the buff that holds them is still in force; ending first
    // would risk leaving the hero with them for good.
    Value(self[v<"Art1">]).Call(v<"TakeOff">);
    Value(self[v<"Art2">]).Call(v<"TakeOff">);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(ArtifactLoan, GetDrawVar) {
    // The figure on the icon is the count of fights left, so it reads 3, then 2, then 1.
    return spell::kit::Icon(Call(fn<"array_create">, 0), 1, self[v<"Turn">], bargain_events_cpp::kEventIcons);
}
ZVS_FUNCTION_OF(EventStock, TwoArtifactsLoan) {
    const Value buff = kit::NewBuff(*this, 1, "GiveArtefacts");
    kit::Handle(*this, buff, v<"Activate">, m::ArtifactLoan::Activate);
    kit::Handle(*this, buff, v<"FightEnd">, m::ArtifactLoan::FightEnd);
    kit::Handle(*this, buff, v<"GetDrawVar">, m::ArtifactLoan::GetDrawVar);
    kit::Given(buff);
}
// Drawn from the whole catalogue of each class, not from the run's pool.
ZVS_FUNCTION_OF(EventStock, TwoArtifactsCards) {
    // New lists at each choice: ByClass only adds, so lists kept from an earlier time would hold
    // their entries twice.
    self[v<"list1">] = New(script<"List">);
    self[v<"list2">] = New(script<"List">);
    bargain_events_cpp::ByClass(kit::AllCards(*this), Value(self[v<"list1">]), Value(self[v<"list2">]));
    // Two draws from the chosen hero's list come first, then two from the previous hero's, four in
    // all. The casts give the braced list a single element type.
    for (const VarName* list : {static_cast<const VarName*>(&v<"list1">), static_cast<const VarName*>(&v<"list2">)})
        for (int32_t i = 0; i < 2; ++i) kit::DrawSpell().Call(v<"Play">, Value(self[*list]));
}

ZVS_FUNCTION_OF(EventStock, BuildTwoArtifacts) {
    const Value pages = kit::Pages(*this, "TwoArtifacts", 4);
    Value(pages[0]).Call(v<"SetId">, bargain_events_cpp::kTwoArtifactsId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "TwoArtifacts0_A1", pages[1]), kit::Answer(*this, "TwoArtifacts0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::TwoArtifactsLoan));
    kit::Outcome(*this, pages[2], Method(m::EventStock::TwoArtifactsCards));
    self[v<"TwoArtifacts">] = pages;
}

// --- CandyTrap ---

namespace bargain_events_cpp {
// The smaller half of the whole hit points, paid once.
void HalfLife(Obj buff) {
    const Value hp = Stat(buff, v<"Hp">);
    // The cast drops the fraction and the integer division rounds down: 75.8 hit points count as
    // 75 and cost 37, leaving 38.8. At 1 hit point the cost is 0, so the price alone can't kill.
    const int64_t whole = static_cast<int64_t>(hp.Call(v<"Get">).AsReal());
    hp.Call(v<"Reduce">, static_cast<double>(whole / 2));
}
}  // namespace bargain_events_cpp

// Shared by combo and riposte. The price falls due at once, while the effect waits for a fight
// start and comes back with each one.
ZVS_FUNCTION_OF(CandyBuff, OnFightStarts) {
    bargain_events_cpp::HalfLife(self);
    self.Call(v<"SubFightStart">);
    self.Call(v<"SubDraw">);
}
// The same price, but for an effect on a stat, which has to be put back at each update and so
// listens to those and not to fight starts.
ZVS_FUNCTION_OF(CandyBuff, OnUpdates) {
    bargain_events_cpp::HalfLife(self);
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(CandyBuff, Combo) { Value(bargain_events_cpp::Spells(self)[v<"Combo">]).Call(v<"Play">, 3); }
ZVS_FUNCTION_OF(CandyBuff, Riposte) { Value(bargain_events_cpp::Spells(self)[v<"Parry">]).Call(v<"Play">, 2); }
// Nine on top of the usual gain: with a base of 1 the sum is 10, the tenfold gain.
ZVS_FUNCTION_OF(CandyBuff, Earn) { bargain_events_cpp::Stat(self, v<"GoldEarn">)[v<"Extra">] += 9; }
ZVS_FUNCTION_OF(CandyBuff, GetDrawVar) {
    // The buff's name picks the frame, so these strings must match the ones CandyCombo and
    // CandyRiposte pass. Any other name, here GiveEarn, falls through to frame 4.
    const Value name = self[v<"Name">];
    const int32_t frame = name == Value("GiveCombo") ? 2 : name == Value("GiveRiposte") ? 3 : 4;
    return spell::kit::Icon(Call(fn<"array_create">, 0), frame, spell::kit::kNoFigure, bargain_events_cpp::kEventIcons);
}

namespace bargain_events_cpp {
// The activate passed in must subscribe to the same event that handler names: OnFightStarts goes
// with FightStart and OnUpdates with Update. With a mismatched pair the price would be paid and
// the effect never come.
void Candy(ScriptFrame& f, const char* name, int64_t type, const ScriptName& activate, const VarName& handler, const ScriptName& effect) {
    const Value buff = kit::NewBuff(f, type, name);
    kit::Handle(f, buff, v<"Activate">, activate);
    kit::Handle(f, buff, handler, effect);
    kit::Handle(f, buff, v<"GetDrawVar">, m::CandyBuff::GetDrawVar);
    kit::Given(buff);
}
}  // namespace bargain_events_cpp

ZVS_FUNCTION_OF(EventStock, CandyCombo) {
    bargain_events_cpp::Candy(*this, "GiveCombo", 1, m::CandyBuff::OnFightStarts, v<"FightStart">, m::CandyBuff::Combo);
}
ZVS_FUNCTION_OF(EventStock, CandyRiposte) {
    bargain_events_cpp::Candy(*this, "GiveRiposte", 1, m::CandyBuff::OnFightStarts, v<"FightStart">, m::CandyBuff::Riposte);
}
ZVS_FUNCTION_OF(EventStock, CandyEarn) {
    bargain_events_cpp::Candy(*this, "GiveEarn", spell::kit::kDebuff, m::CandyBuff::OnUpdates, v<"Update">, m::CandyBuff::Earn);
}

// Page 5 shows page 4's two answers, under page 4's keys.
ZVS_FUNCTION_OF(EventStock, BuildCandyTrap) {
    const Value pages = kit::Pages(*this, "CandyTrap", 8);
    Value(pages[0]).Call(v<"SetId">, bargain_events_cpp::kCandyTrapId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "CandyTrap0_A1", pages[1]), kit::Answer(*this, "CandyTrap0_A2", pages[2]),
               kit::Answer(*this, "CandyTrap0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::CandyCombo));
    kit::Outcome(*this, pages[2], Method(m::EventStock::CandyRiposte));
    // Either answer leads to the same pair of results: pages 4 and 5 both go on to page 6 for the
    // gold or page 7 for the cards.
    kit::Init(*this, pages[3], {kit::Answer(*this, "CandyTrap3_A1", pages[4]), kit::Answer(*this, "CandyTrap3_A2", pages[5])});
    for (int32_t page : {4, 5})
        kit::Init(*this, pages[page], {kit::Answer(*this, "CandyTrap4_A1", pages[6]), kit::Answer(*this, "CandyTrap4_A2", pages[7])});
    kit::Outcome(*this, pages[6], Method(m::EventStock::CandyEarn));
    kit::Outcome(*this, pages[7], Method(m::EventStock::ThreeDraws));
    self[v<"CandyTrap">] = pages;
}

// --- GetCardBuff ---

namespace bargain_events_cpp {
// The card acts again: its own two steps only, no check and no buff told.
void ActAgain(const Value& card, int32_t times) {
    // The count is of repeats, on top of the play that set off the buff. As no buff is told of
    // them, a repeat does not come back into Once or Counted and can't use up the count or set off
    // more repeats.
    for (int32_t i = 0; i < times; ++i) {
        card.Call(v<"PrePlay">);
        card.Call(v<"Play">);
    }
}
}  // namespace bargain_events_cpp

ZVS_FUNCTION_OF(MultiPlay, Activate) {
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(MultiPlay, CountedActivate) {
    // Cards still to be repeated. It must be set before the first card is heard, as Counted reads
    // it straight away.
    self[v<"Number">] = 3;
    self.Call(v<"SubCardPlay">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(MultiPlay, Once) {
    // Four repeats of the card just played, and then the buff is over, which is why this variant
    // needs no counter.
    bargain_events_cpp::ActAgain(Arg(0), 4);
    self.Call(v<"End">);
}
ZVS_FUNCTION_OF(MultiPlay, Counted) {
    // With Number at 3, three cards get two repeats each while the count goes 2, 1, 0, and the
    // third ends the buff. The test before the repeats keeps a card heard after the count has run
    // out from being repeated.
    if (Value(self[v<"Number">]) > 0) bargain_events_cpp::ActAgain(Arg(0), 2);
    self[v<"Number">] -= 1;
    if (Value(self[v<"Number">]) <= 0) self.Call(v<"End">);
}
// This variant keeps no Number, so its figure is a fixed 0.
ZVS_FUNCTION_OF(MultiPlay, OnceIcon) { return spell::kit::Icon(Call(fn<"array_create">, 0), 20, 0); }
ZVS_FUNCTION_OF(MultiPlay, CountedIcon) { return spell::kit::Icon(Call(fn<"array_create">, 0), 20, self[v<"Number">]); }

namespace bargain_events_cpp {
// Both variants carry the same buff name and differ only in their handlers. These must be passed
// as a set: Counted and CountedIcon read the Number that only CountedActivate sets.
void MultiPlayBuff(ScriptFrame& f, const ScriptName& activate, const ScriptName& cardPlay, const ScriptName& icon) {
    const Value buff = kit::NewBuff(f, 1, "NextCardMultyPlay");
    kit::Handle(f, buff, v<"Activate">, activate);
    kit::Handle(f, buff, v<"CardPlay">, cardPlay);
    kit::Handle(f, buff, v<"GetDrawVar">, icon);
    kit::Given(buff);
}
}  // namespace bargain_events_cpp

ZVS_FUNCTION_OF(EventStock, CardBuffOnce) { bargain_events_cpp::MultiPlayBuff(*this, m::MultiPlay::Activate, m::MultiPlay::Once, m::MultiPlay::OnceIcon); }
// Thrice is the number of cards, not of plays per card: each of the three is repeated twice.
ZVS_FUNCTION_OF(EventStock, CardBuffThrice) {
    bargain_events_cpp::MultiPlayBuff(*this, m::MultiPlay::CountedActivate, m::MultiPlay::Counted, m::MultiPlay::CountedIcon);
}
ZVS_FUNCTION_OF(EventStock, CardBuffArtifact) { kit::EquipArtifact(*this, "EventTripleCardPlay"); }

ZVS_FUNCTION_OF(EventStock, BuildGetCardBuff) {
    const Value pages = kit::Pages(*this, "GetCardBuff", 4);
    Value(pages[0]).Call(v<"SetId">, bargain_events_cpp::kGetCardBuffId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "GetCardBuff0_A1", pages[1]), kit::Answer(*this, "GetCardBuff0_A2", pages[2]),
               kit::Answer(*this, "GetCardBuff0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::CardBuffOnce));
    kit::Outcome(*this, pages[2], Method(m::EventStock::CardBuffThrice));
    kit::Outcome(*this, pages[3], Method(m::EventStock::CardBuffArtifact));
    self[v<"GetCardBuff">] = pages;
}

// --- ReduceMaxHpIncreaseDamage ---

// The factors act on the stats' percent, which each stat update resets: they never compound.
ZVS_FUNCTION_OF(HpForAttack, Activate) {
    // No stat is touched here. The factors belong to the update handler alone, since applying them
    // here as well could halve the max hp twice before the next reset.
    self.Call(v<"SubUpdate">);
    self.Call(v<"SubDraw">);
}
// A percent of 100 becomes 50 for max hp and 200 for attack. The factors work on whatever other
// buffs have left in Percent, so with Quarter also worn the same 100 ends at 12.5 and 600.
ZVS_FUNCTION_OF(HpForAttack, Half) {
    bargain_events_cpp::Stat(self, v<"MaxHp">)[v<"Percent">] /= 2;
    bargain_events_cpp::Stat(self, v<"Attack">)[v<"Percent">] *= 2;
}
// Here 100 becomes 25 for max hp and 300 for attack.
ZVS_FUNCTION_OF(HpForAttack, Quarter) {
    bargain_events_cpp::Stat(self, v<"MaxHp">)[v<"Percent">] /= 4;
    bargain_events_cpp::Stat(self, v<"Attack">)[v<"Percent">] *= 3;
}
ZVS_FUNCTION_OF(HpForAttack, GetDrawVar) { return spell::kit::Icon(Call(fn<"array_create">, 0), 3, spell::kit::kNoFigure); }

namespace bargain_events_cpp {
// The two trades share everything but the update handler, which alone holds their factors.
void HpForAttackBuff(ScriptFrame& f, const ScriptName& update) {
    const Value buff = kit::NewBuff(f, 1, "AttackUp");
    kit::Handle(f, buff, v<"Activate">, m::HpForAttack::Activate);
    kit::Handle(f, buff, v<"Update">, update);
    kit::Handle(f, buff, v<"GetDrawVar">, m::HpForAttack::GetDrawVar);
    kit::Given(buff);
}
}  // namespace bargain_events_cpp

ZVS_FUNCTION_OF(EventStock, HalfHpDoubleAttack) { bargain_events_cpp::HpForAttackBuff(*this, m::HpForAttack::Half); }
ZVS_FUNCTION_OF(EventStock, QuarterHpTripleAttack) {
    bargain_events_cpp::HpForAttackBuff(*this, m::HpForAttack::Quarter);
    // Given with the answer and not from the buff's handler, which runs at every stat update and
    // would hand out the card again each time.
    kit::GiveCard(*this, "LittlePepsi");
}

ZVS_FUNCTION_OF(EventStock, BuildReduceMaxHpIncreaseDamage) {
    const Value pages = kit::Pages(*this, "ReduceMaxHpIncreaseDamage", 5);
    Value(pages[0]).Call(v<"SetId">, bargain_events_cpp::kReduceMaxHpIncreaseDamageId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "ReduceMaxHpIncreaseDamage0_A1", pages[1]), kit::Answer(*this, "ReduceMaxHpIncreaseDamage0_A2", pages[2]),
               kit::Answer(*this, "ReduceMaxHpIncreaseDamage0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::HalfHpDoubleAttack));
    kit::Outcome(*this, pages[2], Method(m::EventStock::QuarterHpTripleAttack));
    kit::Outcome(*this, pages[3], Method(m::EventStock::ThreeDraws));
    self[v<"ReduceMaxHpIncreaseDamage">] = pages;
}

}  // namespace event
