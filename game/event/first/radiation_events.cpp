// The sewer's events of radiation (the hero's "Radiation" stack, moved only through his radiation
// spell): GeigerCounter (the stack's icon hidden, a rat fight next, or five doses), LittleRat (four
// less; five more and a heal; or one more and a fight of the floor next), SuperPowerFake (doses
// with gold or a decay over five fights), Puddle (a dose, or a choice of two cards or five less),
// TooManyEvents (the floor's later events gone with an artifact, a card, or a card lost) and
// SuperPowerTrue (a strong attack, the floor's later fights made events, or the pool's low cards
// gone). Their outcome pages show what radiation does.
#include "game/event/first/event_kit.h"

namespace event {

using namespace zvs;
using namespace objects;

namespace radiation_events_cpp {
constexpr int32_t kGeigerCounterId = 14;
constexpr int32_t kLittleRatId = 15;
constexpr int32_t kSuperPowerFakeId = 16;
constexpr int32_t kPuddleId = 17;
constexpr int32_t kTooManyEventsId = 18;
constexpr int32_t kSuperPowerTrueId = 19;
// The decay buff's fights, and the event icon sheet it shows on.
constexpr int32_t kDecayFights = 5;
constexpr int32_t kEventIcons = 67;
constexpr double kFakeGold = 80;
constexpr double kRatHeal = 30;
constexpr double kTrueAttack = 4;
constexpr double kWholeRun = 9999;
// The card rarities SuperPowerTrue takes out of the pool: Base, Common, Rare.
constexpr int32_t kHighestLowRarity = 2;

}  // namespace radiation_events_cpp

ZVS_FUNCTION_OF(EventStock, RadiationText) { return Call(script<"GetTextKeyWord">, "Radiation"); }

// --- GeigerCounter ---

// The stack keeps acting; only its icon leaves the hero.
ZVS_FUNCTION_OF(EventStock, GeigerHideIcon) {
    const Value buffs = kit::Hero()[v<"Buffs">];
    const Value radiation = buffs.Call(v<"FindByName">, "Radiation");
    if (radiation != noone) Value(buffs[v<"ListDraw">]).Call(v<"Remove">, radiation);
}
ZVS_FUNCTION_OF(EventStock, GeigerRat) { kit::FightNext(*this, kit::Foe(*this, v<"EnemyRat">, 30, 4, 2)); }
ZVS_FUNCTION_OF(EventStock, GeigerDose) { kit::Radiation(5); }

ZVS_FUNCTION_OF(EventStock, BuildGeigerCounter) {
    const Value pages = kit::Pages(*this, "GeigerCounter", 4);
    Value(pages[0]).Call(v<"SetId">, radiation_events_cpp::kGeigerCounterId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "GeigerCounter0_A1", pages[1]), kit::Answer(*this, "GeigerCounter0_A2", pages[2]),
               kit::Answer(*this, "GeigerCounter0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::GeigerHideIcon));
    kit::Outcome(*this, pages[2], Method(m::EventStock::GeigerRat));
    kit::Outcome(*this, pages[3], Method(m::EventStock::GeigerDose));
    kit::ShowsRadiation(*this, pages[3]);
    self[v<"GeigerCounter">] = pages;
}

// --- LittleRat ---

ZVS_FUNCTION_OF(EventStock, LittleRatCure) { kit::Radiation(-4); }
ZVS_FUNCTION_OF(EventStock, LittleRatFeast) {
    kit::Radiation(5);
    Value(kit::Hero()[v<"Spell">][v<"Heal">]).Call(v<"Play">, radiation_events_cpp::kRatHeal);
}
// The fight next is one the level itself chooses for its floor.
ZVS_FUNCTION_OF(EventStock, LittleRatChase) {
    kit::Radiation(1);
    const Value level = Global()[v<"ThisLevel">];
    kit::FightNext(*this, level.Call(v<"SetEnemies">, level[v<"Floor">]));
}

ZVS_FUNCTION_OF(EventStock, BuildLittleRat) {
    const Value pages = kit::Pages(*this, "LittleRat", 4);
    Value(pages[0]).Call(v<"SetId">, radiation_events_cpp::kLittleRatId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "LittleRat0_A1", pages[1]), kit::Answer(*this, "LittleRat0_A2", pages[2]),
               kit::Answer(*this, "LittleRat0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::LittleRatCure));
    kit::Outcome(*this, pages[2], Method(m::EventStock::LittleRatFeast));
    kit::Outcome(*this, pages[3], Method(m::EventStock::LittleRatChase));
    for (int32_t page = 1; page <= 3; ++page) kit::ShowsRadiation(*this, pages[page]);
    self[v<"LittleRat">] = pages;
}

// --- SuperPowerFake ---

ZVS_FUNCTION_OF(EventStock, FakeDose) { kit::Radiation(5); }
ZVS_FUNCTION_OF(EventStock, FakeGold) {
    kit::Radiation(3);
    Global()[v<"Gold">] += radiation_events_cpp::kFakeGold;
}

// The decay: one radiation less at each of the next five fight ends, the last one included.
ZVS_FUNCTION_OF(RadiationDecay, Activate) {
    self[v<"Turn">] = radiation_events_cpp::kDecayFights;
    self.Call(v<"SubFightEnd">);
    self.Call(v<"SubDraw">);
}
ZVS_FUNCTION_OF(RadiationDecay, FightEnd) {
    self[v<"Turn">] -= 1;
    kit::Radiation(-1);
    if (Value(self[v<"Turn">]) <= 0) self.Call(v<"End">);
}
ZVS_FUNCTION_OF(RadiationDecay, GetDrawVar) {
    return spell::kit::Icon(Call(fn<"array_create">, 0), 0, self[v<"Turn">], radiation_events_cpp::kEventIcons);
}

ZVS_FUNCTION_OF(EventStock, FakeDecay) {
    kit::Radiation(2);
    const Value buff = New(script<"Buff">);
    buff[v<"Name">] = "RadiationReduceEveryFight";
    buff[v<"Type">] = kit::Int64(kit::kBenefit);
    buff[v<"Activate">] = Method(m::RadiationDecay::Activate, buff.Object());
    buff[v<"FightEnd">] = Method(m::RadiationDecay::FightEnd, buff.Object());
    buff[v<"GetDrawVar">] = Method(m::RadiationDecay::GetDrawVar, buff.Object());
    buff.Call(v<"Init">, kit::Hero());
}

ZVS_FUNCTION_OF(EventStock, BuildSuperPowerFake) {
    const Value pages = kit::Pages(*this, "SuperPowerFake", 4);
    Value(pages[0]).Call(v<"SetId">, radiation_events_cpp::kSuperPowerFakeId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "SuperPowerFake0_A1", pages[1]), kit::Answer(*this, "SuperPowerFake0_A2", pages[2]),
               kit::Answer(*this, "SuperPowerFake0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::FakeDose));
    kit::Outcome(*this, pages[2], Method(m::EventStock::FakeGold));
    kit::Outcome(*this, pages[3], Method(m::EventStock::FakeDecay));
    for (int32_t page = 1; page <= 3; ++page) kit::ShowsRadiation(*this, pages[page]);
    self[v<"SuperPowerFake">] = pages;
}

// --- Puddle ---

ZVS_FUNCTION_OF(EventStock, PuddleDose) { kit::Radiation(5); }
ZVS_FUNCTION_OF(EventStock, PuddleCards) { kit::Draw(2); }
ZVS_FUNCTION_OF(EventStock, PuddleCure) { kit::Radiation(-5); }

ZVS_FUNCTION_OF(EventStock, BuildPuddle) {
    const Value pages = kit::Pages(*this, "Puddle", 5);
    Value(pages[0]).Call(v<"SetId">, radiation_events_cpp::kPuddleId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "Puddle0_A1", pages[1]), kit::Answer(*this, "Puddle0_A2", pages[2])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::PuddleDose));
    kit::Init(*this, pages[2], {kit::Answer(*this, "Puddle2_A1", pages[3]), kit::Answer(*this, "Puddle2_A2", pages[4])});
    kit::Outcome(*this, pages[3], Method(m::EventStock::PuddleCards));
    kit::Outcome(*this, pages[4], Method(m::EventStock::PuddleCure));
    kit::ShowsRadiation(*this, pages[1]);
    kit::ShowsRadiation(*this, pages[4]);
    self[v<"Puddle">] = pages;
}

// --- TooManyEvents ---

ZVS_FUNCTION_OF(EventStock, TooManyDoseAndCard) {
    kit::Radiation(5);
    kit::Draw(1);
}
ZVS_FUNCTION_OF(EventStock, TooManyHandHolds) { return Value(Value(oHand[v<"Cards">]).Call(v<"Length">) > 0); }
ZVS_FUNCTION_OF(EventStock, TooManyCureForCard) {
    kit::Radiation(-2);
    oHand.Call(v<"RemoveCard">, Value(oHand[v<"Cards">]).Call(v<"FindRandom">));
}
// The artifact takes the floor's later events out as it is put on.
ZVS_FUNCTION_OF(EventStock, TooManyNoMoreEvents) {
    kit::Radiation(5);
    kit::EquipArtifact(*this, "EventDeleteEvents");
}

ZVS_FUNCTION_OF(EventStock, BuildTooManyEvents) {
    const Value pages = kit::Pages(*this, "TooManyEvents", 3);
    Value(pages[0]).Call(v<"SetId">, radiation_events_cpp::kTooManyEventsId);
    kit::Init(*this, pages[0], {kit::Answer(*this, "TooManyEvents0_A1", pages[1])});
    kit::Init(*this, pages[1],
              {kit::Answer(*this, "TooManyEvents1_A1", pages[2]),
               kit::Answer(*this, "TooManyEvents1_A2", "End", Method(m::EventStock::TooManyDoseAndCard)),
               kit::Answer(*this, "TooManyEvents1_A3", "End", Method(m::EventStock::TooManyCureForCard),
                           Method(m::EventStock::TooManyHandHolds))});
    kit::Outcome(*this, pages[2], Method(m::EventStock::TooManyNoMoreEvents));
    kit::ShowsRadiation(*this, pages[1]);
    kit::ShowsRadiation(*this, pages[2]);
    self[v<"TooManyEvents">] = pages;
}

// --- SuperPowerTrue ---

ZVS_FUNCTION_OF(EventStock, TruePowerAttack) {
    kit::Radiation(10);
    Value(kit::Hero()[v<"Spell">][v<"AttackAdd">]).Call(v<"Play">, radiation_events_cpp::kTrueAttack, radiation_events_cpp::kWholeRun, true);
}
// Every later fight of the floor becomes an event the level draws for it; the boss and the
// events already there stay.
ZVS_FUNCTION_OF(EventStock, TruePowerLevel) {
    const Value level = Global()[v<"ThisLevel">];
    const int32_t floor = Value(level[v<"Floor">]).AsInt32();
    Value layout = level[v<"StageTypes">];
    Value row = layout[floor];
    const Value records = level[v<"Events">];
    for (int32_t i = Value(level[v<"Stage">]).AsInt32() + 1; i < row.Length(); ++i) {
        if (Value(row[i]) != Value(kit::kFight)) continue;
        row[i] = kit::Int64(kit::kNeutral);
        const Value record = records.Call(v<"Find">, i);
        record[v<"Type">] = kit::Int64(kit::kNeutral);
        record[v<"Neutral">] = level.Call(v<"SetNeutral">, level[v<"Floor">]);
    }
    layout[floor] = row;
    level[v<"StageTypes">] = layout;
}
// Base, Common and Rare entries leave the pool for good; the list closes up over each one.
ZVS_FUNCTION_OF(EventStock, TruePowerPool) {
    const Value cards = kit::Pool()[v<"Cards">];
    const Value exhaust = kit::Hero()[v<"Spell">][v<"Exhaust">];
    for (int32_t i = 0; i < cards.Call(v<"Length">).AsInt32();) {
        const Value entry = cards.Call(v<"Find">, i);
        const Value rarity = entry[v<"Rarity">];
        if (rarity >= Value(0) && rarity <= Value(radiation_events_cpp::kHighestLowRarity)) exhaust.Call(v<"Exhaust">, entry, true);
        else ++i;
    }
}

ZVS_FUNCTION_OF(EventStock, BuildSuperPowerTrue) {
    const Value pages = kit::Pages(*this, "SuperPowerTrue", 4);
    Value(pages[0]).Call(v<"SetId">, radiation_events_cpp::kSuperPowerTrueId);
    kit::Init(*this, pages[0],
              {kit::Answer(*this, "SuperPowerTrue0_A1", pages[1]), kit::Answer(*this, "SuperPowerTrue0_A2", pages[2]),
               kit::Answer(*this, "SuperPowerTrue0_A3", pages[3])});
    kit::Outcome(*this, pages[1], Method(m::EventStock::TruePowerAttack));
    kit::Outcome(*this, pages[2], Method(m::EventStock::TruePowerLevel));
    kit::Outcome(*this, pages[3], Method(m::EventStock::TruePowerPool));
    kit::ShowsRadiation(*this, pages[1]);
    self[v<"SuperPowerTrue">] = pages;
}

}  // namespace event
